/*
 * Checks window patterns and matches them against labels without recursion or allocation, going
 * back only to the latest "*".
 */
#include "shell/acl/glob.hpp"

namespace korvel::shell {

Expected<void, std::string> validate_glob(std::string_view pattern) {
  if (pattern.empty()) return fail(std::string("an empty window pattern"));
  constexpr std::string_view kUnsupported = "[]{}\\";
  if (std::size_t at = pattern.find_first_of(kUnsupported); at != std::string_view::npos) {
    return fail("the window pattern \"" + std::string(pattern) + "\" uses \"" + pattern[at] +
                "\", which is not supported");
  }
  return {};
}

bool glob_match(std::string_view pattern, std::string_view text) {
  std::size_t p = 0;
  std::size_t t = 0;
  // "a*bc" on "abbc": after "a" the star first takes nothing and "b" matches, but "c" meets the
  // second "b". The star then takes one byte, matching restarts at "bc" and reaches the end of
  // both.
  std::size_t star = std::string_view::npos;  // pattern position after the last "*"
  std::size_t star_text = 0;                  // text position that "*" has swallowed up to
  while (t < text.size()) {
    // A "*" in the pattern is kept out of the literal comparison, or a "*" in the text would use
    // it up as a plain byte.
    if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && pattern[p] == text[t]))) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = ++p;
      star_text = t;
    } else if (star != std::string_view::npos) {
      p = star;
      t = ++star_text;
    } else {
      return false;
    }
  }
  // The text is used up, so only stars, which can match nothing, may be left in the pattern.
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}

}  // namespace korvel::shell
