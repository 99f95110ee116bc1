#pragma once
// Fresh nonces for the policy of each HTML response.

#include <string>

namespace korvel::app {

// 128 random bits as Base64 (24 characters): a value the page cannot guess, new for every response.
std::string random_csp_nonce();

}  // namespace korvel::app
