/*
 * Pins down the tables that say which commands a page may call, and the check that reads them. The
 * app's commands come from the shell's own table, the plugin keys are listed by hand, and the
 * grant and check tests share the two joined together. With 31 commands and 8 plugin keys there
 * must be 39 grants, and an allow and a deny for each command make 62 permissions. A new command
 * therefore changes the counts as well as the tables.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "shell/acl/app_commands.hpp"
#include "shell/acl/check_call.hpp"
#include "shell/acl/grants.hpp"

namespace korvel::shell {
namespace {

// Kept apart from the shell's tables on purpose of comparison: a plugin key granted there but not
// listed here makes the Grants test fail.
const std::vector<std::string_view> kPluginGrants{
    "plugin:event|listen",           "plugin:event|unlisten",
    "plugin:window|is_maximized",    "plugin:window|minimize",
    "plugin:window|toggle_maximize", "plugin:window|close",
    "plugin:window|start_dragging",  "plugin:window|internal_toggle_maximize",
};

std::vector<std::string_view> every_granted_key() {
  std::vector<std::string_view> keys = kPluginGrants;
  for (const AppCommand& c : app_commands())
    keys.push_back(c.name);
  return keys;
}

TEST(AppCommands, AreTheThirtyOneInAlphabeticalOrder) {
  auto commands = app_commands();
  ASSERT_EQ(commands.size(), 31u);
  EXPECT_TRUE(std::is_sorted(commands.begin(), commands.end(),
                             [](const AppCommand& a, const AppCommand& b) { return a.name < b.name; }));
  // The whole set is compared, so a command that gains or loses its handler has to be moved in
  // this list too.
  std::set<std::string_view> without_handler;
  for (const AppCommand& c : commands) {
    if (!c.has_handler) without_handler.insert(c.name);
  }
  EXPECT_EQ(without_handler,
            (std::set<std::string_view>{"choose_screen", "close_audio_output", "list_audio_outputs",
                                        "open_audio_output", "screen_frame", "set_handset_call",
                                        "stop_screen", "write_audio_output"}));
}

TEST(AppManifest, HoldsAnAllowAndADenyPerCommand) {
  const Manifest& m = app_manifest();
  EXPECT_EQ(m.name, "__app-acl__");
  EXPECT_FALSE(m.has_default_set);
  ASSERT_EQ(m.permissions.size(), 62u);

  auto find = [&](std::string_view id) -> const Permission* {
    for (const Permission& p : m.permissions) {
      if (p.identifier == id) return &p;
    }
    return nullptr;
  };
  // Identifiers use hyphens where command names use underscores: chat_send_file becomes
  // allow-chat-send-file, while the allow list keeps the name as it is.
  const Permission* allow = find("allow-chat-send-file");
  ASSERT_NE(allow, nullptr);
  EXPECT_EQ(allow->allow, (std::vector<std::string_view>{"chat_send_file"}));
  EXPECT_TRUE(allow->deny.empty());
  const Permission* deny = find("deny-issue-registration-invite");
  ASSERT_NE(deny, nullptr);
  EXPECT_TRUE(deny->allow.empty());
  EXPECT_EQ(deny->deny, (std::vector<std::string_view>{"issue_registration_invite"}));

  // The set drops duplicates, so 62 entries here as well as in the manifest mean that no
  // identifier occurs twice.
  std::set<std::string> ids;
  for (const Permission& p : m.permissions) {
    ids.insert(p.identifier);
    EXPECT_EQ(p.identifier.find('_'), std::string::npos) << p.identifier;
    // A sum of 1 means that a permission either allows one command or denies one, never both.
    EXPECT_EQ(p.allow.size() + p.deny.size(), 1u) << p.identifier;
  }
  EXPECT_EQ(ids.size(), 62u);
}

TEST(Grants, AreTheThirtyNineKeysForMainOnly) {
  auto grants = resolved_grants();
  std::set<std::string_view> keys;
  for (const Grant& g : grants) {
    keys.insert(g.key);
    EXPECT_EQ(g.context, ExecutionContext::local) << g.key;
    ASSERT_EQ(g.window_patterns.size(), 1u) << g.key;
    EXPECT_EQ(g.window_patterns[0], "main") << g.key;
  }
  // The list is counted as well as the set compared, because a key granted twice would vanish in
  // the set.
  EXPECT_EQ(grants.size(), 39u);
  auto expected = every_granted_key();
  EXPECT_EQ(keys, std::set<std::string_view>(expected.begin(), expected.end()));
  EXPECT_TRUE(validate_grants());
}

// Commands without a handler pass here too: "not found" is the dispatcher's answer, not the tables'.
TEST(CheckCall, AllowsEveryGrantFromMainOnALocalPage) {
  for (std::string_view key : every_granted_key())
    EXPECT_TRUE(check_call("main", true, key)) << key;
}

TEST(CheckCall, RefusesUngrantedKeysWithTheShellsText) {
  // Keys must match exactly, so case, blanks, a newline or an extra part each lead to a refusal.
  // The last entry gives its length, 6, to keep the NUL; without it the view would end after
  // "login".
  const std::string_view refused[] = {
      "plugin:window|set_title",  // window operations outside the window bar's six
      "plugin:window|set_size",
      "plugin:window|maximize",
      "plugin:window|start_resize_dragging",
      "plugin:event|emit",  // the page emits no events
      "plugin:event|emit_to",
      "plugin:updater|check",  // the updater only through check_update / install_update
      "plugin:updater|download_and_install",
      "plugin:path|resolve_directory",
      "plugin:app|version",
      "plugin:webview|print",
      "logn",  // misspelt
      "Login",
      "login ",
      " login",
      "login\n",
      "plugin:window|Minimize",
      "plugin:window|minimize|x",
      "window|minimize",
      "plugin:window|",
      "plugin:",
      "",
      std::string_view("login\0", 6),
  };
  for (std::string_view key : refused) {
    auto d = check_call("main", true, key);
    ASSERT_FALSE(d) << key;
    EXPECT_EQ(d.error(), "Command " + std::string(key) + " not allowed by ACL");
  }
  // Written out in full, so the wording is also checked without building it from the key.
  EXPECT_EQ(check_call("main", true, "plugin:updater|check").error(),
            "Command plugin:updater|check not allowed by ACL");
}

TEST(CheckCall, RefusesEveryKeyForAnotherWindowOrAForeignPage) {
  struct Caller {
    std::string_view label;
    bool local;
  };
  // The first caller has the right label on a page that is not local; the others are local with a
  // wrong label. "*" must be taken as a window's name here, not as a pattern that matches "main".
  const Caller callers[] = {
      {"main", false}, {"Main", true},     {"main2", true}, {"mai", true},
      {"", true},      {"settings", true}, {"*", true},
  };
  for (const Caller& caller : callers) {
    for (std::string_view key : every_granted_key()) {
      auto d = check_call(caller.label, caller.local, key);
      ASSERT_FALSE(d) << caller.label << "/" << caller.local << " " << key;
      EXPECT_EQ(d.error(), not_allowed_text(key));
    }
  }
}

TEST(CheckCall, RefusalTexts) {
  // Fixes the text itself, since the test above compares refusals only with what this function
  // returns.
  EXPECT_EQ(not_allowed_text("plugin:window|set_title"),
            "Command plugin:window|set_title not allowed by ACL");
}

}  // namespace
}  // namespace korvel::shell
