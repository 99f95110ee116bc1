#pragma once
// The page's side of one run of the engine, in engine-neutral terms: what each file request of the page is
// answered with, how each call is judged and carried out (the caller, the permission check, the plugin
// commands, the dispatcher, the not-found text), the page's listeners of host events, and the window
// operations. The engine backend makes one for each run and hands it every request it routes here.
//
// Every member runs on the engine's strand; other threads reach it through the run's StrandGate only.

#include <boost/asio/any_io_executor.hpp>
#include <optional>
#include <string>

#include "core/base/expected.hpp"
#include "shell/host/call_request.hpp"
#include "shell/host/engine_hooks.hpp"
#include "shell/host/page_answer.hpp"
#include "shell/host/page_listeners.hpp"
#include "shell/host/shell_config.hpp"
#include "shell/host/url_parts.hpp"
#include "shell/host/web_engine.hpp"
#include "shell/host/window_ops.hpp"

namespace korvel::shell {

class PageHost {
 public:
  // Takes the run's dispatcher and set-up hook. `window_worker`: where the native window is driven.
  PageHost(EngineRun& run, EngineHooks& engine, asio::any_io_executor strand,
           asio::any_io_executor window_worker);
  PageHost(const PageHost&) = delete;
  PageHost& operator=(const PageHost&) = delete;

  const ShellConfig& config() const { return config_; }

  // The shim for every new document.
  std::string shim_source() const;
  // Builds the commands' state: once the page's session exists and before the page is loaded, so that no
  // call can arrive before it.
  Expected<void, std::string> set_up();

  // A request that the route sent to the page's files: its answer, or none when the request is to fail.
  std::optional<PageAnswer> serve_file(const UrlParts& url, bool as_document);
  // A request that the route sent to the IPC bridge; answered exactly once, through `call.reply`.
  void serve_call(PageCall call);

  void deliver_event(const std::string& event, const std::string& json_payload);
  // The window shows a new document: its shim has no listeners yet.
  void new_document();
  // The shim's press on an edge, already known to come from the top document of an app page.
  void resize_requested(std::string edge_name);
  // Closes the window, and with it ends the run.
  void close();

 private:
  void run_plugin_command(Call call);

  const ShellConfig& config_;
  Dispatch dispatch_;
  SetupHook setup_;
  ShellServices services_;
  EngineHooks& engine_;
  asio::any_io_executor strand_;
  PageListeners listeners_;
  WindowOps window_;
};

}  // namespace korvel::shell
