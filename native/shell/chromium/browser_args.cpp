#include "shell/chromium/browser_args.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace korvel::shell::chromium {
namespace {

// Flags every start carries, in the order the browser was measured with.
constexpr std::array<std::string_view, 17> kFixedFlags = {
    "--remote-debugging-pipe",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    // No spare renderer kept warm for the next site: the page never leaves its one origin, so it would sit
    // idle for the whole session (about 8 MiB; its one use, the start page's hop to the app, costs ~10 ms).
    "--disable-features=NetworkTimeServiceQuerying,SpareRendererForSitePerProcess",
    // Hides the bar that --no-sandbox and --host-resolver-rules would raise.
    "--test-type",
    // The page keeps its timers and audio running while hidden or covered (calls, polls, ringtone).
    "--disable-background-timer-throttling",
    "--disable-renderer-backgrounding",
    "--disable-backgrounding-occluded-windows",
    // Cast discovery would probe the local network.
    "--media-router=0",
    // The browser's own cookie key stays in the profile: nothing of it lands in the user's keyring.
    "--password-store=basic",
    // Nothing is sent through a proxy from the environment or the desktop's settings: the only remote
    // connections are the page's own, to the chat server.
    "--no-proxy-server",
    // After an unclean end the browser would offer to restore its pages over ours.
    "--hide-crash-restore-bubble",
    // Zoom is off: neither a pinch nor a swipe may scale the page or take it back in its history.
    "--disable-pinch",
    "--overscroll-history-navigation=0",
};

// Without extensions the browser loads none, not even its built-in ones that run in the background.
constexpr std::array<std::string_view, 3> kNoExtensionFlags = {
    "--disable-extensions",
    "--disable-component-extensions-with-background-pages",
    "--disable-default-apps",
};

#ifdef KORVEL_TEST_HOOKS
constexpr std::array<std::string_view, 2> kFakeMediaFlags = {
    "--use-fake-device-for-media-stream",
    "--use-fake-ui-for-media-stream",
};
// A test's calls go to a media server on the loopback, which the browser leaves out of its peer connection
// candidates unless told; nobody clicks before the remote sound has to play.
constexpr std::array<std::string_view, 2> kLoopbackCallFlags = {
    "--allow-loopback-in-peer-connection",
    "--autoplay-policy=no-user-gesture-required",
};
constexpr std::string_view kFakeAudioFlag = "--use-file-for-fake-audio-capture=";
// A page that is no local address may not reach a loopback one (local network access), over fetch, web
// sockets or peer connections alike; the product's chat server is a public host and never meets the check.
// The browser reads only the last --disable-features, so these join the fixed one.
constexpr std::string_view kDisableFeatures = "--disable-features=";
constexpr std::string_view kLoopbackCallFeatures =
    ",LocalNetworkAccessChecks,LocalNetworkAccessChecksWebSockets,LocalNetworkAccessChecksWebRTC";
#endif

// What the browser keeps of the host's environment, and why: the display it draws on, the user's folders
// (fonts, GTK settings, the profile's parents), the locale and time zone the page shows, the session bus
// (the file chooser and screen-capture portals, accessibility, the screen saver during calls), the input
// method and scale of the desktop, and the sound server. Nothing else: no proxy, no LD_PRELOAD, none of the
// Debian launcher's CHROMIUM_FLAGS or API keys.
constexpr std::array<std::string_view, 23> kKeptVariables = {
    "DISPLAY",
    "XAUTHORITY",
    "WAYLAND_DISPLAY",
    "HOME",
    "XDG_CONFIG_HOME",
    "XDG_CACHE_HOME",
    "XDG_DATA_HOME",
    "XDG_STATE_HOME",
    "XDG_RUNTIME_DIR",
    "XDG_CONFIG_DIRS",
    "XDG_DATA_DIRS",
    "XDG_CURRENT_DESKTOP",
    "XDG_SESSION_TYPE",
    "DESKTOP_SESSION",
    "DBUS_SESSION_BUS_ADDRESS",
    "LANG",
    "LANGUAGE",
    "TZ",
    "TMPDIR",
    "XMODIFIERS",
    "GTK_IM_MODULE",
    "GDK_SCALE",
    "PULSE_SERVER",
};
constexpr std::string_view kKeptPrefix = "LC_";
// Helpers the browser may start (xdg-open, xdg-settings) come from the system, never from the user's PATH.
constexpr std::string_view kFixedPath = "PATH=/usr/bin:/bin";

std::string html_escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Percent-encodes everything a data: URL on a command line could misread.
std::string url_escaped(std::string_view text) {
  static constexpr std::string_view kKeep = "-._~<>/=:;{}(),&!";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       kKeep.find(static_cast<char>(c)) != std::string_view::npos;
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

std::string start_page_url(const std::string& product_name, const std::string& background) {
  std::string html = "<title>" + html_escaped(product_name) + "</title>";
  if (!background.empty()) html += "<style>html{background:" + html_escaped(background) + "}</style>";
  return "data:text/html," + url_escaped(html);
}

std::vector<std::string> browser_arguments(const BrowserLaunch& launch) {
  std::vector<std::string> args;
  args.emplace_back(kFixedFlags[0]);
  args.push_back("--user-data-dir=" + launch.profile_dir.string());
  for (std::size_t i = 1; i < kFixedFlags.size(); ++i) {
    args.emplace_back(kFixedFlags[i]);
#ifdef KORVEL_TEST_HOOKS
    if (launch.test.loopback_calls && kFixedFlags[i].starts_with(kDisableFeatures))
      args.back() += kLoopbackCallFeatures;
#endif
  }

  // Every name fails to resolve, so nothing but our own intercepted origins can load; the chat server's host
  // alone is let through for the page's media signalling.
  std::string resolver = "--host-resolver-rules=MAP * ~NOTFOUND";
  if (!launch.remote_host.empty()) {
    const auto colon = launch.remote_host.rfind(':');
    resolver += " , EXCLUDE " + launch.remote_host.substr(0, colon);
  }
  args.push_back(std::move(resolver));

  args.push_back("--app=" + start_page_url(launch.product_name, launch.background));
  args.push_back("--window-size=" + std::to_string(launch.width) + "," + std::to_string(launch.height));
  if (launch.origin) {
    args.push_back("--window-position=" + std::to_string(launch.origin->x) + "," +
                   std::to_string(launch.origin->y));
  }
  if (!launch.extensions) args.insert(args.end(), kNoExtensionFlags.begin(), kNoExtensionFlags.end());
  if (!launch.wm_class.empty()) args.push_back("--class=" + launch.wm_class);
  if (launch.as_root) args.emplace_back("--no-sandbox");
  if (launch.small_shm) args.emplace_back("--disable-dev-shm-usage");

  bool headless = false;
#ifdef KORVEL_TEST_HOOKS
  headless = launch.test.headless;
  if (headless) args.emplace_back("--headless");
  if (launch.test.fake_media || launch.test.loopback_calls)
    args.insert(args.end(), kFakeMediaFlags.begin(), kFakeMediaFlags.end());
  if (launch.test.loopback_calls)
    args.insert(args.end(), kLoopbackCallFlags.begin(), kLoopbackCallFlags.end());
  if (launch.test.fake_audio_file)
    args.push_back(std::string(kFakeAudioFlag) + launch.test.fake_audio_file->string());
  if (launch.test.debugging_port) args.emplace_back("--remote-debugging-port=0");
  for (const auto& extra : launch.test.engine_args)
    args.push_back(extra);
#endif
  if (launch.x11_display && !headless) args.emplace_back("--ozone-platform=x11");
  return args;
}

std::vector<std::string> browser_environment(const char* const* host_environment) {
  std::vector<std::string> env;
  env.emplace_back(kFixedPath);
  for (const char* const* entry = host_environment; entry && *entry; ++entry) {
    const std::string_view text(*entry);
    const auto equals = text.find('=');
    if (equals == std::string_view::npos || equals == 0) continue;
    const std::string_view name = text.substr(0, equals);
    const bool kept = name.starts_with(kKeptPrefix) ||
                      std::find(kKeptVariables.begin(), kKeptVariables.end(), name) != kKeptVariables.end();
    if (kept) env.emplace_back(text);
  }
  return env;
}

}  // namespace korvel::shell::chromium
