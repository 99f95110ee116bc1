#pragma once
// Test builds only: the browser trusts the test servers' certificate authority the way a user's own
// authority would be trusted, through an NSS database, rather than by ignoring certificate errors.
//
// Chromium reads the user's NSS database from $HOME/.pki/nssdb and from nowhere else, so the browser of a
// test build that is given an authority gets a home of its own inside its profile, <profile>/test-home,
// whose database holds that authority, trusted for servers. It is made afresh on every start, so that a
// changed authority never sits beside an old one. certutil comes from Debian's libnss3-tools.

#ifndef KORVEL_TEST_HOOKS
#error "the test trust is included by a file of a build without test hooks"
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "core/base/expected.hpp"

namespace korvel::shell::chromium {

inline constexpr const char* kCertutil = "/usr/bin/certutil";

// The home to start the browser with. Fails when `ca_file` holds no certificate or certutil is missing.
Expected<std::filesystem::path, std::string> prepare_test_trust(
    const std::filesystem::path& profile_dir, const std::string& ca_file,
    const std::filesystem::path& certutil = kCertutil);

// `env` ("NAME=value" entries) with HOME set to `home`, in place of any HOME it had.
void use_home(std::vector<std::string>& env, const std::filesystem::path& home);

}  // namespace korvel::shell::chromium
