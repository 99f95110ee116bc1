#pragma once
// The web engine behind the shell. A backend folder beside host/ implements it (chromium/) and defines
// make_web_engine(); the platform's CMake file (native/platform/) picks the folder.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "core/base/expected.hpp"
#include "shell/host/shell_config.hpp"
#include "shell/host/strand_gate.hpp"

namespace korvel::shell {

class PageHost;

// What one run of the engine is handed.
struct EngineRun {
  const ShellConfig& config;
  Dispatch dispatch;
  SetupHook setup;
  ShellServices services;  // what the set-up hook gets
  std::atomic<bool>& main_exists;
  // Called with the run's page host once it exists and with (nullptr, nullptr) before it goes: the shell
  // reaches it through the gate only, and so only on the engine's strand.
  std::function<void(std::shared_ptr<StrandGate> gate, PageHost* page)> connect;
};

enum class EngineEnd {
  closed,           // the window was closed
  already_running,  // another instance owns the engine's profile; nothing was started
  crashed,          // the engine ended on its own, abnormally
};

class WebEngine {
 public:
  virtual ~WebEngine() = default;

  // Starts the engine on the page and serves it until the engine has gone. The failure: why the page could
  // not be brought up, or kept up; the shell reports it as a failed start. The data folder exists, owner
  // only, and the configuration is complete.
  virtual Expected<EngineEnd, std::string> run(EngineRun run) = 0;
};

std::unique_ptr<WebEngine> make_web_engine();

}  // namespace korvel::shell
