#include "shell/browser/browser_args.hpp"

#include <array>
#include <string_view>

namespace korvel::shell {
namespace {

// Flags every start carries, in the order the browser was measured with.
constexpr std::array<std::string_view, 12> kFixedFlags = {
    "--remote-debugging-pipe",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-features=NetworkTimeServiceQuerying",
    // Hides the bar that --no-sandbox and --host-resolver-rules would raise.
    "--test-type",
    // The page keeps its timers and audio running while hidden or covered (calls, polls, ringtone).
    "--disable-background-timer-throttling",
    "--disable-renderer-backgrounding",
    "--disable-backgrounding-occluded-windows",
    // Cast discovery would probe the local network.
    "--media-router=0",
};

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
  for (std::size_t i = 1; i < kFixedFlags.size(); ++i)
    args.emplace_back(kFixedFlags[i]);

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
  if (!launch.wm_class.empty()) args.push_back("--class=" + launch.wm_class);
  if (launch.as_root) args.emplace_back("--no-sandbox");
  if (launch.small_shm) args.emplace_back("--disable-dev-shm-usage");

  bool headless = false;
#ifdef KORVEL_TEST_HOOKS
  headless = launch.test.headless;
  if (headless) args.emplace_back("--headless");
  if (launch.test.fake_media) {
    args.emplace_back("--use-fake-device-for-media-stream");
    args.emplace_back("--use-fake-ui-for-media-stream");
  }
  if (launch.test.debugging_port) args.emplace_back("--remote-debugging-port=0");
  for (const auto& extra : launch.test.extra_args)
    args.push_back(extra);
#endif
  if (launch.x11_display && !headless) args.emplace_back("--ozone-platform=x11");
  return args;
}

}  // namespace korvel::shell
