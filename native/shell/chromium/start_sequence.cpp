// The order in which the browser is brought up: interception first, then the page session with the shim,
// then permissions, then the set-up hook, and only then the real start URL, so that no request of the page
// escapes interception and no call can arrive before the commands' state exists.

#include <array>
#include <boost/asio/post.hpp>
#include <vector>

#include "shell/chromium/browser_session.hpp"
#include "shell/chromium/json_fields.hpp"
#include "shell/host/colour.hpp"
#include "shell/host/origins.hpp"
#include "shell/host/page_shim.hpp"
#include "shell/host/shell_log.hpp"

#ifdef KORVEL_TEST_HOOKS
#include "shell/chromium/test_driver.hpp"
#endif

namespace korvel::shell::chromium {
namespace {

// One Browser.grantPermissions call holds them all: each call replaces the grants of the one before. What the
// page uses from the start: the microphone, the clipboard and the choice of speaker. No camera; a screen is
// shared only once the user has chosen one.
constexpr std::array<std::string_view, 4> kPermissions = {
    "audioCapture",
    "clipboardReadWrite",
    "clipboardSanitizedWrite",
    "speakerSelection",
};

json permissions() {
  json list = json::array();
  for (const auto p : kPermissions)
    list.push_back(p);
  return list;
}

// The page target the browser opened on its start page.
const json* first_page(const json& targets) {
  const json* infos = json_member(targets, "targetInfos");
  if (!infos || !infos->is_array()) return nullptr;
  for (const auto& info : *infos) {
    if (json_string(info, "type") == "page") return &info;
  }
  return nullptr;
}

}  // namespace

asio::awaitable<Expected<json, std::string>> BrowserSession::step(std::string method, json params,
                                                                  std::string session) {
  auto r = co_await client_.call(method, std::move(params), std::move(session));
  if (!r) co_return fail(method + ": " + r.error().message);
  co_return std::move(*r);
}

asio::awaitable<Expected<void, std::string>> BrowserSession::run_steps(std::vector<CdpStep> steps) {
  for (auto& s : steps) {
    if (auto r = co_await step(std::move(s.method), std::move(s.params), std::move(s.session)); !r) {
      co_return fail(std::move(r).error());
    }
  }
  co_return Expected<void, std::string>{};
}

// Every JSON parameter is built outside a co_await expression: GCC 12 miscompiles braced JSON inside one.
asio::awaitable<Expected<void, std::string>> BrowserSession::start_sequence() {
  // The pipe takes 0.2 to 0.4 s to come up; a request written earlier simply waits in it.
  std::vector<CdpStep> interception = {
      {"Browser.getVersion", json::object(), {}},
      {"Fetch.enable", {{"patterns", json::array({{{"urlPattern", "*"}, {"requestStage", "Request"}}})}}, {}},
      {"Target.setAutoAttach",
       {{"autoAttach", true}, {"waitForDebuggerOnStart", true}, {"flatten", true}},
       {}},
  };
  if (auto r = co_await run_steps(std::move(interception)); !r) co_return r;

  auto targets = co_await step("Target.getTargets", json::object());
  if (!targets) co_return fail(targets.error());
  const json* page = first_page(*targets);
  if (!page) co_return fail(std::string("the browser opened no page"));
  const std::string target_id = json_string(*page, "targetId");
  const std::string start_url = json_string(*page, "url");
  json attach = {{"targetId", target_id}, {"flatten", true}};
  auto attached = co_await step("Target.attachToTarget", std::move(attach));
  if (!attached) co_return fail(attached.error());
  page_.target_id = target_id;
  page_.frame_url = start_url;
  page_.session_id = json_string(*attached, "sessionId");
  if (page_.session_id.empty()) co_return fail(std::string("Target.attachToTarget gave no session"));
  main_exists_.store(true);
  subscribe_page_events();

  const std::string session = page_.session_id;
  std::vector<CdpStep> page_setup = {
      {"Page.addScriptToEvaluateOnNewDocument", {{"source", host_.shim_source()}}, session},
      {"Runtime.addBinding", {{"name", kResizeBinding}}, session},
      {"Runtime.addBinding", {{"name", kCallBinding}}, session},
  };
  if (const auto colour = parse_colour(config_.window.background)) {
    const json rgba = {{"r", colour->r}, {"g", colour->g}, {"b", colour->b}, {"a", 1}};
    page_setup.push_back({"Emulation.setDefaultBackgroundColorOverride", {{"color", rgba}}, session});
  }
  page_setup.push_back({"Page.enable", json::object(), session});
  // For the renderer's crashes (Inspector.targetCrashed).
  page_setup.push_back({"Inspector.enable", json::object(), session});
  page_setup.push_back({"Runtime.enable", json::object(), session});
  // With the domain on, the renderer would take a stack trace of up to 200 frames for every console message
  // and exception, for this client, which reads none of them: the page's first load ran a quarter slower.
  // Only this session's share is given up; a debugger's own session keeps its traces.
  page_setup.push_back({"Runtime.setMaxCallStackSizeToCapture", {{"size", 0}}, session});
  // Only for its reports of who sent each call (ipc_caller.hpp), without bodies or buffers, which would copy
  // every upload and download of the page. Buffers of 0 keep nothing; a body limit of 0 would be no limit.
  page_setup.push_back({"Network.enable",
                        {{"maxTotalBufferSize", 0}, {"maxResourceBufferSize", 0}, {"maxPostDataSize", 1}},
                        session});
  page_setup.push_back(
      {"Browser.grantPermissions", {{"origin", kAppOrigin}, {"permissions", permissions()}}, {}});
  page_setup.push_back({"Browser.setDownloadBehavior", {{"behavior", "deny"}}, {}});
  if (auto r = co_await run_steps(std::move(page_setup)); !r) co_return r;

  if (config_.native_window) {
    asio::post(wiring_.window_worker, [window = config_.native_window, pid = wiring_.browser_pid] {
      try {
        window->attach(pid);
      } catch (const std::exception& e) {
        log_line(std::string("the native window could not attach: ") + e.what());
      }
    });
  }

  // Page calls are served on this strand, and the page is not loaded yet: no command runs before this
  // returns.
  if (auto r = host_.set_up(); !r) co_return fail(std::move(r).error());

  json start = {{"url", kAppStartUrl}};
  auto navigated = co_await step("Page.navigate", std::move(start), session);
  if (!navigated) co_return fail(navigated.error());
  if (const auto error = json_string(*navigated, "errorText"); !error.empty()) {
    co_return fail("the start page did not load: " + error);
  }
  guarding_ = true;
#ifdef KORVEL_TEST_HOOKS
  if (config_.test.on_navigated) {
    TestDriver driver{client_, session};
    config_.test.on_navigated(driver);
  }
#endif
  co_return Expected<void, std::string>{};
}

}  // namespace korvel::shell::chromium
