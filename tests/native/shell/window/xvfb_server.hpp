#pragma once
// A private Xvfb for one test: a display of its own, so tests run in parallel without a desktop.

#include <sys/types.h>

#include <string>

namespace korvel::shell::testing {

class XvfbServer {
 public:
  // Starts `Xvfb -displayfd`, which picks a free display number itself. An empty `display()` with an
  // `error()` means it did not start.
  XvfbServer(int width = 1024, int height = 768);
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;
  ~XvfbServer();

  static bool installed();
  const std::string& display() const { return display_; }
  const std::string& error() const { return error_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string error_;
};

}  // namespace korvel::shell::testing
