#pragma once
// The application's own commands as the permission tables know them, and the manifest "__app-acl__" that
// holds an allow and a deny permission for each.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvel::shell {

struct AppCommand {
  std::string_view name;
  // Granted either way; a command without a handler passes the tables and is then refused as not found. The
  // page calls those only on paths of other platforms.
  bool has_handler;
};

// The 31 commands in alphabetical order.
std::span<const AppCommand> app_commands();

struct Permission {
  std::string identifier;
  std::vector<std::string_view> allow;  // command names
  std::vector<std::string_view> deny;
};

struct Manifest {
  std::string_view name;
  bool has_default_set = false;
  std::vector<Permission> permissions;
};

inline constexpr std::string_view kAppManifestName = "__app-acl__";

// "allow-K" and "deny-K" for every command C, K being C with "_" written "-"; 62 in all, in command order.
const Manifest& app_manifest();

}  // namespace korvel::shell
