/*
 * Carries one browser run from the profile lock to the reaped process and turns its outcome into
 * an EngineEnd or an error text. The profile, executable and environment are prepared first, then
 * the browser is spawned and its pipe ends pass to a BrowserSession. The calling thread itself
 * runs the session's event loop and stays blocked until that loop has no work left. Only then is
 * the process waited for and its exit judged.
 */
#include "shell/chromium/chromium_engine.hpp"

#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <cstdlib>

#include "shell/chromium/browser_args.hpp"
#include "shell/chromium/browser_profile.hpp"
#include "shell/chromium/browser_session.hpp"
#include "shell/chromium/chromium_process.hpp"
#include "shell/host/colour.hpp"
#include "shell/host/shell_log.hpp"

#ifdef KORVEL_TEST_HOOKS
#include "shell/chromium/test_trust.hpp"
#endif

namespace korvel::shell {

std::unique_ptr<WebEngine> make_web_engine() {
  return std::make_unique<chromium::ChromiumEngine>();
}

}  // namespace korvel::shell

namespace korvel::shell::chromium {
namespace {

constexpr std::string_view kProfileFolder = "webview";
// The browser leaves within about 1.5 s of losing its pipe; more than that and it is stuck.
constexpr auto kExitGrace = std::chrono::seconds(4);

BrowserLaunch launch_for(const ShellConfig& config, const std::filesystem::path& profile,
                         std::optional<WindowOrigin> origin) {
  BrowserLaunch launch;
  launch.profile_dir = profile;
  launch.product_name = config.product_name;
  launch.width = config.window.width;
  launch.height = config.window.height;
  launch.origin = origin;
  launch.background = config.window.background;
  launch.wm_class = config.window.app_id;
  launch.extensions = config.web_view.extensions;
  launch.remote_host = config.remote_host;
  launch.as_root = ::geteuid() == 0;
  launch.small_shm = shared_memory_is_small();
  const char* display = std::getenv("DISPLAY");
  // A DISPLAY that is set but empty counts as no X11 display.
  launch.x11_display = display && *display;
#ifdef KORVEL_TEST_HOOKS
  launch.test = config.test;
#endif
  return launch;
}

}  // namespace

Expected<EngineEnd, std::string> ChromiumEngine::run(EngineRun run) {
  const ShellConfig& config = run.config;
  const auto profile = config.data_dir / kProfileFolder;
  // Before anything is spawned: a second browser on this profile would join the first one's window, which is
  // guarded by the first host only.
  auto lock = ProfileLock::acquire(profile);
  // The lock object is declared before `process`, so it is destroyed after it: the destructor of
  // `process` reaps a browser still running, also on an early return, before the lock goes.
  if (!lock) {
    if (lock.error().kind == ProfileLock::Failure::held) return EngineEnd::already_running;
    return fail(lock.error().text);
  }
  const ProfileSettings profile_settings{config.web_view.zoom, config.web_view.autofill,
                                         parse_colour(config.window.background)};
  if (auto prepared = prepare_profile(profile, profile_settings); !prepared) return fail(prepared.error());
  auto executable = find_browser(config.engine);
  if (!executable) return fail(executable.error());
  auto environment = browser_environment(environ);
#ifdef KORVEL_TEST_HOOKS
  if (!config.test.trusted_ca_file.empty()) {
    auto home = prepare_test_trust(profile, config.test.trusted_ca_file);
    if (!home) return fail(home.error());
    use_home(environment, *home);
  }
#endif
  std::optional<WindowOrigin> origin;
  // Must precede the spawn, because the origin becomes part of the browser's arguments; the pid
  // can be told only afterwards.
  if (config.native_window) origin = config.native_window->prepare(config.window.width, config.window.height);
  auto process = ChromiumProcess::spawn(*executable, browser_arguments(launch_for(config, profile, origin)),
                                        environment, config.engine_log);
  if (!process) return fail(process.error());
  if (config.native_window) config.native_window->spawned(process->pid());

  asio::io_context io(1);
  auto strand = asio::make_strand(io);
  asio::thread_pool window_worker(1);
  auto gate = std::make_shared<StrandGate>(strand);
  // The pipe takes over both descriptors here; `process` no longer closes them.
  auto pipe = DevtoolsPipe::create(strand, process->release_write_fd(), process->release_read_fd());
  BrowserSession::Wiring wiring{strand, window_worker.get_executor(), gate, pipe, process->pid()};
  std::optional<std::string> failure;
  {
    BrowserSession session(std::move(wiring), run);
    run.connect(gate, &session.page_host());
    // Queued before the loop runs: io.run() returns at once when it finds no work.
    asio::post(strand, [&session] { session.start(); });
    io.run();
    // The host was given a pointer into the session, so it is disconnected before the session is
    // destroyed at the end of this block.
    run.connect(nullptr, nullptr);
    // Copied out, since start_failure() returns a reference into the session.
    failure = session.start_failure();
  }
  window_worker.join();
  // A stuck browser gets 4 s here, then SIGTERM and 3 s more inside wait(), so SIGKILL comes after
  // about 7 s.
  const BrowserExit exit = process->wait(kExitGrace);
  run.main_exists = false;
  // A start failure outranks the exit status: its text is returned even if the browser was ended
  // by a signal.
  if (failure) return fail(std::move(*failure));
  if (!exit.clean()) {
    // Chromium ends with a nonzero status also when it is merely told to close in some states; only a signal
    // is an abnormal end worth a status of its own.
    if (exit.signalled) {
      log_line("the browser " + exit.describe());
      return EngineEnd::crashed;
    }
    debug_line("the browser " + exit.describe());
  }
  return EngineEnd::closed;
}

}  // namespace korvel::shell::chromium
