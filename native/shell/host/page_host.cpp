/*
 * Takes a page request to its answer. Files come from the configured assets; a call passes caller
 * identification, the permission check and the reading of its body, in that order, before a plugin
 * command or the dispatcher gets it. The call's Responder travels with it and turns whatever
 * Answer it is given into HTTP form. The listen and unlisten commands change the subscriptions
 * that event delivery consults, and a new document empties them. Window operations and edge
 * resizes run as coroutines on the strand.
 */
#include "shell/host/page_host.hpp"

#include <boost/asio/co_spawn.hpp>

#include "shell/host/page_shim.hpp"
#include "shell/host/shell_log.hpp"

namespace korvel::shell {
namespace {

constexpr std::string_view kEventListen = "plugin:event|listen";
constexpr std::string_view kEventUnlisten = "plugin:event|unlisten";
constexpr std::string_view kWindowPrefix = "plugin:window|";
constexpr std::string_view kPluginPrefix = "plugin:";

}  // namespace

// The configuration and the engine hooks are held by reference and must outlive the host; the
// dispatcher and the set-up hook are moved out of `run`.
PageHost::PageHost(EngineRun& run, EngineHooks& engine, asio::any_io_executor strand,
                   asio::any_io_executor window_worker)
    : config_(run.config),
      dispatch_(std::move(run.dispatch)),
      setup_(std::move(run.setup)),
      services_(run.services),
      engine_(engine),
      strand_(std::move(strand)),
      window_(engine, run.config.native_window, std::move(window_worker)) {}

std::string PageHost::shim_source() const {
  return page_shim_source(!config_.web_view.zoom);
}

Expected<void, std::string> PageHost::set_up() {
  if (!setup_) return {};
  return setup_(services_);
}

std::optional<PageAnswer> PageHost::serve_file(const UrlParts& url, bool as_document) {
  auto file = config_.assets(url.path);
  if (!file) debug_line("no asset for " + url.path + ": " + file.error().reason);
  auto answer = page_file_answer(std::move(file), as_document, config_.html_policy);
  if (!answer) debug_line("refused " + url.path + " as a document");
  return answer;
}

void PageHost::serve_call(PageCall call) {
  std::string key = ipc_key_from_path(call.path);
  // The answer is encoded on the thread that gives it; only the sending is the engine's.
  Responder responder(
      [reply = std::move(call.reply)](Answer answer) { reply(ipc_answer(std::move(answer))); });

  const Caller caller = identify_caller(call.main_frame_id, call.sender ? &*call.sender : nullptr,
                                        find_header(call.headers, "origin"));
  // The check needs only the caller and the key, so a refused call is answered without its body
  // being read.
  if (auto allowed = config_.acl(caller.window_label, caller.local_page, key); !allowed) {
    responder.respond(Answer::failure(std::move(allowed).error()));
    return;
  }

  auto body = call.read_body();
  if (!body) {
    responder.respond(Answer::failure("Command " + key + ": " + body.error()));
    return;
  }
  // Key and headers are moved only here, after the permission check and the error text have used
  // them.
  Call page_call{std::move(key), std::move(*body), std::move(call.headers), std::move(responder)};
  if (page_call.command.starts_with(kPluginPrefix)) {
    run_plugin_command(std::move(page_call));
    return;
  }
  // A dispatcher that returns false must leave `page_call` intact, because the not-found answer
  // still uses its command and responder.
  if (dispatch_ && dispatch_(page_call)) return;
  page_call.responder.respond(Answer::failure(not_found_text(page_call.command)));
}

void PageHost::run_plugin_command(Call call) {
  if (call.command == kEventListen) {
    call.responder.respond(listen_command(listeners_, call.body));
    return;
  }
  if (call.command == kEventUnlisten) {
    call.responder.respond(unlisten_command(listeners_, call.body));
    return;
  }
  if (call.command.starts_with(kWindowPrefix)) {
    std::string name = call.command.substr(kWindowPrefix.size());
    // For "plugin:window|close" the name looked up is "close"; a name with no operation falls
    // through to the not-found answer.
    if (const auto op = window_op(name)) {
      asio::co_spawn(strand_, window_.run(*op, std::move(name), std::move(call)), log_task_failure);
      return;
    }
  }
  call.responder.respond(Answer::failure(not_found_text(call.command)));
}

void PageHost::deliver_event(const std::string& event, const std::string& json_payload) {
  if (!listeners_.has(event)) return;
  engine_.run_script(delivery_expression(event, json_payload));
}

void PageHost::new_document() {
  listeners_.clear();
}

void PageHost::resize_requested(std::string edge_name) {
  asio::co_spawn(strand_, window_.resize(std::move(edge_name)), log_task_failure);
}

void PageHost::close() {
  engine_.close();
}

}  // namespace korvel::shell
