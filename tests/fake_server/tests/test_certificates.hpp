#pragma once
// One certificate set per test process, made on first use in the test's temporary directory.

#include "fake_server/certificates.hpp"

namespace korvel::fake::testing {

const TestCertificates& test_certificates();

}  // namespace korvel::fake::testing
