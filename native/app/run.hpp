#pragma once
// The process's start: the application context on a thread with a large stack, the launch plan, then the
// shell with the set-up hook and the dispatcher, until the window is closed.

#include <chrono>

namespace korvel::app {

// Every failure to start ends the process with this status.
inline constexpr int kExitStartFailed = 101;

// How long a closed window waits for page calls still in flight (a sign-out's credential step among them).
inline constexpr std::chrono::seconds kShutdownGrace{5};

// Does not return: the process ends with the shell's exit status, or kExitStartFailed.
[[noreturn]] void run();

}  // namespace korvel::app
