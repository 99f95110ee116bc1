#pragma once
// The window operations granted to the page ("plugin:window|..."), and the shim's edge resize. States go
// through the DevTools Browser domain; moves and resizes through the native frame, which the window manager
// must perform while the mouse button is held.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/expected.hpp"
#include "core/dispatch/call.hpp"
#include "shell/browser/devtools_client.hpp"
#include "shell/browser/native_frame.hpp"
#include "shell/browser/page_state.hpp"

namespace korvel::shell {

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
// The shim's direction names ("n", "ne", ... "nw").
std::optional<ResizeEdge> resize_edge(std::string_view name);

class WindowControl {
 public:
  // `frame` may be null (headless). `close_browser` ends the browser and with it the process.
  WindowControl(DevtoolsClient& client, PageState& page, std::shared_ptr<NativeFrame> frame,
                asio::any_io_executor frame_worker, std::function<void()> close_browser);

  // Runs on the DevTools strand; answers the call exactly once.
  asio::awaitable<void> run(WindowOp op, std::string name, Call call);
  // The shim's resize request; ignored unless the window is in its normal state.
  asio::awaitable<void> resize(std::string direction);

 private:
  asio::awaitable<Expected<std::int64_t, std::string>> window_id();
  asio::awaitable<Expected<std::string, std::string>> window_state();
  asio::awaitable<Expected<void, std::string>> set_state(std::string_view state);
  asio::awaitable<void> on_frame(std::function<void(NativeFrame&)> job);
  asio::awaitable<Answer> perform(WindowOp op);

  DevtoolsClient& client_;
  PageState& page_;
  std::shared_ptr<NativeFrame> frame_;
  asio::any_io_executor frame_worker_;
  std::function<void()> close_browser_;
};

}  // namespace korvel::shell
