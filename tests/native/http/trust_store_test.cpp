// The store every connection of a client shares: the extra authority at once, the system's certificates when
// asked.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "core/http/http_settings.hpp"
#include "core/http/trust_store.hpp"
#include "http_fixture.hpp"

namespace korvel::testing {
namespace {

using http_detail::TrustStore;

// The distinct certificates of a PEM bundle, as their base64 text.
std::size_t distinct_certificates(const std::string& path) {
  // If the file cannot be opened, the first getline fails and the result is 0.
  std::ifstream in(path);
  std::set<std::string> seen;
  std::string line, current;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line == "-----BEGIN CERTIFICATE-----") {
      inside = true;
      current.clear();
    } else if (line == "-----END CERTIFICATE-----") {
      inside = false;
      // An entry counts only once its end marker is reached, and the set makes a certificate that
      // is listed twice count once.
      seen.insert(current);
    } else if (inside) {
      // The lines are joined without their breaks, so the same certificate wrapped at another
      // width still compares equal.
      current += line;
    }
  }
  return seen.size();
}

TEST(TrustStore, HoldsTheExtraAuthorityAtOnceAndTheSystemsCertificatesWhenLoaded) {
  const std::string bundle = http_settings::kFallbackSystemBundle;
  if (!std::filesystem::exists(bundle)) GTEST_SKIP() << "no system bundle at " << bundle;
  auto trust = TrustStore::create(test_certificates().ca_file);
  ASSERT_TRUE(trust) << trust.error();
  EXPECT_EQ((*trust)->certificate_count(), 1u);
  (*trust)->load_system();
  // A lower bound, not an exact count: with 3 distinct certificates in the bundle, the store must
  // hold at least 4, the extra authority included.
  EXPECT_GE((*trust)->certificate_count(), 1 + distinct_certificates(bundle));

  // An empty path means no extra authority: creation succeeds and the store starts with nothing in
  // it.
  auto system_only = TrustStore::create("");
  ASSERT_TRUE(system_only) << system_only.error();
  EXPECT_EQ((*system_only)->certificate_count(), 0u);
  (*system_only)->load_system();
  EXPECT_GE((*system_only)->certificate_count(), distinct_certificates(bundle));
}

TEST(TrustStore, RefusesAnExtraAuthorityWithoutACertificateItCanRead) {
  const std::string broken = ::testing::TempDir() + "korvel-http-broken-cert.pem";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // create reads the file. Both markers are present, so looking for them alone would not be enough
  // to refuse it.
  std::ofstream(broken)
      << "-----BEGIN CERTIFICATE-----\nbm90IGEgY2VydGlmaWNhdGU=\n-----END CERTIFICATE-----\n";
  auto trust = TrustStore::create(broken);
  ASSERT_FALSE(trust);
  EXPECT_NE(trust.error().find(broken), std::string::npos) << trust.error();
}

}  // namespace
}  // namespace korvel::testing
