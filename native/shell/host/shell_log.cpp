/*
 * Writes prefixed lines to standard error, the debug ones only when an environment variable, read
 * once per process, asks for them.
 */
#include "shell/host/shell_log.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace korvel::shell {

void log_line(std::string_view text) {
  std::string line = "korvel shell: ";
  line += text;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

bool debug_enabled() {
  static const bool enabled = [] {
    const char* v = std::getenv("KORVEL_SHELL_DEBUG");
    // Exactly "1" is needed: a value such as "true" leaves debugging off.
    return v && std::strcmp(v, "1") == 0;
  }();
  return enabled;
}

void debug_line(std::string_view text) {
  if (debug_enabled()) log_line(text);
}

void log_task_failure(std::exception_ptr e) {
  if (!e) return;
  try {
    // Rethrown to find out its type, since what() exists only on standard exceptions.
    std::rethrow_exception(e);
  } catch (const std::exception& error) {
    log_line(std::string("a shell task failed: ") + error.what());
  } catch (...) {
    log_line("a shell task failed");
  }
}

}  // namespace korvel::shell
