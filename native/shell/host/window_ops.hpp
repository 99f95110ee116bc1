#pragma once
// The window operations granted to the page ("plugin:window|..."), and the shim's edge resize. States go
// through the engine, which owns the window; moves and resizes through the native window, which the window
// manager must perform while the mouse button is held.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/dispatch/call.hpp"
#include "shell/host/engine_hooks.hpp"
#include "shell/window/native_window.hpp"

namespace korvel::shell {

namespace asio = boost::asio;

enum class WindowOp {
  is_maximized,
  minimize,
  toggle_maximize,
  internal_toggle_maximize,
  close,
  start_dragging
};

// The operation named by the part of the key after "plugin:window|"; none for an operation not granted.
std::optional<WindowOp> window_op(std::string_view name);

class WindowOps {
 public:
  // `window` may be null (headless); it is driven on `window_worker` only.
  WindowOps(EngineHooks& engine, std::shared_ptr<NativeWindow> window, asio::any_io_executor window_worker);

  // Runs on the engine's strand; answers the call exactly once.
  asio::awaitable<void> run(WindowOp op, std::string name, Call call);
  // The shim's resize request, by the edge's name; ignored unless the window is in its normal state.
  asio::awaitable<void> resize(std::string edge_name);

 private:
  asio::awaitable<void> on_window(std::function<void(NativeWindow&)> job);
  asio::awaitable<Answer> perform(WindowOp op);

  EngineHooks& engine_;
  std::shared_ptr<NativeWindow> window_;
  asio::any_io_executor window_worker_;
};

}  // namespace korvel::shell
