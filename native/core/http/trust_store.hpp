#pragma once
// The certificates a client trusts, parsed once and shared by all its connections. Parsing the system's
// bundle takes tens of milliseconds; paid again for every new connection on the client's one thread, a burst
// of new connections would queue behind it past the connection time-out.

#include <cstddef>
#include <memory>
#include <string>

#include "core/base/expected.hpp"

struct x509_store_st;  // OpenSSL's X509_STORE

namespace korvel::http_detail {

class TrustStore {
 public:
  // `extra_ca_file` is read now and must hold at least one certificate; empty: the system's store alone.
  // The system's certificates are added by `load_system`.
  static Expected<std::shared_ptr<TrustStore>, std::string> create(const std::string& extra_ca_file);
  ~TrustStore();
  TrustStore(const TrustStore&) = delete;
  TrustStore& operator=(const TrustStore&) = delete;

  // Adds the system's certificates: the transport's built-in bundle and directory. The slow part; called
  // once, before the first connection and not alongside one.
  void load_system();

  // For a new connection's TLS context, which takes its own reference.
  x509_store_st* store() const { return store_; }
  // The certificates held in memory; a directory's are read only when a connection asks for one of them.
  std::size_t certificate_count() const;

 private:
  explicit TrustStore(x509_store_st* store) : store_(store) {}

  x509_store_st* store_;
};

}  // namespace korvel::http_detail
