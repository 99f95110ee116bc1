#pragma once
// The development server's state in a folder of its own, kept across runs: users, invite codes, live tokens
// and the friends graph, as one JSON file that is replaced whole on every save.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/expected.hpp"
#include "fake_server/accounts.hpp"
#include "fake_server/social_state.hpp"

namespace korvel::fake {

struct ServerSnapshot {
  AccountsSnapshot accounts;
  SocialSnapshot social;
};

inline constexpr std::string_view kStateFileName = "state.json";

std::string state_text(const ServerSnapshot& snapshot);
// Every member is required and checked, references between them included; the error names the first fault
// ("users[1].salt: not hex digits").
Expected<ServerSnapshot, std::string> parse_state(std::string_view text);

// The state kept in `dir` (created when missing), or none when it holds no state file yet. A state file that
// cannot be read or is not one of this server's is an error, never a fresh start.
Expected<std::optional<ServerSnapshot>, std::string> load_state(const std::filesystem::path& dir);
// Writes a temporary file beside the state file, flushes it to the disk and renames it over the old one, so
// that a crash or a full disk leaves the previous state whole.
Expected<void, std::string> save_state(const std::filesystem::path& dir, const ServerSnapshot& snapshot);

}  // namespace korvel::fake
