#pragma once
// Semantic versions (MAJOR.MINOR.PATCH[-PRE-RELEASE][+BUILD]), as the updater compares them.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/expected.hpp"

namespace korvel::app {

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;  // without its "-"; empty for a release
  std::string build;        // without its "+"; never takes part in ordering
  friend bool operator==(const SemanticVersion&, const SemanticVersion&) = default;
};

// Strict: no leading "v", no leading zeros in numeric parts, no empty identifiers, numbers that fit 64 bits.
// The error text names what is wrong.
Expected<SemanticVersion, std::string> parse_semantic_version(std::string_view text);

}  // namespace korvel::app
