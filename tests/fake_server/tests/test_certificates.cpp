/*
 * Creates one certificate set on the first call, keeps it in a function-local static and hands
 * later callers the same one; a failed generation aborts the process.
 */
#include "test_certificates.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace korvel::fake::testing {

const TestCertificates& test_certificates() {
  static const TestCertificates certs = [] {
    auto made = TestCertificates::generate(::testing::TempDir() + "korvel-fake-server-certs");
    if (!made) {
      ADD_FAILURE() << made.error();
      std::abort();
    }
    return *made;
  }();
  return certs;
}

}  // namespace korvel::fake::testing
