#pragma once
// What background tasks may ask about the window without holding on to it.

namespace korvel {

class HostWindow {
 public:
  virtual ~HostWindow() = default;

  // Whether the window "main" still exists; false once it has been closed. Callable from any thread.
  virtual bool main_exists() = 0;
};

}  // namespace korvel
