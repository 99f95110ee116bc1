/*
 * Merges the application commands and the listed plugin operations into one table sorted by key,
 * which lookups then search by halving. The table is built on first use and not changed
 * afterwards, so pointers and spans into it stay valid.
 */
#include "shell/acl/grants.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "shell/acl/app_commands.hpp"
#include "shell/acl/glob.hpp"
#include "shell/host/main_label.hpp"

namespace korvel::shell {
namespace {

// Every grant keeps a span over this array, so it needs static storage.
constexpr std::array<std::string_view, 1> kMainOnly{kMainLabel};

// Subscribing to host events, and the window bar's buttons and drag region. No other plugin operation,
// no event emission from the page and none of the updater's own commands.
constexpr std::array<std::string_view, 8> kPluginKeys{
    "plugin:event|listen",           "plugin:event|unlisten",
    "plugin:window|is_maximized",    "plugin:window|minimize",
    "plugin:window|toggle_maximize", "plugin:window|close",
    "plugin:window|start_dragging",  "plugin:window|internal_toggle_maximize",
};

std::vector<Grant> make_grants() {
  std::vector<Grant> grants;
  // Commands without a handler are included, so each one is granted here whatever its
  // `has_handler` says.
  for (const AppCommand& c : app_commands())
    grants.push_back({c.name, ExecutionContext::local, kMainOnly});
  for (std::string_view key : kPluginKeys)
    grants.push_back({key, ExecutionContext::local, kMainOnly});
  // `find_grant` searches with `lower_bound`, which could miss keys in an unsorted table.
  std::sort(grants.begin(), grants.end(), [](const Grant& a, const Grant& b) { return a.key < b.key; });
  return grants;
}

const std::vector<Grant>& grants() {
  static const std::vector<Grant> table = make_grants();
  return table;
}

}  // namespace

std::span<const Grant> resolved_grants() {
  return grants();
}

const Grant* find_grant(std::string_view key) {
  const auto& table = grants();
  auto it = std::lower_bound(table.begin(), table.end(), key,
                             [](const Grant& g, std::string_view k) { return g.key < k; });
  // `lower_bound` gives the first key not less than the one sought, so equality must still be
  // tested: "room" lands on "room_voice" and yields nullptr, and a key past the last one lands on
  // `end`.
  return it != table.end() && it->key == key ? &*it : nullptr;
}

// Stops at the first pattern refused and puts the grant's key before the reason.
Expected<void, std::string> validate_grants() {
  for (const Grant& g : grants()) {
    for (std::string_view pattern : g.window_patterns) {
      if (auto ok = validate_glob(pattern); !ok)
        return fail("the grant of " + std::string(g.key) + ": " + ok.error());
    }
  }
  return {};
}

}  // namespace korvel::shell
