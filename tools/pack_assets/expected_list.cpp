/*
 * Reads patterns from a text and holds them against the page's paths. The parsed list goes into
 * the comparison, which tries each pattern on each path and counts hits in both directions, so
 * that gaps, extras and ambiguities all appear in one result.
 */
#include "pack_assets/expected_list.hpp"

#include <cstddef>

namespace korvel::pack_assets {

std::vector<std::string> parse_expected_list(std::string_view text) {
  std::vector<std::string> patterns;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty() || line.starts_with('#')) continue;
    patterns.emplace_back(line);
  }
  return patterns;
}

bool matches_pattern(std::string_view pattern, std::string_view path) {
  // An empty pattern fits only an empty path, so the whole path has to be consumed.
  if (pattern.empty()) return path.empty();
  if (pattern.front() != '*') {
    return !path.empty() && path.front() == pattern.front() &&
           matches_pattern(pattern.substr(1), path.substr(1));
  }
  // Try the star over ever longer runs, never across a "/".
  for (std::size_t n = 0;; ++n) {
    // Begins with an empty run: "a*.js" fits "a.js" at n = 0 and "a-1.js" at n = 2, but "a/b.js"
    // stops at the slash.
    if (matches_pattern(pattern.substr(1), path.substr(n))) return true;
    if (n == path.size() || path[n] == '/') return false;
  }
}

std::vector<std::string> compare_with_expected(const std::vector<std::string>& patterns,
                                               const std::vector<std::string>& paths) {
  std::vector<std::string> problems;
  // Hits for each path, by the same index as paths; 0 and more than 1 are reported after the
  // patterns' own faults.
  std::vector<int> path_matches(paths.size(), 0);
  for (const auto& pattern : patterns) {
    std::vector<std::string> matched;
    for (std::size_t i = 0; i < paths.size(); ++i) {
      if (matches_pattern(pattern, paths[i])) {
        matched.push_back(paths[i]);
        ++path_matches[i];
      }
    }
    if (matched.empty()) {
      problems.push_back("expected but not in the page: " + pattern);
    } else if (matched.size() > 1) {
      std::string names;
      for (const auto& m : matched)
        names += " " + m;
      problems.push_back("expected once but matched by several files: " + pattern + " ->" + names);
    }
  }
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (path_matches[i] == 0) problems.push_back("in the page but not expected: " + paths[i]);
    if (path_matches[i] > 1) problems.push_back("matched by more than one expected line: " + paths[i]);
  }
  return problems;
}

}  // namespace korvel::pack_assets
