/*
 * Carries out the page's window commands and turns each outcome into an answer. window_op() maps a
 * name to an operation, and run() checks the label argument before anything touches the window.
 * Closing is handled in run() itself; the other operations go through perform(), which asks the
 * engine for states and hands a drag to on_window(). Edge resizes come in through resize(), which
 * has no answer to give, and share on_window(), where native window work moves to the worker's
 * executor.
 */
#include "shell/host/window_ops.hpp"

#include <array>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <utility>

#include "core/dispatch/command.hpp"
#include "core/json/parse.hpp"
#include "core/json/read.hpp"
#include "shell/host/main_label.hpp"
#include "shell/host/shell_log.hpp"

namespace korvel::shell {
namespace {

constexpr std::array<std::pair<std::string_view, WindowOp>, 6> kOps = {{
    {"is_maximized", WindowOp::is_maximized},
    {"minimize", WindowOp::minimize},
    {"toggle_maximize", WindowOp::toggle_maximize},
    {"internal_toggle_maximize", WindowOp::internal_toggle_maximize},
    {"close", WindowOp::close},
    {"start_dragging", WindowOp::start_dragging},
}};

constexpr std::string_view kWindowNotFound = "window not found";

// The operations name their window by {label}; only "main" exists. A missing label means the caller's own.
std::optional<Answer> check_label(std::string_view name, std::string_view body) {
  // An empty optional lets the operation go ahead; an answer is the refusal to send. Text that
  // does not parse, or is no object, is refused even though the label may be left out.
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

// The engine hooks are held by reference and must outlive this object and its running coroutines.
WindowOps::WindowOps(EngineHooks& engine, std::shared_ptr<NativeWindow> window,
                     asio::any_io_executor window_worker)
    : engine_(engine), window_(std::move(window)), window_worker_(std::move(window_worker)) {}

// Name and call are taken by value, because the coroutine can suspend and references to the
// caller's variables might not last until it resumes.
asio::awaitable<void> WindowOps::run(WindowOp op, std::string name, Call call) {
  Responder responder = std::move(call.responder);
  if (auto refusal = check_label(name, call.body)) {
    responder.respond(std::move(*refusal));
    co_return;
  }
  if (op == WindowOp::close) {
    // The page does not wait for this answer; it goes out before the window starts to close.
    responder.respond(Answer::json("null"));
    engine_.close();
    co_return;
  }
  responder.respond(co_await perform(op));
}

asio::awaitable<Answer> WindowOps::perform(WindowOp op) {
  switch (op) {
    case WindowOp::is_maximized: {
      auto state = co_await engine_.window_state();
      if (!state) co_return failed("is_maximized", state.error());
      co_return Answer::json(*state == WindowState::maximized ? "true" : "false");
    }
    case WindowOp::minimize: {
      auto done = co_await engine_.set_window_state(WindowState::minimized);
      if (!done) co_return failed("minimize", done.error());
      co_return Answer::json("null");
    }
    case WindowOp::toggle_maximize:
    // Both names do the same, and a failure of either is reported as "toggle_maximize".
    case WindowOp::internal_toggle_maximize: {
      auto state = co_await engine_.window_state();
      if (!state) co_return failed("toggle_maximize", state.error());
      // Only a maximized window goes back to normal; from any other state, minimized included, it
      // becomes maximized.
      const WindowState next =
          *state == WindowState::maximized ? WindowState::normal : WindowState::maximized;
      auto done = co_await engine_.set_window_state(next);
      if (!done) co_return failed("toggle_maximize", done.error());
      co_return Answer::json("null");
    }
    case WindowOp::start_dragging: {
      std::function<void(NativeWindow&)> job = [](NativeWindow& w) { w.start_move(); };
      // Without a native window this returns at once, and the page still gets "null" as its
      // answer.
      co_await on_window(std::move(job));
      co_return Answer::json("null");
    }
    // run() answers a close before it would get here; the case keeps the switch complete.
    case WindowOp::close:
      break;
  }
  co_return Answer::json("null");
}

asio::awaitable<void> WindowOps::resize(std::string edge_name) {
  const auto edge = parse_resize_edge(edge_name);
  // An unknown edge name or a missing native window ends the request before the engine is asked
  // for anything.
  if (!edge || !window_) co_return;
  auto state = co_await engine_.window_state();
  // A state that cannot be read is treated like one that is not normal: the request is dropped.
  if (!state || *state != WindowState::normal) co_return;
  // Built outside the co_await: GCC 12 ends a capturing temporary's life too early inside one.
  std::function<void(NativeWindow&)> job = [e = *edge](NativeWindow& w) { w.start_resize(e); };
  co_await on_window(std::move(job));
}

asio::awaitable<void> WindowOps::on_window(std::function<void(NativeWindow&)> job) {
  if (!window_) co_return;
  // The task shares ownership of the window, which therefore lives until the job is done.
  auto task = [window = window_, job = std::move(job)]() -> asio::awaitable<void> {
    try {
      job(*window);
    } catch (const std::exception& e) {
      // A standard exception ends here as a log line, so the waiting operation carries on as if
      // the job had succeeded.
      log_line(std::string("the native window failed: ") + e.what());
    }
    co_return;
  };
  // The lambda itself is handed over, not the awaitable it returns, so that Asio keeps its
  // captures alive while it runs. The caller is suspended meanwhile and resumes on its own
  // executor.
  co_await asio::co_spawn(window_worker_, std::move(task), asio::use_awaitable);
}

}  // namespace korvel::shell
