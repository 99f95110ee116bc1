#pragma once
// Diagnostics of the shell on the standard error stream. The program is a windowed one, so these lines serve
// diagnosis only; the detailed ones appear only with KORVEL_SHELL_DEBUG=1 in the environment.

#include <exception>
#include <string_view>

namespace korvel::shell {

void log_line(std::string_view text);
bool debug_enabled();
void debug_line(std::string_view text);
// The completion of a detached task of the shell: an exception it ended with is logged, never rethrown.
void log_task_failure(std::exception_ptr e);

}  // namespace korvel::shell
