#include "core/http/trust_store.hpp"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include "core/http/http_settings.hpp"

namespace korvel::http_detail {
namespace {

struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
struct X509Free {
  void operator()(X509* cert) const { X509_free(cert); }
};

// Where the transport was built to look for the system's certificates; the file falls back to Debian's
// bundle when it reports none.
struct SystemLocations {
  std::string file = http_settings::kFallbackSystemBundle;
  std::string directory;
};

SystemLocations system_locations() {
  SystemLocations where;
  if (CURL* probe = curl_easy_init()) {
    char* text = nullptr;
    if (curl_easy_getinfo(probe, CURLINFO_CAINFO, &text) == CURLE_OK && text != nullptr) where.file = text;
    text = nullptr;
    if (curl_easy_getinfo(probe, CURLINFO_CAPATH, &text) == CURLE_OK && text != nullptr)
      where.directory = text;
    curl_easy_cleanup(probe);
  }
  return where;
}

// Adds every certificate of a PEM file; how many, or -1 when the file cannot be opened.
int add_pem_file(X509_STORE* store, const std::string& path) {
  std::unique_ptr<BIO, BioFree> in(BIO_new_file(path.c_str(), "r"));
  if (!in) return -1;
  int added = 0;
  while (std::unique_ptr<X509, X509Free> cert{PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr)}) {
    // A certificate already there (the same authority twice) is no error.
    X509_STORE_add_cert(store, cert.get());
    ++added;
  }
  // The read that found no further certificate left its complaint behind; the transport reads this thread's
  // error queue after a failed handshake and must not find it there.
  ERR_clear_error();
  return added;
}

}  // namespace

Expected<std::shared_ptr<TrustStore>, std::string> TrustStore::create(const std::string& extra_ca_file) {
  X509_STORE* store = X509_STORE_new();
  if (store == nullptr) return fail(std::string("cannot create a certificate store"));
  std::shared_ptr<TrustStore> trust(new TrustStore(store));
  // What the transport sets on the stores it builds itself: chains are looked for among the trusted
  // certificates first, and an intermediate authority in the store counts as an anchor.
  X509_STORE_set_flags(store, X509_V_FLAG_TRUSTED_FIRST | X509_V_FLAG_PARTIAL_CHAIN);
  if (extra_ca_file.empty()) return trust;
  const int added = add_pem_file(store, extra_ca_file);
  if (added < 0) return fail("cannot read the extra certificate authority " + extra_ca_file);
  if (added == 0) return fail("no PEM certificate in " + extra_ca_file);
  return trust;
}

TrustStore::~TrustStore() {
  X509_STORE_free(store_);
}

std::size_t TrustStore::certificate_count() const {
  STACK_OF(X509_OBJECT)* objects = X509_STORE_get0_objects(store_);
  std::size_t count = 0;
  for (int i = 0; i < sk_X509_OBJECT_num(objects); ++i) {
    if (X509_OBJECT_get_type(sk_X509_OBJECT_value(objects, i)) == X509_LU_X509) ++count;
  }
  return count;
}

void TrustStore::load_system() {
  const SystemLocations where = system_locations();
  // A system without a bundle is trusted with what the directory or the extra authority give.
  (void)add_pem_file(store_, where.file);
  // Looked into only for an issuer that is not in the store already.
  if (!where.directory.empty()) (void)X509_STORE_load_path(store_, where.directory.c_str());
}

}  // namespace korvel::http_detail
