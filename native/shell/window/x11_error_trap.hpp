#pragma once
// Xlib's default error handler ends the process. A window that the browser destroys at any moment must not
// take the host with it, so every request on a browser window runs inside a trap that turns X errors into
// values.

#include <mutex>
#include <string>

#include "core/base/expected.hpp"

struct _XDisplay;

namespace korvel::shell {

// Installs a handler that records errors of `display` (errors of other connections go to the previous
// handler) and holds a process-wide lock, since Xlib has only one handler for all. Not reentrant.
class XErrorTrap {
 public:
  XErrorTrap(_XDisplay* display, const char* operation);
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;
  ~XErrorTrap();

  // Waits for the server to process every request sent so far, then reports the first error among them.
  Expected<void, std::string> check();

 private:
  std::unique_lock<std::mutex> lock_;
  _XDisplay* display_;
  const char* operation_;
};

}  // namespace korvel::shell
