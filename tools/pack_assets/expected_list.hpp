#pragma once
// The list of files that the built page must consist of. Hashed names change with every build, so the list
// names them by patterns; anything added to or missing from the page fails the build instead of shipping.

#include <string>
#include <string_view>
#include <vector>

namespace korvel::pack_assets {

// One path or pattern per line; blank lines and lines starting with "#" are skipped, as is a trailing "\r".
std::vector<std::string> parse_expected_list(std::string_view text);

// "*" stands for any run of characters other than "/"; everything else matches itself.
bool matches_pattern(std::string_view pattern, std::string_view path);

// Empty when every path is matched by exactly one pattern and every pattern by exactly one path; otherwise
// one line per fault, in a form that says what to change.
std::vector<std::string> compare_with_expected(const std::vector<std::string>& patterns,
                                               const std::vector<std::string>& paths);

}  // namespace korvel::pack_assets
