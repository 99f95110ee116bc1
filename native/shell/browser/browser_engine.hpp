#pragma once
// One run of the browser seen from the DevTools strand: the start sequence, the serving and guarding of every
// paused request, the page's calls, host events, window operations and the closing of the window.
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

#include "shell/browser/caller_reports.hpp"
#include "shell/browser/devtools_client.hpp"
#include "shell/browser/main_world.hpp"
#include "shell/browser/page_listeners.hpp"
#include "shell/browser/page_state.hpp"
#include "shell/browser/shell_config.hpp"
#include "shell/browser/strand_gate.hpp"
#include "shell/browser/url_parts.hpp"
#include "shell/browser/window_control.hpp"

namespace korvel::shell {

class BrowserEngine {
 public:
  struct Wiring {
    asio::any_io_executor strand;
    asio::any_io_executor frame_worker;
    std::shared_ptr<StrandGate> gate;
    std::shared_ptr<DevtoolsPipe> pipe;
    pid_t browser_pid = -1;
    std::atomic<bool>* main_exists = nullptr;
    ShellServices services;
  };

  BrowserEngine(Wiring wiring, const ShellConfig& config, Dispatch dispatch, SetupHook setup);
  BrowserEngine(const BrowserEngine&) = delete;
  BrowserEngine& operator=(const BrowserEngine&) = delete;

  // Starts reading and runs the start sequence; the strand then has work until the pipe closes.
  void start();
  void deliver_event(const std::string& event, const std::string& json_payload);
  // Asks the browser to close; if it has not gone within a few seconds the pipe is closed, which ends it.
  void close_browser();

  // Set when the browser could not be brought up to the point where the page runs, or when the page kept
  // crashing: both end the program with the start-failure text.
  const std::optional<std::string>& start_failure() const { return start_failure_; }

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
  void serve_asset(const std::string& request_id, const UrlParts& url, bool as_document);
  void serve_ipc(const json& paused, const RequestReport* report, const UrlParts& url);
  void run_plugin_command(Call call);
  Responder responder_for(std::string request_id);

  void on_attached(CdpEvent& event);
  void on_target_gone(CdpEvent& event);
  void on_frame_navigated(CdpEvent& event);
  void on_binding_called(CdpEvent& event);
  void on_page_loaded();
  void on_page_crashed();
  void on_pipe_closed(const std::string& reason);

  Wiring wiring_;
  const ShellConfig& config_;
  Dispatch dispatch_;
  SetupHook setup_;
  DevtoolsClient client_;
  PageState page_;
  PageListeners listeners_;
  CallerReports callers_;
  MainWorld main_world_;
  WindowControl window_;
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
};

}  // namespace korvel::shell
