#include "shell/chromium/browser_session.hpp"

#include <boost/asio/co_spawn.hpp>
#include <utility>

#include "shell/chromium/fulfill_params.hpp"
#include "shell/chromium/json_fields.hpp"
#include "shell/chromium/paused_request.hpp"
#include "shell/chromium/post_data_filter.hpp"
#include "shell/chromium/shim_call.hpp"
#include "shell/host/local_page.hpp"
#include "shell/host/origins.hpp"
#include "shell/host/page_shim.hpp"
#include "shell/host/request_route.hpp"
#include "shell/host/shell_log.hpp"

namespace korvel::shell::chromium {
namespace {

constexpr auto kStartTimeout = std::chrono::seconds(30);
constexpr auto kCloseTimeout = std::chrono::seconds(5);
// A start page that cannot commit would otherwise be re-requested for ever.
constexpr int kMaxGuardReturns = 3;
// A renderer that crashes this often in this time would crash again on every reload: the start has failed.
constexpr std::size_t kMaxCrashes = 3;
constexpr auto kCrashWindow = std::chrono::seconds(60);

// The network report of a call comes before the call's pause or within moments of it; only a call that no
// frame sent (a dedicated worker's) waits this long, to be refused.
constexpr auto kCallerPatience = std::chrono::seconds(2);

// Below this a request body is not worth a scan for its lossy copy.
constexpr std::size_t kLargeMessage = 64 * 1024;

}  // namespace

BrowserSession::BrowserSession(Wiring wiring, EngineRun& run)
    : wiring_(std::move(wiring)),
      config_(run.config),
      main_exists_(run.main_exists),
      client_(wiring_.strand, wiring_.pipe),
      host_(run, *this, wiring_.strand, wiring_.window_worker),
      callers_(wiring_.strand, kCallerPatience),
      window_(client_, page_),
      start_deadline_(wiring_.strand),
      close_deadline_(wiring_.strand) {}

void BrowserSession::start() {
  // The entries first: the lossy copy stands before them, and cutting it first would move all of them.
  client_.set_message_filter(kLargeMessage, [this](std::string& message) {
    cut_entries_ = cut_post_data_entries(message);
    drop_lossy_post_data(message);
  });
  subscribe_browser_events();
  client_.start([this](const std::string& reason) { on_pipe_closed(reason); });
  start_deadline_.expires_after(kStartTimeout);
  start_deadline_.async_wait([this](boost::system::error_code ec) {
    if (ec || started_) return;
    start_failure_ = "the browser did not come up within " + std::to_string(kStartTimeout.count()) + " s";
    client_.close();
  });
  asio::co_spawn(wiring_.strand, start_sequence(),
                 [this](std::exception_ptr e, Expected<void, std::string> r) {
                   start_deadline_.cancel();
                   if (e) {
                     log_task_failure(e);
                     r = fail(std::string("the start sequence failed"));
                   }
                   if (r) {
                     started_ = true;
                     return;
                   }
                   if (!start_failure_) start_failure_ = r.error();
                   close();
                 });
}

void BrowserSession::subscribe_browser_events() {
  // Bound to the browser session (""): Fetch and auto-attach were enabled there.
  client_.on("Fetch.requestPaused", "", [this](CdpEvent& e) { on_request_paused(e); });
  client_.on("Target.attachedToTarget", "", [this](CdpEvent& e) { on_attached(e); });
  // Without target discovery the browser reports a closed window only as its sessions detaching.
  client_.on("Target.detachedFromTarget", "", [this](CdpEvent& e) { on_target_gone(e); });
  client_.on("Target.targetDestroyed", "", [this](CdpEvent& e) { on_target_gone(e); });
}

void BrowserSession::subscribe_page_events() {
  client_.on("Page.frameNavigated", page_.session_id, [this](CdpEvent& e) { on_frame_navigated(e); });
  client_.on("Runtime.bindingCalled", page_.session_id, [this](CdpEvent& e) { on_binding_called(e); });
  client_.on("Runtime.executionContextCreated", page_.session_id,
             [this](CdpEvent& e) { main_world_.on_created(e.params, page_.target_id); });
  client_.on("Runtime.executionContextDestroyed", page_.session_id,
             [this](CdpEvent& e) { main_world_.on_destroyed(e.params); });
  client_.on("Runtime.executionContextsCleared", page_.session_id,
             [this](CdpEvent&) { main_world_.on_cleared(); });
  client_.on("Network.requestWillBeSent", page_.session_id, [this](CdpEvent& e) {
    if (auto report = call_report(e.params))
      callers_.reported(std::move(report->first), std::move(report->second));
  });
  client_.on("Inspector.targetCrashed", page_.session_id, [this](CdpEvent&) { on_page_crashed(); });
  client_.on("Page.loadEventFired", page_.session_id, [this](CdpEvent&) { on_page_loaded(); });
}

void BrowserSession::on_request_paused(CdpEvent& event) {
  // Cut out of this very message, if at all: the filter ran just before it was parsed.
  std::vector<std::string> cut = std::exchange(cut_entries_, {});
  const json& p = event.params;
  const std::string request_id = json_string(p, "requestId");
  if (request_id.empty()) return;
  const json* request = json_member(p, "request");
  if (!request || !request->is_object()) {
    client_.send("Fetch.failRequest", {{"requestId", request_id}, {"errorReason", "Aborted"}});
    return;
  }
  const Route route = route_request(json_string(*request, "url"), json_string(*request, "method"),
                                    request_kind(json_string(p, "resourceType")), config_.remote_host);
  switch (route.kind) {
    case RouteKind::asset:
      serve_file(request_id, route.url, route.document);
      return;
    case RouteKind::ipc_preflight:
      client_.send_text("Fetch.fulfillRequest", fulfill_params(request_id, ipc_preflight_answer()));
      return;
    case RouteKind::ipc_call: {
      // Kept whole until the call is judged: its body is in it.
      auto paused = std::make_shared<PausedCall>(std::move(event.params), std::move(cut));
      callers_.when_reported(
          json_string(paused->params, "networkId"),
          [this, paused, url = route.url](const RequestSender* sender) { serve_call(*paused, sender, url); });
      return;
    }
    case RouteKind::remote:
      client_.send("Fetch.continueRequest", {{"requestId", request_id}});
      return;
    case RouteKind::refuse:
      break;
  }
  client_.send("Fetch.failRequest", {{"requestId", request_id}, {"errorReason", "Aborted"}});
}

void BrowserSession::serve_file(const std::string& request_id, const UrlParts& url, bool as_document) {
  const auto answer = host_.serve_file(url, as_document);
  if (!answer) {
    client_.send("Fetch.failRequest", {{"requestId", request_id}, {"errorReason", "Aborted"}});
    return;
  }
  client_.send_text("Fetch.fulfillRequest", fulfill_params(request_id, *answer));
}

void BrowserSession::serve_call(const PausedCall& paused_call, const RequestSender* sender,
                                const UrlParts& url) {
  const json& paused = paused_call.params;
  const json& request = *json_member(paused, "request");
  PageCall call;
  call.path = url.path;
  if (const json* h = json_member(request, "headers")) call.headers = lowercase_headers(*h);
  call.main_frame_id = page_.target_id;
  if (sender) call.sender = *sender;
  // Read only if the call passes the tables, and before serve_call returns, while `paused` is still there.
  call.read_body = [&request, &cut = paused_call.cut] { return read_request_body(request, cut); };
  call.reply = reply_to(json_string(paused, "requestId"));
  host_.serve_call(std::move(call));
}

// The caller is named as for a request: the top frame's page world is the top frame with the document it
// shows, and every other context (a frame's, which has the binding too) is no frame of the window.
void BrowserSession::serve_shim_call(const json& params) {
  auto shim_call = parse_shim_call(json_string(params, "payload"));
  if (!shim_call) {
    debug_line("ignored a shim call without a well-formed payload");
    return;
  }
  const auto context = json_int(params, "executionContextId");
  if (!context) return;
  const bool main = main_world_.sent(params);
  PageCall call;
  call.path = shim_call_path(shim_call->command);
  call.headers.push_back({"content-type", "application/json"});
  if (main) call.headers.push_back({"origin", main_world_.origin()});
  call.main_frame_id = page_.target_id;
  call.sender = RequestSender{main ? page_.target_id : std::string(), main ? page_.frame_url : std::string()};
  call.read_body = [body = std::move(shim_call->body)]() mutable -> Expected<std::string, std::string> {
    return std::move(body);
  };
  call.reply = settle_in(*context, shim_call->id);
  host_.serve_call(std::move(call));
}

// Settled in the context that called: a document that has gone takes its calls with it.
std::function<void(PageAnswer)> BrowserSession::settle_in(std::int64_t context, std::uint64_t id) {
  return [gate = wiring_.gate, this, context, id](PageAnswer answer) {
    std::string params = "{\"expression\":";
    params += json(settle_expression(id, answer)).dump(-1, ' ', false, json::error_handler_t::replace);
    params += ",\"contextId\":" + std::to_string(context) + ",\"allowUnsafeEvalBlockedByCSP\":false}";
    gate->post([this, params = std::move(params)]() mutable {
      if (!page_.session_id.empty())
        client_.send_text("Runtime.evaluate", std::move(params), page_.session_id);
    });
  };
}

// Answers may come from any command thread: the answer is encoded there, and only the sending is marshalled
// onto the strand. After the run has ended the gate is closed and a late answer is dropped.
std::function<void(PageAnswer)> BrowserSession::reply_to(std::string request_id) {
  return [gate = wiring_.gate, this, request_id = std::move(request_id)](PageAnswer answer) {
    std::string params = fulfill_params(request_id, answer);
    gate->post([this, params = std::move(params)]() mutable {
      client_.send_text("Fetch.fulfillRequest", std::move(params));
    });
  };
}

void BrowserSession::run_script(std::string script) {
  if (page_.session_id.empty()) return;
  // DevTools lets eval run during an evaluation by default; the page's listeners called from here must stay
  // under the page's policy like all its other code.
  client_.send("Runtime.evaluate",
               {{"expression", std::move(script)}, {"allowUnsafeEvalBlockedByCSP", false}}, page_.session_id);
}

asio::awaitable<Expected<WindowState, std::string>> BrowserSession::window_state() {
  return window_.state();
}

asio::awaitable<Expected<void, std::string>> BrowserSession::set_window_state(WindowState state) {
  return window_.set_state(state);
}

void BrowserSession::on_attached(CdpEvent& event) {
  const json& p = event.params;
  if (!json_bool(p, "waitingForDebugger"))
    return;  // there before we asked: the page itself, or browser parts
  const std::string session = json_string(p, "sessionId");
  const json* info = json_member(p, "targetInfo");
  const std::string type = info ? json_string(*info, "type") : std::string();
  const std::string target = info ? json_string(*info, "targetId") : std::string();
  // Resumed in the same turn: an opener waiting in window.open would otherwise hang.
  client_.send("Runtime.runIfWaitingForDebugger", json::object(), session);
  if (type == "page" && target != page_.target_id) {
    debug_line("closing a new window");
    client_.send("Target.closeTarget", {{"targetId", target}});
  } else {
    client_.send("Target.detachFromTarget", {{"sessionId", session}});
  }
}

void BrowserSession::on_target_gone(CdpEvent& event) {
  if (page_.target_id.empty() || json_string(event.params, "targetId") != page_.target_id) return;
  main_exists_.store(false);
  // Closing the window ends the program; a browser without a window would linger otherwise (headless).
  close();
}

void BrowserSession::on_frame_navigated(CdpEvent& event) {
  const json* frame = json_member(event.params, "frame");
  if (!frame || json_member(*frame, "parentId")) return;
  page_.frame_url = json_string(*frame, "url");
  host_.new_document();
  if (is_local_page(page_.frame_url)) {
    guard_returns_ = 0;
    return;
  }
  if (!guarding_) return;
  if (guard_returns_ >= kMaxGuardReturns) {
    log_line("the window left the app and the start page does not come back");
    return;
  }
  ++guard_returns_;
  client_.send("Page.navigate", {{"url", kAppStartUrl}}, page_.session_id);
}

// The page is the whole application: with no history, neither a key, a mouse button nor a gesture can take
// the window back to the start page (and reload the application from there). Not at frameNavigated: that
// comes from the renderer before the browser has committed the entry, and would leave the start page in.
void BrowserSession::on_page_loaded() {
  if (is_local_page(page_.frame_url))
    client_.send("Page.resetNavigationHistory", json::object(), page_.session_id);
}

void BrowserSession::on_page_crashed() {
  if (closing_) return;
  const auto now = std::chrono::steady_clock::now();
  while (!crashes_.empty() && now - crashes_.front() > kCrashWindow)
    crashes_.pop_front();
  crashes_.push_back(now);
  if (crashes_.size() >= kMaxCrashes) {
    start_failure_ = "the page crashed " + std::to_string(crashes_.size()) + " times within " +
                     std::to_string(kCrashWindow.count()) + " s";
    log_line(*start_failure_);
    close();
    return;
  }
  log_line("the page crashed; loading it again");
  host_.new_document();
  client_.send("Page.navigate", {{"url", kAppStartUrl}}, page_.session_id);
}

void BrowserSession::on_binding_called(CdpEvent& event) {
  const std::string name = json_string(event.params, "name");
  if (name == kCallBinding) {
    serve_shim_call(event.params);
    return;
  }
  if (name != kResizeBinding) return;
  // As for a call: only the top frame's own document, and only an app page.
  if (!main_world_.sent(event.params) || !is_local_page(page_.frame_url)) {
    debug_line("ignored a resize that the window's app page did not ask for");
    return;
  }
  host_.resize_requested(json_string(event.params, "payload"));
}

void BrowserSession::close() {
  if (closing_ || !client_.is_open()) return;
  closing_ = true;
  client_.send("Browser.close", json::object());
  close_deadline_.expires_after(kCloseTimeout);
  close_deadline_.async_wait([this](boost::system::error_code ec) {
    if (!ec) client_.close();
  });
}

void BrowserSession::on_pipe_closed(const std::string& reason) {
  debug_line("the DevTools pipe ended: " + reason);
  main_exists_.store(false);
  start_deadline_.cancel();
  close_deadline_.cancel();
  callers_.abandon();
}

}  // namespace korvel::shell::chromium
