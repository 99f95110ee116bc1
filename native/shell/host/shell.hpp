#pragma once
// The web-view shell: the embedded page in one frameless window of the platform's web engine, with every
// request of the page intercepted and every call of it judged here.
//
//   korvel::shell::Shell shell;
//   return shell.run(std::move(config), dispatch, setup);
//
// The Shell object is the HostEvents and HostWindow of the commands (handed to the set-up hook): keep it
// alive while any command task may still use them. Both are safe to call from any thread, also after run()
// ended.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "core/dispatch/host_events.hpp"
#include "core/dispatch/host_window.hpp"
#include "shell/host/shell_config.hpp"
#include "shell/host/web_engine.hpp"

namespace korvel::shell {

class PageHost;
class StrandGate;

// The exit status of run().
inline constexpr int kExitClosed = 0;          // the window was closed
inline constexpr int kExitAlreadyRunning = 0;  // another instance owns the profile; this one leaves quietly
inline constexpr int kExitEngineFailed = 1;    // the engine ended on its own, abnormally
inline constexpr int kExitStartFailed = 101;   // the engine could not be started or set up

class Shell final : public HostEvents, public HostWindow {
 public:
  // The default is the platform's engine: make_web_engine() is defined by the backend that the platform's
  // CMake file builds the shell with.
  explicit Shell(std::unique_ptr<WebEngine> engine = make_web_engine());
  ~Shell() override;
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // Makes the data folder owner only, starts the engine, runs `setup` just before the page is loaded, and
  // serves the page until the engine has gone. Failures to start are written to the standard error stream as
  // "Could not start <product>: <reason>".
  int run(ShellConfig config, Dispatch dispatch, SetupHook setup);

  // Closes the window (and so ends run()); safe from any thread, a no-op when nothing runs.
  void request_close();

  void emit(std::string_view event, std::string_view json_payload) override;
  bool main_exists() override { return main_exists_.load(); }

 private:
  void connect(std::shared_ptr<StrandGate> gate, PageHost* page);

  std::unique_ptr<WebEngine> engine_;
  std::mutex mutex_;
  std::shared_ptr<StrandGate> gate_;
  PageHost* page_ = nullptr;
  std::atomic<bool> main_exists_{false};
  std::atomic<bool> running_{false};
};

}  // namespace korvel::shell
