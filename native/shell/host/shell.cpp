/*
 * Runs the web engine for one window and carries close requests and page events to it from other
 * threads. run() checks the configuration, prepares the data folder and blocks in the engine,
 * which hands over a gate and a page host through connect(). request_close() and emit() post their
 * jobs through that pair; without a gate nothing is posted. One mutex guards gate and page
 * together, so a job is not posted to one run's gate with another run's page.
 */
#include "shell/host/shell.hpp"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "shell/host/colour.hpp"
#include "shell/host/page_host.hpp"
#include "shell/host/private_folder.hpp"
#include "shell/host/shell_log.hpp"
#include "shell/host/strand_gate.hpp"

namespace korvel::shell {
namespace {

// Names the first unusable setting, or returns an empty string when there is none. An empty
// background passes, but one that is given must parse as a colour.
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

int start_failed(const ShellConfig& config, std::string_view reason) {
  const std::string product =
      config.product_name.empty() ? std::string("the application") : config.product_name;
  // The view need not end in a null character, so its length is passed as the precision.
  std::fprintf(stderr, "Could not start %s: %.*s\n", product.c_str(), static_cast<int>(reason.size()),
               reason.data());
  return kExitStartFailed;
}

}  // namespace

Shell::Shell(std::unique_ptr<WebEngine> engine) : engine_(std::move(engine)) {}

Shell::~Shell() {
  connect(nullptr, nullptr);
}

int Shell::run(ShellConfig config, Dispatch dispatch, SetupHook setup) {
  // Testing and setting the flag is one step, so of two threads entering at once, one is refused.
  // That return comes before the guard below exists and so leaves the first run's flag set.
  if (running_.exchange(true)) return start_failed(config, "the shell is already running");
  struct Running {
    std::atomic<bool>& flag;
    ~Running() { flag = false; }
  } running{running_};

  if (const auto missing = missing_setting(config); !missing.empty()) {
    return start_failed(config, "the shell configuration lacks " + missing);
  }
  // Owner only before anything is written into it: the remember marker and the engine's profile live here.
  if (auto made = make_private_folder(config.data_dir); !made) return start_failed(config, made.error());

  auto end = engine_->run(EngineRun{
      config, std::move(dispatch), std::move(setup), ShellServices{*this, *this}, main_exists_,
      [this](std::shared_ptr<StrandGate> gate, PageHost* page) { connect(std::move(gate), page); }});
  main_exists_ = false;
  if (!end) return start_failed(config, end.error());
  switch (*end) {
    case EngineEnd::closed:
      break;
    case EngineEnd::already_running:
      log_line(config.product_name + " is already running");
      return kExitAlreadyRunning;
    case EngineEnd::crashed:
      return kExitEngineFailed;
  }
  return kExitClosed;
}

// A gate that is let go is closed first: what is still posted to it would reach a page host that is gone.
void Shell::connect(std::shared_ptr<StrandGate> gate, PageHost* page) {
  std::lock_guard lock(mutex_);
  if (gate_) gate_->close();
  gate_ = std::move(gate);
  page_ = page;
}

void Shell::request_close() {
  std::lock_guard lock(mutex_);
  if (!gate_) return;
  gate_->post([page = page_] { page->close(); });
}

void Shell::emit(std::string_view event, std::string_view json_payload) {
  // Checked here, on the caller's thread: the page gets only well-formed JSON.
  if (!nlohmann::json::accept(json_payload)) {
    log_line("dropped the event " + std::string(event) + ": its payload is no JSON text");
    return;
  }
  std::lock_guard lock(mutex_);
  if (!gate_) return;
  // The job runs later on the strand, when the caller's views may be gone, so it owns copies of
  // both strings.
  gate_->post(
      [page = page_, e = std::string(event), p = std::string(json_payload)] { page->deliver_event(e, p); });
}

}  // namespace korvel::shell
