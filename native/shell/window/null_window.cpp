// The window backend of a platform without one of its own.

#include "shell/window/null_window.hpp"

namespace korvel::shell {

std::shared_ptr<NativeWindow> make_native_window(NativeWindowSettings) {
  return std::make_shared<NullWindow>();
}

}  // namespace korvel::shell
