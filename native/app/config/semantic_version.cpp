/*
 * Parses a version from its end inwards: the build metadata is cut off first, then the
 * pre-release, and what remains must be three numbers. check_identifiers vets the two optional
 * parts and parse_number the numeric ones; the first error is returned in place of a version.
 */
#include "app/config/semantic_version.hpp"

#include <charconv>

namespace korvel::app {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
}

bool all_digits(std::string_view s) {
  for (char c : s) {
    if (!is_digit(c)) return false;
  }
  return true;
}

Expected<std::uint64_t, std::string> parse_number(std::string_view part, std::string_view what) {
  if (part.empty() || !all_digits(part)) return fail(std::string(what) + " is not a number");
  if (part.size() > 1 && part.front() == '0') return fail(std::string(what) + " has a leading zero");
  std::uint64_t n = 0;
  auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), n);
  // Only digits arrive here, so a failure means overflow: 18446744073709551615 still fits, one
  // more does not.
  if (ec != std::errc() || end != part.data() + part.size()) {
    return fail(std::string(what) + " is too large");
  }
  return n;
}

// Dot-separated identifiers of [0-9A-Za-z-]; in a pre-release a numeric one must not have a leading zero.
Expected<void, std::string> check_identifiers(std::string_view list, std::string_view what,
                                              bool numeric_without_zero) {
  while (true) {
    std::size_t dot = list.find('.');
    std::string_view id = list.substr(0, dot);
    // Catches an empty list as well as a leading, trailing or doubled dot: "rc." leaves an empty
    // last identifier.
    if (id.empty()) return fail(std::string(what) + " has an empty identifier");
    for (char c : id) {
      if (!is_identifier_char(c)) return fail(std::string(what) + " has a character outside [0-9A-Za-z-]");
    }
    // "0" passes and "01" fails, while "01a" passes because a letter makes it non-numeric.
    if (numeric_without_zero && id.size() > 1 && id.front() == '0' && all_digits(id)) {
      return fail(std::string(what) + " has a numeric identifier with a leading zero");
    }
    if (dot == std::string_view::npos) return {};
    list.remove_prefix(dot + 1);
  }
}

}  // namespace

Expected<SemanticVersion, std::string> parse_semantic_version(std::string_view text) {
  SemanticVersion v;
  std::string_view core = text;
  // The "+" has to be cut before the "-" is sought, since build metadata may hold dashes: in
  // "1.0.0+a-b" there is no pre-release.
  if (std::size_t plus = core.find('+'); plus != std::string_view::npos) {
    std::string_view build = core.substr(plus + 1);
    if (auto ok = check_identifiers(build, "the build metadata", false); !ok) return fail(ok.error());
    v.build = build;
    core = core.substr(0, plus);
  }
  // The first dash separates, so later ones stay in the pre-release: "1.0.0-x-y" gives "x-y".
  if (std::size_t dash = core.find('-'); dash != std::string_view::npos) {
    std::string_view pre = core.substr(dash + 1);
    if (auto ok = check_identifiers(pre, "the pre-release", true); !ok) return fail(ok.error());
    v.pre_release = pre;
    core = core.substr(0, dash);
  }

  constexpr std::string_view kNames[] = {"the major version", "the minor version", "the patch version"};
  std::uint64_t* fields[] = {&v.major, &v.minor, &v.patch};
  for (int i = 0; i < 3; ++i) {
    std::size_t dot = core.find('.');
    bool last = i == 2;
    if (last != (dot == std::string_view::npos)) {
      return fail(std::string("a version has exactly three dot-separated numbers"));
    }
    auto n = parse_number(core.substr(0, dot), kNames[i]);
    if (!n) return fail(n.error());
    *fields[i] = *n;
    if (!last) core.remove_prefix(dot + 1);
  }
  return v;
}

}  // namespace korvel::app
