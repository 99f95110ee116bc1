#pragma once
// A throw-away certificate authority and a server certificate for 127.0.0.1 and localhost, made with the
// `openssl` command line at test time and never committed.

#include <string>

#include "core/base/expected.hpp"

namespace korvel::fake {

struct TestCertificates {
  std::string dir;        // absolute
  std::string ca_file;    // PEM, what clients trust
  std::string cert_file;  // PEM, the server certificate (SAN IP:127.0.0.1, DNS:localhost)
  std::string key_file;   // PEM, the server's EC P-256 key

  // Creates `dir` if needed. Files already there are reused when they still form a valid chain for 127.0.0.1
  // for at least another day; otherwise all of them are made anew. Safe to call from several processes at
  // once.
  static korvel::Expected<TestCertificates, std::string> generate(const std::string& dir);
};

}  // namespace korvel::fake
