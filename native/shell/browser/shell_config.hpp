#pragma once
// What the start-up code hands to the shell: where it keeps its data, how the window looks, and the services
// it calls for each request (assets, the page's policy, the permission check, the native frame).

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
#include "shell/browser/native_frame.hpp"

namespace korvel::shell {

class DevtoolsClient;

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
  std::string wm_class;    // the X11 class that the native frame finds the window by
};

// What the browser offers beyond the page itself.
struct WebViewSettings {
  bool zoom = false;        // off: no zoom keys, no Ctrl+wheel, and no zoom kept from an earlier start
  bool extensions = false;  // off: no extension at all, the browser's built-in ones included
  bool autofill = false;    // the browser's own suggestions under the page's fields
};

#ifdef KORVEL_TEST_HOOKS
// Only in test builds: a release build has no headless mode, no fake devices and never a DevTools port.
struct TestHooks {
  bool headless = false;
  bool fake_media = false;      // fake capture devices and an accepting permission prompt
  bool debugging_port = false;  // --remote-debugging-port=0, beside the pipe
  std::vector<std::string> extra_args;
  // Runs on the DevTools strand right after the page was sent to its start URL.
  std::function<void(DevtoolsClient& client, const std::string& page_session)> on_navigated;
};
#endif

struct ShellConfig {
  std::string product_name;        // the start page's title and the start-failure text
  std::filesystem::path data_dir;  // the app's data folder; the browser profile is data_dir/"webview"
  std::filesystem::path browser;   // empty: /usr/lib/chromium/chromium
  WindowSettings window;
  WebViewSettings web_view;
  // The chat server's host: the page's connections to it over https and wss pass, never a document; empty:
  // nothing leaves the machine.
  std::string remote_host;
  AssetSource assets;
  HtmlPolicy html_policy;
  AclCheck acl;
  std::shared_ptr<NativeFrame> frame;                // none: no native window work (headless)
  std::optional<std::filesystem::path> browser_log;  // the browser's own output; none: discarded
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
