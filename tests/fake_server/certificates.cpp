/*
 * Produces a directory holding a small certificate authority and a server certificate signed by
 * it, reusing the files when they still verify. generate resolves the directory, takes a file
 * lock, and asks still_valid about what is there; if that fails, make_all runs openssl twice and
 * renames the results into place, and still_valid judges them again. The lock covers the check as
 * well as the making, so a process that waited finds the finished set and reuses it. OpenSSL
 * objects and C files are held in unique_ptrs with their own deleters.
 */
#include "fake_server/certificates.hpp"

#include <fcntl.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include "fake_server/run_program.hpp"

namespace korvel::fake {
namespace fs = std::filesystem;
namespace {

// Files kept in the directory, and the passes that make them. Reused files must stay valid this much longer,
// so that a run that starts just before expiry does not fail halfway.
constexpr const char* kCaKey = "ca.key";
constexpr const char* kCaCert = "ca.pem";
constexpr const char* kServerKey = "server.key";
constexpr const char* kServerCert = "server.pem";
// 86400 seconds. With a server certificate of 365 days, a set is replaced once it enters its last
// day. The authority is replaced with it, so a client has to load the ca_file of the current set.
constexpr long kMinRemainingSeconds = 24 * 60 * 60;
constexpr const char* kCaDays = "3650";
constexpr const char* kServerDays = "365";

// Our own configuration, so that the system's openssl.cnf cannot add extensions (a CA flag on the leaf).
constexpr const char* kConfig = R"([req]
distinguished_name = dn
prompt = no
[dn]
CN = unused
[ca_ext]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
[server_ext]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = IP:127.0.0.1, DNS:localhost
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
)";

// unique_ptr skips its deleter for a null pointer, so fclose is not reached when fopen failed.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;
struct X509Free {
  void operator()(X509* x) const { X509_free(x); }
};
struct KeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct StoreFree {
  void operator()(X509_STORE* s) const { X509_STORE_free(s); }
};
struct StoreCtxFree {
  void operator()(X509_STORE_CTX* c) const { X509_STORE_CTX_free(c); }
};

// Null covers both a file that cannot be opened and one without a readable PEM certificate;
// still_valid treats either as a reason to make a new set.
std::unique_ptr<X509, X509Free> read_cert(const std::string& path) {
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) return nullptr;
  return std::unique_ptr<X509, X509Free>(PEM_read_X509(f.get(), nullptr, nullptr, nullptr));
}

// Null on failure, as in read_cert. The keys are made with -noenc, so reading them back needs no
// passphrase prompt.
std::unique_ptr<EVP_PKEY, KeyFree> read_key(const std::string& path) {
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) return nullptr;
  return std::unique_ptr<EVP_PKEY, KeyFree>(PEM_read_PrivateKey(f.get(), nullptr, nullptr, nullptr));
}

// The files form a chain that a client checking 127.0.0.1 and localhost accepts, now and a day from now.
bool still_valid(const TestCertificates& c) {
  auto ca = read_cert(c.ca_file);
  auto cert = read_cert(c.cert_file);
  auto key = read_key(c.key_file);
  // A mismatch of key and certificate can be left by a run that stopped between the renames in
  // make_all. It counts as invalid, so the whole set is made again. The authority's own key is not
  // looked at: a new set gets a new one.
  if (!ca || !cert || !key || X509_check_private_key(cert.get(), key.get()) != 1) return false;
  // These OpenSSL checks can return negative values on errors, so the result is compared with 1
  // and not used as a truth value.
  if (X509_check_host(cert.get(), "localhost", 0, 0, nullptr) != 1) return false;
  if (X509_check_ip_asc(cert.get(), "127.0.0.1", 0) != 1) return false;

  std::unique_ptr<X509_STORE, StoreFree> store(X509_STORE_new());
  // Declared after the store it refers to, so that it is destroyed first.
  std::unique_ptr<X509_STORE_CTX, StoreCtxFree> ctx(X509_STORE_CTX_new());
  if (!store || !ctx || X509_STORE_add_cert(store.get(), ca.get()) != 1) return false;
  if (X509_STORE_CTX_init(ctx.get(), store.get(), cert.get(), nullptr) != 1) return false;
  X509_STORE_CTX_set_purpose(ctx.get(), X509_PURPOSE_SSL_SERVER);
  // Verification is run as if it were a day later: a certificate that expires in 10 hours fails
  // now, and the set is remade.
  X509_VERIFY_PARAM_set_time(X509_STORE_CTX_get0_param(ctx.get()), std::time(nullptr) + kMinRemainingSeconds);
  return X509_verify_cert(ctx.get()) == 1;
}

Expected<void, std::string> write_text(const std::string& path, const char* text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing flushes the buffer, so a write that fails only then, as on a full disk, still shows in
  // the stream state tested next.
  out.close();
  if (!out) return fail("cannot write " + path);
  return {};
}

// Expects the caller to hold the directory lock, since the temporary names are the same for each
// process. A failed pass or rename returns early and leaves the configuration and log in the
// directory; success removes both.
Expected<void, std::string> make_all(const TestCertificates& c) {
  const std::string config = c.dir + "/openssl.cnf";
  const std::string log = c.dir + "/openssl.log";
  if (auto written = write_text(config, kConfig); !written) return written;
  // Made under new names and renamed into place, so that a half-made set is never taken for a whole one.
  const std::string ca_key = c.dir + "/" + kCaKey + ".new", ca_cert = c.ca_file + ".new";
  const std::string key = c.key_file + ".new", cert = c.cert_file + ".new";
  // The order matters: the second pass signs with the authority's certificate and key that the
  // first one wrote. The names ca_ext and server_ext must match sections of kConfig.
  const std::vector<std::vector<std::string>> passes = {
      {"openssl",
       "req",
       "-config",
       config,
       "-x509",
       "-new",
       "-newkey",
       "ec",
       "-pkeyopt",
       "ec_paramgen_curve:P-256",
       "-noenc",
       "-keyout",
       ca_key,
       "-out",
       ca_cert,
       "-days",
       kCaDays,
       "-subj",
       "/CN=Korvel Zari Test CA",
       "-extensions",
       "ca_ext"},
      {"openssl", "req",       "-config", config,          "-x509",
       "-new",    "-newkey",   "ec",      "-pkeyopt",      "ec_paramgen_curve:P-256",
       "-noenc",  "-keyout",   key,       "-out",          cert,
       "-days",   kServerDays, "-subj",   "/CN=localhost", "-CA",
       ca_cert,   "-CAkey",    ca_key,    "-extensions",   "server_ext"},
  };
  for (const auto& pass : passes) {
    if (auto ran = run_program(pass, log); !ran) return ran;
  }
  std::error_code ec;
  // The new files lie beside their targets, so each rename stays within one directory and replaces
  // the old file. The four renames are not one atomic step; still_valid catches a mixed set on the
  // next call.
  for (const auto& [from, to] : {std::pair{ca_key, c.dir + "/" + kCaKey}, std::pair{ca_cert, c.ca_file},
                                 std::pair{key, c.key_file}, std::pair{cert, c.cert_file}}) {
    fs::rename(from, to, ec);
    if (ec) return fail("cannot move " + from + " into place: " + ec.message());
  }
  fs::remove(config, ec);
  fs::remove(log, ec);
  return {};
}

// An advisory lock on the directory: parallel test processes share one set instead of overwriting each
// other's.
class DirLock {
 public:
  // flock waits until another holder lets go. The file is created when absent and is left in place
  // afterwards. If it cannot be opened, locked_ stays false and generate gives up.
  explicit DirLock(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_ >= 0) locked_ = ::flock(fd_, LOCK_EX) == 0;
  }
  ~DirLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  // A copy would close the same descriptor a second time.
  DirLock(const DirLock&) = delete;
  DirLock& operator=(const DirLock&) = delete;
  bool locked() const { return locked_; }

 private:
  int fd_;
  bool locked_ = false;
};

}  // namespace

Expected<TestCertificates, std::string> TestCertificates::generate(const std::string& dir) {
  if (dir.empty()) return fail(std::string("no certificate directory given"));
  std::error_code ec;
  // An absolute path keeps the returned file names usable after a change of working directory.
  const fs::path absolute = fs::absolute(dir, ec);
  if (ec) return fail("cannot resolve " + dir + ": " + ec.message());
  fs::create_directories(absolute, ec);
  if (ec) return fail("cannot create " + absolute.string() + ": " + ec.message());

  TestCertificates c;
  c.dir = absolute.lexically_normal().string();
  // Normalizing keeps a trailing slash: "certs/" under /work becomes "/work/certs/", and is cut to
  // "/work/certs" before file names are appended. The size test keeps the root "/" whole.
  if (c.dir.size() > 1 && c.dir.back() == '/') c.dir.pop_back();
  c.ca_file = c.dir + "/" + kCaCert;
  c.cert_file = c.dir + "/" + kServerCert;
  c.key_file = c.dir + "/" + kServerKey;

  DirLock lock(c.dir + "/.lock");
  if (!lock.locked()) return fail("cannot lock " + c.dir + "/.lock");
  if (still_valid(c)) return c;
  if (auto made = make_all(c); !made) return fail(std::move(made).error());
  // A fresh set that does not verify is reported as an error, not made again in a loop.
  if (!still_valid(c)) return fail("the certificates made in " + c.dir + " do not verify");
  return c;
}

}  // namespace korvel::fake
