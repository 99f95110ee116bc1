#pragma once
// The window's state through the DevTools Browser domain: the browser owns its window, and tells and sets
// whether it is minimized, maximized or normal.

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <string>

#include "core/base/expected.hpp"
#include "shell/chromium/devtools_client.hpp"
#include "shell/chromium/page_state.hpp"
#include "shell/host/engine_hooks.hpp"

namespace korvel::shell::chromium {

// The protocol's names of the states; "fullscreen" and any other name the shell does not know are `other`.
WindowState window_state_of(std::string_view name);
std::string_view window_state_name(WindowState state);

class BrowserWindow {
 public:
  BrowserWindow(DevtoolsClient& client, PageState& page) : client_(client), page_(page) {}

  asio::awaitable<Expected<WindowState, std::string>> state();
  asio::awaitable<Expected<void, std::string>> set_state(WindowState state);

 private:
  asio::awaitable<Expected<std::int64_t, std::string>> window_id();

  DevtoolsClient& client_;
  PageState& page_;
};

}  // namespace korvel::shell::chromium
