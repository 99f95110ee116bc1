#pragma once
// Debian's Chromium as the shell's web engine: its profile in the data folder, its process with the private
// DevTools pipe, and one BrowserSession on the pipe's strand for the run.

#include "shell/host/web_engine.hpp"

namespace korvel::shell::chromium {

class ChromiumEngine final : public WebEngine {
 public:
  // Locks the profile, lays the preferences over it, spawns the browser, serves the page until the browser
  // has gone, and reaps it.
  Expected<EngineEnd, std::string> run(EngineRun run) override;
};

}  // namespace korvel::shell::chromium
