#pragma once
// What the shell is given: where it keeps its data, how the window looks, what the web view offers, and the
// services it calls for each request (the page's files, their content policy, the permission check) and for
// the window (the platform's native window). Engine-neutral: the engine backend reads it as it needs.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/expected.hpp"
#include "core/dispatch/call.hpp"
#include "core/dispatch/host_events.hpp"
#include "core/dispatch/host_window.hpp"
#include "shell/window/native_window.hpp"

namespace korvel::shell {

// One file of the page as served: `path` is the asset that the request resolved to (a deep link resolves to
// "/index.html"), which decides whether the policy goes with it.
struct ServedFile {
  std::string path;
  std::string content_type;
  std::string body;
};

struct AssetMiss {
  int status = 404;  // 404 when nothing resolves, 500 when the stored file cannot be decompressed
  std::string reason;
};

using AssetSource = std::function<Expected<ServedFile, AssetMiss>(std::string_view url_path)>;
// The content security policy for one HTML answer; called per answer, so that nonces are fresh.
using HtmlPolicy = std::function<std::string()>;
// The permission tables: success, or the refusal text ("Command <key> not allowed by ACL").
using AclCheck = std::function<Expected<void, std::string>(std::string_view window_label, bool local_page,
                                                           std::string_view key)>;

struct WindowSettings {
  int width = 0;
  int height = 0;
  std::string background;  // "#RRGGBB", shown until the page paints
  std::string app_id;      // the name the desktop knows the window by (its task bar entry, its rules)
};

// What the web view offers beyond the page itself.
struct WebViewSettings {
  bool zoom = false;        // off: no zoom keys, no Ctrl+wheel, and no zoom kept from an earlier start
  bool extensions = false;  // off: no extension at all, the engine's built-in ones included
  bool autofill = false;    // the engine's own suggestions under the page's fields
};

#ifdef KORVEL_TEST_HOOKS
// The engine's own handle on the running page, for a test that drives it; the engine backend defines it.
struct TestDriver;

// Only in test builds: a release build has no headless mode, no fake devices and never a debugging port.
struct TestHooks {
  bool headless = false;
  bool fake_media = false;  // fake capture devices and an accepting permission prompt
  // Calls through a media server on the loopback: fake devices and prompt as above, peer connections over
  // the loopback, and remote sound that plays without a user's gesture.
  bool loopback_calls = false;
  std::optional<std::filesystem::path> fake_audio_file;  // a WAV the fake microphone plays
  // A certificate authority (PEM) the engine trusts beside the system's, for a test server the page
  // connects to itself; empty: none.
  std::string trusted_ca_file;
  bool debugging_port =
      false;  // a port on the loopback through which a test reaches the page, beside the host
  std::vector<std::string> engine_args;  // more arguments for the engine's process
  // Runs on the engine's strand right after the page was sent to its start URL.
  std::function<void(TestDriver& driver)> on_navigated;
};
#endif

struct ShellConfig {
  std::string product_name;        // the start page's title and the start-failure text
  std::filesystem::path data_dir;  // the app's data folder; the engine keeps its profile in it
  std::filesystem::path engine;    // the engine's executable; empty: where the platform installs it
  WindowSettings window;
  WebViewSettings web_view;
  // The chat server's host: the page's connections to it over https and wss pass, never a document; empty:
  // nothing leaves the machine.
  std::string remote_host;
  AssetSource assets;
  HtmlPolicy html_policy;
  AclCheck acl;
  std::shared_ptr<NativeWindow> native_window;      // none: no native window work (headless)
  std::optional<std::filesystem::path> engine_log;  // the engine's own output; none: discarded
#ifdef KORVEL_TEST_HOOKS
  TestHooks test;
#endif
};

// What the set-up hook gets to build the commands' context.
struct ShellServices {
  HostEvents& events;
  HostWindow& window;
};

using SetupHook = std::function<Expected<void, std::string>(ShellServices& services)>;
// Takes the call over (true), or leaves it and its responder with the shell (false).
using Dispatch = std::function<bool(Call& call)>;

}  // namespace korvel::shell
