#pragma once
// What the host asks of the running web engine beyond serving requests: a script in the page, the window's
// state, and the end of the run. The engine backend implements these; every member runs on the engine's
// strand, and the awaitables complete there.

#include <boost/asio/awaitable.hpp>
#include <string>

#include "core/base/expected.hpp"

namespace korvel::shell {

enum class WindowState {
  normal,
  minimized,
  maximized,
  other,  // full screen, or a state the engine names that the shell does not know
};

class EngineHooks {
 public:
  virtual ~EngineHooks() = default;

  // Runs `script` in the top document of the window, under the page's own content policy; dropped while
  // there is no page.
  virtual void run_script(std::string script) = 0;
  // Failures are texts for the answer of the window operation that asked.
  virtual boost::asio::awaitable<Expected<WindowState, std::string>> window_state() = 0;
  virtual boost::asio::awaitable<Expected<void, std::string>> set_window_state(WindowState state) = 0;
  // Closes the window, and with it ends the run.
  virtual void close() = 0;
};

}  // namespace korvel::shell
