#pragma once
// One run of the browser seen from the DevTools strand: the start sequence, the interception of every
// request (handed to the host's PageHost as it routes), the frames' and windows' events, the guarding of
// the view, and the closing of the window. It is the host's EngineHooks for that run.
//
// Everything here runs on the strand; other threads reach it through the StrandGate only.

#include <sys/types.h>

#include <atomic>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/chromium/browser_window.hpp"
#include "shell/chromium/caller_reports.hpp"
#include "shell/chromium/devtools_client.hpp"
#include "shell/chromium/main_world.hpp"
#include "shell/chromium/page_state.hpp"
#include "shell/host/engine_hooks.hpp"
#include "shell/host/page_host.hpp"
#include "shell/host/strand_gate.hpp"
#include "shell/host/web_engine.hpp"

namespace korvel::shell::chromium {

class BrowserSession final : public EngineHooks {
 public:
  struct Wiring {
    asio::any_io_executor strand;
    asio::any_io_executor window_worker;
    std::shared_ptr<StrandGate> gate;
    std::shared_ptr<DevtoolsPipe> pipe;
    pid_t browser_pid = -1;
  };

  BrowserSession(Wiring wiring, EngineRun& run);
  BrowserSession(const BrowserSession&) = delete;
  BrowserSession& operator=(const BrowserSession&) = delete;

  PageHost& page_host() { return host_; }

  // Starts reading and runs the start sequence; the strand then has work until the pipe closes.
  void start();

  // Set when the browser could not be brought up to the point where the page runs, or when the page kept
  // crashing: both end the program with the start-failure text.
  const std::optional<std::string>& start_failure() const { return start_failure_; }

  void run_script(std::string script) override;
  asio::awaitable<Expected<WindowState, std::string>> window_state() override;
  asio::awaitable<Expected<void, std::string>> set_window_state(WindowState state) override;
  // Asks the browser to close; if it has not gone within a few seconds the pipe is closed, which ends it.
  void close() override;

 private:
  struct CdpStep {
    std::string method;
    json params;
    std::string session;
  };
  asio::awaitable<Expected<void, std::string>> start_sequence();
  asio::awaitable<Expected<void, std::string>> run_steps(std::vector<CdpStep> steps);
  asio::awaitable<Expected<json, std::string>> step(std::string method, json params,
                                                    std::string session = {});
  void subscribe_browser_events();
  void subscribe_page_events();

  void on_request_paused(CdpEvent& event);
  void serve_file(const std::string& request_id, const UrlParts& url, bool as_document);
  struct PausedCall {
    json params;
    std::vector<std::string> cut;  // its body's parts, moved out of the message before parsing
  };
  void serve_call(const PausedCall& paused, const RequestSender* sender, const UrlParts& url);
  std::function<void(PageAnswer)> reply_to(std::string request_id);
  void serve_shim_call(const json& binding_params);
  std::function<void(PageAnswer)> settle_in(std::int64_t context, std::uint64_t id);

  void on_attached(CdpEvent& event);
  void on_target_gone(CdpEvent& event);
  void on_frame_navigated(CdpEvent& event);
  void on_binding_called(CdpEvent& event);
  void on_page_loaded();
  void on_page_crashed();
  void on_pipe_closed(const std::string& reason);

  Wiring wiring_;
  const ShellConfig& config_;
  std::atomic<bool>& main_exists_;
  DevtoolsClient client_;
  PageState page_;
  PageHost host_;
  CallerReports callers_;
  MainWorld main_world_;
  BrowserWindow window_;
  asio::steady_timer start_deadline_;
  asio::steady_timer close_deadline_;
  std::optional<std::string> start_failure_;
  bool started_ = false;
  // Off until the start URL has committed: the title-only start page may commit late, and sending it back
  // then would abort the start navigation itself.
  bool guarding_ = false;
  bool closing_ = false;
  int guard_returns_ = 0;  // navigations back in a row without the app page committing in between
  std::deque<std::chrono::steady_clock::time_point> crashes_;  // the recent ones, oldest first
  std::vector<std::string> cut_entries_;  // from the message being handled (post_data_filter.hpp)
};

}  // namespace korvel::shell::chromium
