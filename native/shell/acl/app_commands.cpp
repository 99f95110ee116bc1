/*
 * Holds the fixed list of application commands and derives the permission manifest from it. Both
 * are read-only once built, so callers may keep the span and the reference.
 */
#include "shell/acl/app_commands.hpp"

#include <algorithm>
#include <array>

namespace korvel::shell {
namespace {

// The size is part of the type: adding an entry without raising 31 does not compile, while
// removing one without lowering it leaves an entry with an empty name at the end.
constexpr std::array<AppCommand, 31> kCommands{{
    {"change_password", true},
    {"chat_download_file", true},
    {"chat_edit", true},
    {"chat_history", true},
    {"chat_media", true},
    {"chat_recent", true},
    {"chat_send", true},
    {"chat_send_file", true},
    {"check_update", true},
    {"choose_screen", false},
    {"close_audio_output", false},
    {"friend_action", true},
    {"get_friends", true},
    {"get_profile", true},
    {"install_update", true},
    {"issue_registration_invite", true},
    {"list_audio_outputs", false},
    {"login", true},
    {"logout", true},
    {"open_audio_output", false},
    {"personal_call", true},
    {"register", true},
    {"restore_session", true},
    {"room_voice", true},
    {"rooms", true},
    {"screen_frame", false},
    {"search_friend", true},
    {"set_handset_call", false},
    {"stop_screen", false},
    {"update_profile", true},
    {"write_audio_output", false},
}};

// "chat_send_file" becomes "chat-send-file". Only identifiers are written this way; the allow and
// deny lists keep the underscores.
std::string permission_suffix(std::string_view command) {
  std::string k(command);
  std::replace(k.begin(), k.end(), '_', '-');
  return k;
}

Manifest make_app_manifest() {
  Manifest m{.name = kAppManifestName, .has_default_set = false, .permissions = {}};
  for (const AppCommand& c : kCommands) {
    std::string k = permission_suffix(c.name);
    // Each command adds its allow and then its deny permission, so 31 commands give 62. The lists
    // hold views of the names, which stay valid because the names are string literals.
    m.permissions.push_back({"allow-" + k, {c.name}, {}});
    m.permissions.push_back({"deny-" + k, {}, {c.name}});
  }
  return m;
}

}  // namespace

std::span<const AppCommand> app_commands() {
  return kCommands;
}

const Manifest& app_manifest() {
  // Built on the first call; the language makes that initialization happen once even when threads
  // race for it.
  static const Manifest manifest = make_app_manifest();
  return manifest;
}

}  // namespace korvel::shell
