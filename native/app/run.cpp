#include "app/run.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "app/app_context.hpp"
#include "app/config/identity.hpp"
#include "app/launch_plan.hpp"
#include "app/setup_app.hpp"
#include "app/stack_thread.hpp"
#include "shell/host/shell.hpp"

namespace korvel::app {
namespace {

static_assert(kExitStartFailed == shell::kExitStartFailed,
              "the shell ends a failed start with the same status");

using BuiltContext = Expected<AppContext, std::string>;

[[noreturn]] void end_process(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  // No destructor runs: a command task or the keepalive that is still waiting for the network must not
  // resume into a session that is being torn down. The page calls have been waited for already.
  std::_Exit(status);
}

[[noreturn]] void start_failed(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  end_process(kExitStartFailed);
}

BuiltContext build_context_guarded() {
  try {
    return build_app_context(shell::embedded_assets());
  } catch (const std::exception& e) {
    return fail(std::string(e.what()));
  } catch (...) {
    return fail(std::string("an unknown exception"));
  }
}

}  // namespace

void run() {
  std::optional<BuiltContext> built;
  auto started = run_with_stack(kContextStackBytes, [&built] { built = build_context_guarded(); });
  if (!started) {
    start_failed("failed to start the thread with an 8 MiB stack that builds the application context: " +
                 started.error());
  }
  if (!*built) start_failed("the generated application context failed during creation: " + built->error());
  AppContext context = std::move(**built);
  remove_main_decorations(context.config);
  const WindowConfig* main = main_window(context.config);
  if (!main) start_failed("the generated application context has no window \"main\"");

  // The shell creates the window as the configuration, now frameless, describes it.
  auto plan = plan_launch(process_environment(), *main);
  if (!plan) start_failed("Could not start " + std::string(kProductName) + ": " + plan.error());

  // Both live until the process ends (end_process never returns): the keepalive and every command task hold
  // on to them.
  shell::Shell shell;
  AppState app;
  SetupPlan setup = std::move(plan->setup);
  const int status = shell.run(
      std::move(plan->shell), [&app](Call& call) { return dispatch_call(app, call); },
      [&app, &setup](shell::ShellServices& services) { return setup_app(app, services, std::move(setup)); });
  app.calls.wait_idle(kShutdownGrace);
  end_process(status);
}

}  // namespace korvel::app
