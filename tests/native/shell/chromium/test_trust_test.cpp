// The NSS database that a test build's browser trusts the test authority through, read back with certutil.

#include "shell/chromium/test_trust.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "support/temp_dir.hpp"

namespace korvel::shell::chromium {
namespace {

using testing::TempDir;

// Returns what a shell command writes to stdout. The exit status is dropped, so a failed command
// shows only in its text, and a failed popen gives an empty string. With pclose as the deleter,
// the child is waited for on return.
std::string output_of(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::string out;
  std::array<char, 512> chunk{};
  while (pipe && std::fgets(chunk.data(), chunk.size(), pipe.get()))
    out += chunk.data();
  return out;
}

// A self-signed authority named `name`, as PEM in `file`.
void make_ca(const std::filesystem::path& file, const std::string& name) {
  // The private key goes to /dev/null because the tests need only the certificate. The name and
  // the path land inside single quotes, so neither may contain one.
  const std::string command =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -noenc -keyout /dev/null "
      "-days 2 -subj '/CN=" +
      name + "' -addext basicConstraints=critical,CA:TRUE -out '" + file.string() + "' 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

std::string listing(const std::filesystem::path& home) {
  return output_of("certutil -L -d 'sql:" + (home / ".pki/nssdb").string() + "' 2>&1");
}

// Prints the details of what is stored under one fixed nickname. Both test authorities are looked
// up by it, so only the CN in this text tells them apart. 2>&1 keeps certutil's own error visible
// when an expectation fails.
std::string subject_of(const std::filesystem::path& home) {
  return output_of("certutil -L -d 'sql:" + (home / ".pki/nssdb").string() +
                   "' -n 'Korvel Zari Test CA' 2>&1");
}

TEST(TestTrust, TheProfileHomeHoldsTheAuthorityTrustedForServersOnly) {
  TempDir dir;
  const auto first = dir.path() / "first.pem";
  const auto second = dir.path() / "second.pem";
  make_ca(first, "First Test CA");
  make_ca(second, "Second Test CA");

  auto home = prepare_test_trust(dir.path() / "webview", first.string());
  ASSERT_TRUE(home) << home.error();
  EXPECT_EQ(*home, dir.path() / "webview" / "test-home");
  // certutil shows trust as three fields: TLS, e-mail and object signing. "C,," trusts the
  // authority to issue server certificates and leaves the other two empty. The run of spaces is
  // column padding and has to match exactly.
  EXPECT_NE(listing(*home).find("Korvel Zari Test CA                                          C,,"),
            std::string::npos)
      << listing(*home);
  EXPECT_NE(subject_of(*home).find("CN=First Test CA"), std::string::npos);

  // The next start's authority replaces the last one's: never two of them.
  home = prepare_test_trust(dir.path() / "webview", second.string());
  ASSERT_TRUE(home) << home.error();
  // Without this check, an empty database would satisfy the absence check that follows.
  EXPECT_NE(subject_of(*home).find("CN=Second Test CA"), std::string::npos);
  EXPECT_EQ(subject_of(*home).find("CN=First Test CA"), std::string::npos) << subject_of(*home);
}

TEST(TestTrust, FailsClearlyWithoutACertificateOrCertutil) {
  TempDir dir;
  const auto not_pem = dir.path() / "ca.pem";
  std::ofstream(not_pem) << "not a certificate\n";
  const struct {
    std::string ca_file;
    std::filesystem::path certutil;
    std::string error_starts;
  } cases[] = {
      {not_pem.string(), kCertutil, "certutil -A failed: "},
      {(dir.path() / "missing.pem").string(), kCertutil, "certutil -A failed: "},
      {not_pem.string(), dir.path() / "no-certutil", "cannot run " + (dir.path() / "no-certutil").string()},
  };
  for (const auto& c : cases) {
    auto home = prepare_test_trust(dir.path() / "webview", c.ca_file, c.certutil);
    ASSERT_FALSE(home) << c.ca_file;
    // rfind from position 0 can match only at the start, so this is a prefix test; the text after
    // the prefix is left open.
    EXPECT_EQ(home.error().rfind(c.error_starts, 0), 0u) << home.error();
  }
}

TEST(TestTrust, TheBrowserGetsThatHomeInPlaceOfItsOwn) {
  // HOMEDIR begins with the same four letters as HOME and must stay, so the name has to be matched
  // up to its "=". The new HOME goes to the end and the other entries keep their order.
  std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=/home/zari", "LANG=ru_RU.UTF-8", "HOMEDIR=/x"};
  use_home(env, "/data/webview/test-home");
  EXPECT_EQ(env, (std::vector<std::string>{"PATH=/usr/bin:/bin", "LANG=ru_RU.UTF-8", "HOMEDIR=/x",
                                           "HOME=/data/webview/test-home"}));
  std::vector<std::string> none = {"PATH=/usr/bin:/bin"};
  use_home(none, "/h");
  EXPECT_EQ(none, (std::vector<std::string>{"PATH=/usr/bin:/bin", "HOME=/h"}));
}

}  // namespace
}  // namespace korvel::shell::chromium
