/*
 * Runs the browser window from start to end: checks the configuration, claims the profile, spawns
 * the browser, drives it over its pipe until the io_context runs out of work, and turns the
 * outcome into an exit code. run() blocks its caller, and the engine is a local inside it.
 * request_close() and emit() reach that engine by posting through a gate. The gate and engine
 * pointers are shared under mutex_; connect() sets them, and disconnect() must clear them before
 * the engine is destroyed.
 */
#include "shell/browser/shell.hpp"

#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "shell/browser/browser_args.hpp"
#include "shell/browser/browser_engine.hpp"
#include "shell/browser/browser_profile.hpp"
#include "shell/browser/chromium_process.hpp"
#include "shell/browser/colour.hpp"
#include "shell/browser/private_folder.hpp"
#include "shell/browser/shell_log.hpp"
#include "shell/browser/strand_gate.hpp"

namespace korvel::shell {
namespace {

constexpr std::string_view kProfileFolder = "webview";
// The browser leaves within about 1.5 s of losing its pipe; more than that and it is stuck.
constexpr auto kExitGrace = std::chrono::seconds(4);

// Names the first setting that is missing or malformed, or returns an empty string when all is
// well. A width of 1200 with a height of 0 gives "window size". An empty background passes, but
// one that does not parse as a colour is refused.
std::string missing_setting(const ShellConfig& c) {
  if (c.product_name.empty()) return "product_name";
  if (c.data_dir.empty()) return "data_dir";
  if (c.window.width <= 0 || c.window.height <= 0) return "window size";
  if (!c.window.background.empty() && !parse_colour(c.window.background))
    return "window background (#RRGGBB)";
  if (!c.assets) return "assets";
  if (!c.html_policy) return "html_policy";
  if (!c.acl) return "acl";
  return {};
}

// An empty product name is itself a reported failure, hence the substitute. The reason is a view
// without a guaranteed terminator, so it is printed by length.
int start_failed(const ShellConfig& config, std::string_view reason) {
  const std::string product =
      config.product_name.empty() ? std::string("the application") : config.product_name;
  std::fprintf(stderr, "Could not start %s: %.*s\n", product.c_str(), static_cast<int>(reason.size()),
               reason.data());
  return kExitStartFailed;
}

BrowserLaunch launch_for(const ShellConfig& config, const std::filesystem::path& profile,
                         std::optional<WindowOrigin> origin) {
  BrowserLaunch launch;
  launch.profile_dir = profile;
  launch.product_name = config.product_name;
  launch.width = config.window.width;
  launch.height = config.window.height;
  launch.origin = origin;
  launch.background = config.window.background;
  launch.wm_class = config.window.wm_class;
  launch.extensions = config.web_view.extensions;
  launch.remote_host = config.remote_host;
  launch.as_root = ::geteuid() == 0;
  launch.small_shm = shared_memory_is_small();
  // An unset and an empty DISPLAY both count as no X11 display.
  const char* display = std::getenv("DISPLAY");
  launch.x11_display = display && *display;
#ifdef KORVEL_TEST_HOOKS
  launch.test = config.test;
#endif
  return launch;
}

}  // namespace

Shell::Shell() = default;

// After a finished run() this finds no gate and does nothing.
Shell::~Shell() {
  disconnect();
}

int Shell::run(ShellConfig config, Dispatch dispatch, SetupHook setup) {
  // The test and the set are one atomic step, so only one of two concurrent callers gets past. The
  // guard that clears the flag is built after this line; otherwise a refused call would clear the
  // flag of the run in progress.
  if (running_.exchange(true)) return start_failed(config, "the shell is already running");
  struct Running {
    std::atomic<bool>& flag;
    ~Running() { flag = false; }
  } running{running_};

  if (const auto missing = missing_setting(config); !missing.empty()) {
    return start_failed(config, "the shell configuration lacks " + missing);
  }
  const auto profile = config.data_dir / kProfileFolder;
  // Owner only before anything is written into it: the remember marker and the profile live here.
  if (auto made = make_private_folder(config.data_dir); !made) return start_failed(config, made.error());

  // Before anything is spawned: a second browser on this profile would join the first one's window, which is
  // guarded by the first host only.
  auto lock = ProfileLock::acquire(profile);
  // The lock is declared before the process and so outlives it: the profile stays claimed while
  // the browser is being waited for.
  if (!lock) {
    if (lock.error().kind == ProfileLock::Failure::held) {
      log_line(config.product_name + " is already running");
      return kExitAlreadyRunning;
    }
    return start_failed(config, lock.error().text);
  }
  const ProfileSettings profile_settings{config.web_view.zoom, config.web_view.autofill,
                                         parse_colour(config.window.background)};
  // Runs under the lock and before the spawn, so no browser started here has the profile open yet.
  if (auto prepared = prepare_profile(profile, profile_settings); !prepared)
    return start_failed(config, prepared.error());
  auto executable = find_browser(config.browser);
  if (!executable) return start_failed(config, executable.error());
  std::optional<WindowOrigin> origin;
  // The origin becomes part of the browser's arguments, so it must be known before the spawn.
  if (config.frame) origin = config.frame->prepare(config.window.width, config.window.height);
  auto process = ChromiumProcess::spawn(*executable, browser_arguments(launch_for(config, profile, origin)),
                                        browser_environment(environ), config.browser_log);
  if (!process) return start_failed(config, process.error());
  if (config.frame) config.frame->spawned(process->pid());

  asio::io_context io(1);
  auto strand = asio::make_strand(io);
  // A single thread, so native window jobs run one at a time and can block without stalling the
  // strand.
  asio::thread_pool frame_worker(1);
  auto gate = std::make_shared<StrandGate>(strand);
  auto pipe = DevtoolsPipe::create(strand, process->release_write_fd(), process->release_read_fd());
  BrowserEngine::Wiring wiring{strand,        frame_worker.get_executor(), gate, pipe, process->pid(),
                               &main_exists_, ShellServices{*this, *this}};
  std::optional<std::string> failure;
  {
    // The dispatch and the hook are moved away, but config is still read below for the log and
    // failure texts.
    BrowserEngine engine(std::move(wiring), config, std::move(dispatch), std::move(setup));
    // Connected before start() is posted, so that an event emitted during start-up already finds
    // the gate.
    connect(gate, &engine);
    asio::post(strand, [&engine] { engine.start(); });
    io.run();
    // The gate is closed and the failure copied out while the engine still exists; the end of this
    // scope destroys it.
    disconnect();
    failure = engine.start_failure();
  }
  frame_worker.join();
  const BrowserExit exit = process->wait(kExitGrace);
  main_exists_ = false;
  // A start failure takes precedence over whatever status the browser ended with.
  if (failure) return start_failed(config, *failure);
  if (!exit.clean()) {
    // Chromium ends with a nonzero status also when it is merely told to close in some states; only a signal
    // is an abnormal end worth a status of its own.
    if (exit.signalled) {
      log_line("the browser " + exit.describe());
      return kExitBrowserFailed;
    }
    debug_line("the browser " + exit.describe());
  }
  return kExitClosed;
}

void Shell::connect(std::shared_ptr<StrandGate> gate, BrowserEngine* engine) {
  std::lock_guard lock(mutex_);
  gate_ = std::move(gate);
  engine_ = engine;
}

// Safe to repeat. Under the mutex, a concurrent emit() or request_close() either posts before the
// gate closes or finds none and returns.
void Shell::disconnect() {
  std::lock_guard lock(mutex_);
  if (gate_) gate_->close();
  gate_.reset();
  engine_ = nullptr;
}

void Shell::request_close() {
  std::lock_guard lock(mutex_);
  if (!gate_) return;
  // The pointer is captured by value under the lock; the posted job must not read engine_, which
  // disconnect() may have cleared by then.
  gate_->post([engine = engine_] { engine->close_browser(); });
}

void Shell::emit(std::string_view event, std::string_view json_payload) {
  // Checked here, on the caller's thread: the page gets only well-formed JSON.
  if (!nlohmann::json::accept(json_payload)) {
    log_line("dropped the event " + std::string(event) + ": its payload is no JSON text");
    return;
  }
  // Taken only after the check above, so parsing a large payload does not hold up other callers.
  // Without a gate, before or after a run, the event is dropped silently.
  std::lock_guard lock(mutex_);
  if (!gate_) return;
  // Both views are copied into strings, since the caller's buffers may be gone when the job runs.
  gate_->post([engine = engine_, e = std::string(event), p = std::string(json_payload)] {
    engine->deliver_event(e, p);
  });
}

}  // namespace korvel::shell
