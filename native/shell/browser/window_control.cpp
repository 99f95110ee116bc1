/*
 * Carries out the window operations that the page asks for: run() answers a command, and resize()
 * serves an edge drag. Reading or setting the window state goes through DevTools calls, which
 * first need the window id, cached in the shared PageState. Moves and resizes become jobs for the
 * native frame, run on its own worker while the coroutine waits. Errors travel as text and become
 * failure answers, except in resize(), which has no call to answer and gives up silently.
 */
#include "shell/browser/window_control.hpp"

#include <array>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <utility>

#include "core/dispatch/command.hpp"
#include "core/json/parse.hpp"
#include "core/json/read.hpp"
#include "shell/browser/json_fields.hpp"
#include "shell/browser/shell_log.hpp"

namespace korvel::shell {
namespace {

// Keep the count equal to the number of rows: a larger one would add rows with an empty name, and
// an empty name would then match the first WindowOp.
constexpr std::array<std::pair<std::string_view, WindowOp>, 6> kOps = {{
    {"is_maximized", WindowOp::is_maximized},
    {"minimize", WindowOp::minimize},
    {"toggle_maximize", WindowOp::toggle_maximize},
    {"internal_toggle_maximize", WindowOp::internal_toggle_maximize},
    {"close", WindowOp::close},
    {"start_dragging", WindowOp::start_dragging},
}};

// The spelling must match what the page script's edgeAt() builds, vertical letter first: "ne", not
// "en".
constexpr std::array<std::pair<std::string_view, ResizeEdge>, 8> kEdges = {{
    {"n", ResizeEdge::north},
    {"ne", ResizeEdge::north_east},
    {"e", ResizeEdge::east},
    {"se", ResizeEdge::south_east},
    {"s", ResizeEdge::south},
    {"sw", ResizeEdge::south_west},
    {"w", ResizeEdge::west},
    {"nw", ResizeEdge::north_west},
}};

// These three are compared with, or sent as, the browser's windowState, so their spelling is the
// protocol's.
constexpr std::string_view kMaximized = "maximized";
constexpr std::string_view kMinimized = "minimized";
constexpr std::string_view kNormal = "normal";
constexpr std::string_view kWindowNotFound = "window not found";

// The operations name their window by {label}; only "main" exists. A missing label means the caller's own.
std::optional<Answer> check_label(std::string_view name, std::string_view body) {
  // No value means the call may proceed. The body must be a JSON object even if it names no label:
  // {} passes, [] is refused, {"label": 7} fails as a wrong type, and a string other than
  // kMainLabel gives "window not found".
  auto args = ::korvel::json::parse_canonical(body);
  if (!args) return Answer::failure(invalid_args_text(name, "", args.error()));
  if (!args->is_object())
    return Answer::failure(invalid_args_text(name, "", ::korvel::json::describe(*args)));
  const ::korvel::json::Value* label = args->find("label");
  if (!label || label->is_null()) return std::nullopt;
  if (!label->is_string()) {
    return Answer::failure(
        invalid_args_text(name, "label", ::korvel::json::invalid_type(*label, "a string").error));
  }
  if (label->as_string() != kMainLabel) return Answer::failure(std::string(kWindowNotFound));
  return std::nullopt;
}

Answer failed(std::string_view what, const std::string& why) {
  return Answer::failure(std::string(what) + ": " + why);
}

}  // namespace

std::optional<WindowOp> window_op(std::string_view name) {
  for (const auto& [n, op] : kOps) {
    if (n == name) return op;
  }
  return std::nullopt;
}

std::optional<ResizeEdge> resize_edge(std::string_view name) {
  for (const auto& [n, edge] : kEdges) {
    if (n == name) return edge;
  }
  return std::nullopt;
}

WindowControl::WindowControl(DevtoolsClient& client, PageState& page, std::shared_ptr<NativeFrame> frame,
                             asio::any_io_executor frame_worker, std::function<void()> close_browser)
    : client_(client),
      page_(page),
      frame_(std::move(frame)),
      frame_worker_(std::move(frame_worker)),
      close_browser_(std::move(close_browser)) {}

asio::awaitable<void> WindowControl::run(WindowOp op, std::string name, Call call) {
  // Only the responder is moved out; call.body is still read below. The name and the call are
  // taken by value, so they live in the coroutine frame across suspensions.
  Responder responder = std::move(call.responder);
  if (auto refusal = check_label(name, call.body)) {
    responder.respond(std::move(*refusal));
    co_return;
  }
  if (op == WindowOp::close) {
    // The page does not wait for this answer; it goes out before the browser starts to close.
    responder.respond(Answer::json("null"));
    close_browser_();
    co_return;
  }
  responder.respond(co_await perform(op));
}

asio::awaitable<Answer> WindowControl::perform(WindowOp op) {
  switch (op) {
    case WindowOp::is_maximized: {
      auto state = co_await window_state();
      if (!state) co_return failed("is_maximized", state.error());
      co_return Answer::json(*state == kMaximized ? "true" : "false");
    }
    case WindowOp::minimize: {
      auto done = co_await set_state(kMinimized);
      if (!done) co_return failed("minimize", done.error());
      co_return Answer::json("null");
    }
    case WindowOp::toggle_maximize:
    // Both names share this path, and their failures both read "toggle_maximize".
    case WindowOp::internal_toggle_maximize: {
      auto state = co_await window_state();
      if (!state) co_return failed("toggle_maximize", state.error());
      // Any state but maximized leads to maximized, so a minimized window is maximized, not
      // restored to normal.
      auto done = co_await set_state(*state == kMaximized ? kNormal : kMaximized);
      if (!done) co_return failed("toggle_maximize", done.error());
      co_return Answer::json("null");
    }
    case WindowOp::start_dragging: {
      std::function<void(NativeFrame&)> job = [](NativeFrame& f) { f.start_move(); };
      // Waits until the job has run. The answer is null even without a frame or when the job
      // threw, because on_frame() reports neither.
      co_await on_frame(std::move(job));
      co_return Answer::json("null");
    }
    // run() handles close before it gets here; the case keeps the switch complete.
    case WindowOp::close:
      break;
  }
  co_return Answer::json("null");
}

asio::awaitable<void> WindowControl::resize(std::string direction) {
  const auto edge = resize_edge(direction);
  // The cheap checks come first, so an unknown direction or a missing frame costs no browser call.
  if (!edge || !frame_) co_return;
  auto state = co_await window_state();
  // A failed query counts like a state other than normal: no resize starts.
  if (!state || *state != kNormal) co_return;
  // Built outside the co_await: GCC 12 ends a capturing temporary's life too early inside one.
  std::function<void(NativeFrame&)> job = [e = *edge](NativeFrame& f) { f.start_resize(e); };
  co_await on_frame(std::move(job));
}

asio::awaitable<Expected<std::int64_t, std::string>> WindowControl::window_id() {
  // Only a successful lookup is stored, so after a failure the next call asks the browser again.
  if (page_.window_id) co_return *page_.window_id;
  if (page_.target_id.empty()) co_return fail(std::string("the window does not exist"));
  // Parameters are built outside co_await: GCC 12 miscompiles braced JSON inside it.
  json params = {{"targetId", page_.target_id}};
  auto r = co_await client_.call("Browser.getWindowForTarget", std::move(params));
  if (!r) co_return fail(std::move(r.error().message));
  const auto id = json_int(*r, "windowId");
  if (!id) co_return fail(std::string("the browser named no window"));
  page_.window_id = *id;
  co_return *id;
}

asio::awaitable<Expected<std::string, std::string>> WindowControl::window_state() {
  auto id = co_await window_id();
  if (!id) co_return fail(std::move(id).error());
  json params = {{"windowId", *id}};
  auto r = co_await client_.call("Browser.getWindowBounds", std::move(params));
  if (!r) co_return fail(std::move(r.error().message));
  const auto* bounds = json_member(*r, "bounds");
  std::string state = bounds ? json_string(*bounds, "windowState") : std::string();
  // Missing bounds and a missing state end in the same error, so callers never compare against an
  // empty state.
  if (state.empty()) co_return fail(std::string("the browser gave no window state"));
  co_return state;
}

// The coroutine keeps only the view, not the text, so the text must outlive the awaits; the
// callers here pass constants.
asio::awaitable<Expected<void, std::string>> WindowControl::set_state(std::string_view state) {
  auto id = co_await window_id();
  if (!id) co_return fail(std::move(id).error());
  // A state and a size in one call are refused, so the state travels alone.
  json params = {{"windowId", *id}, {"bounds", {{"windowState", state}}}};
  auto r = co_await client_.call("Browser.setWindowBounds", std::move(params));
  if (!r) co_return fail(std::move(r.error().message));
  co_return Expected<void, std::string>{};
}

asio::awaitable<void> WindowControl::on_frame(std::function<void(NativeFrame&)> job) {
  if (!frame_) co_return;
  // The task holds its own reference to the frame, which keeps it alive until the job ends. An
  // exception is logged on the worker and goes no further, so the waiting coroutine continues
  // normally.
  auto task = [frame = frame_, job = std::move(job)]() -> asio::awaitable<void> {
    try {
      job(*frame);
    } catch (const std::exception& e) {
      log_line(std::string("the native frame failed: ") + e.what());
    }
    co_return;
  };
  // The job runs on the worker's executor, while the awaiting coroutine resumes on its own, so
  // client_ and page_ are not touched from the worker.
  co_await asio::co_spawn(frame_worker_, std::move(task), asio::use_awaitable);
}

}  // namespace korvel::shell
