/*
 * Turns calls into numbered JSON requests on the pipe and routes what comes back. begin files a
 * Pending under a fresh id and sends the text; on_message passes anything carrying an id to
 * on_answer, which takes that entry out again, and the rest to on_event, which runs the matching
 * subscriptions. A request finishes through complete, be it by its answer, its session detaching
 * or the pipe closing. There is no timeout: an unanswered request stays in pending_ until one of
 * the last two happens.
 */
#include "shell/chromium/devtools_client.hpp"

#include <boost/asio/append.hpp>
#include <boost/asio/post.hpp>

#include "shell/host/shell_log.hpp"

namespace korvel::shell::chromium {
namespace {

// The replace handler turns invalid UTF-8 into U+FFFD; with the default one dump would throw.
std::string json_quoted(std::string_view text) {
  return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

// Every method takes an object; `{}` written as a JSON null would be refused.
std::string params_text(const json& params) {
  if (params.is_null()) return "{}";
  return params.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

DevtoolsClient::DevtoolsClient(asio::any_io_executor executor, std::shared_ptr<DevtoolsPipe> pipe)
    : executor_(std::move(executor)), pipe_(std::move(pipe)) {}

DevtoolsClient::~DevtoolsClient() {
  on_closed_ = nullptr;  // nobody is left to be told
  // Runs on_pipe_closed before this returns, while the members it uses still exist, so waiting
  // calls get kPipeClosed. The pipe may outlive the client because its coroutines share ownership;
  // its stored message callback still holds this, and only the pipe being closed keeps it from
  // being called.
  pipe_->close();
}

void DevtoolsClient::start(CloseHandler on_closed) {
  on_closed_ = std::move(on_closed);
  pipe_->start([this](std::string message) { on_message(std::move(message)); },
               [this](const std::string& reason) { on_pipe_closed(reason); });
}

void DevtoolsClient::close() {
  pipe_->close();
}

// An asio awaitable starts suspended, so nothing is numbered or sent until the result is awaited.
// The arguments are taken by value to live in the coroutine frame until then. send, by contrast,
// queues its request at once.
asio::awaitable<CdpResult> DevtoolsClient::call(std::string method, json params, std::string session) {
  std::string text = params_text(params);  // not a temporary inside co_await (GCC 12)
  co_return co_await async_call_text(std::move(method), std::move(text), std::move(session),
                                     asio::use_awaitable);
}

asio::awaitable<CdpResult> DevtoolsClient::call_text(std::string method, std::string params_text,
                                                     std::string session) {
  co_return co_await async_call_text(std::move(method), std::move(params_text), std::move(session),
                                     asio::use_awaitable);
}

void DevtoolsClient::send(std::string method, json params, std::string session) {
  begin(std::move(method), params_text(params), std::move(session), std::nullopt);
}

void DevtoolsClient::send_text(std::string method, std::string params_text, std::string session) {
  begin(std::move(method), std::move(params_text), std::move(session), std::nullopt);
}

void DevtoolsClient::begin(std::string method, std::string params_text, std::string session,
                           std::optional<asio::any_completion_handler<void(CdpResult)>> handler) {
  // A closed pipe would drop the message silently and no answer could ever arrive, so the call is
  // failed here and gets no id.
  if (!pipe_->is_open()) {
    complete(Pending{std::move(session), std::move(handler)},
             fail(CdpError{CdpError::kPipeClosed, "the DevTools pipe is closed: " + close_reason_}));
    return;
  }
  const std::int64_t id = next_id_++;
  std::string head;
  // The fixed text takes 39 bytes, the quotes around both names 4 and the longest id 19, 62 in
  // all, so 64 spare bytes avoid a reallocation unless a name needs escaping.
  head.reserve(method.size() + session.size() + 64);
  head += "{\"id\":";
  head += std::to_string(id);
  head += ",\"method\":";
  head += json_quoted(method);
  if (!session.empty()) {
    head += ",\"sessionId\":";
    head += json_quoted(session);
  }
  head += ",\"params\":";
  if (params_text.empty()) params_text = "{}";
  // Filed before sending, so that the entry exists whenever the answer comes. A first request for
  // "Page.enable" with no session goes out as {"id":1,"method":"Page.enable","params":{}}: the
  // head ends after "params":, the body is passed on unparsed, and the tail closes the outer
  // object.
  pending_.emplace(id, Pending{std::move(session), std::move(handler)});
  pipe_->send(std::move(head), std::move(params_text), "}");
}

DevtoolsClient::HandlerId DevtoolsClient::on(std::string method, EventHandler handler) {
  const HandlerId id = next_handler_++;
  subscriptions_.push_back(
      {id, std::move(method), std::nullopt, std::make_shared<EventHandler>(std::move(handler))});
  return id;
}

DevtoolsClient::HandlerId DevtoolsClient::on(std::string method, std::string session, EventHandler handler) {
  const HandlerId id = next_handler_++;
  // A handler bound to the empty string hears only the browser session, unlike an unbound one,
  // whose session is nullopt and which hears them all.
  subscriptions_.push_back(
      {id, std::move(method), std::move(session), std::make_shared<EventHandler>(std::move(handler))});
  return id;
}

void DevtoolsClient::off(HandlerId id) {
  std::erase_if(subscriptions_, [id](const Subscription& s) { return s.id == id; });
}

void DevtoolsClient::on_message(std::string message) {
  // The filter may rewrite the text in place; what it leaves must still parse, or the whole
  // message is ignored, and a call whose answer it was keeps waiting.
  if (filter_ && message.size() >= filter_min_size_) filter_(message);
  json parsed = json::parse(message, nullptr, /*allow_exceptions=*/false);
  // Frees the raw text before any handler runs, so a large message is not held both as text and as
  // a tree.
  message.clear();
  message.shrink_to_fit();
  if (parsed.is_discarded() || !parsed.is_object()) {
    debug_line("ignored a DevTools message that is no JSON object");
    return;
  }
  // An id marks an answer, so this test comes before the one for a method. A message with an id
  // that is no integer is dropped, never treated as an event.
  if (const auto id = parsed.find("id"); id != parsed.end()) {
    if (id->is_number_integer()) on_answer(id->get<std::int64_t>(), parsed);
    return;
  }
  const auto method = parsed.find("method");
  if (method == parsed.end() || !method->is_string()) return;
  std::string session;
  if (const auto s = parsed.find("sessionId"); s != parsed.end() && s->is_string())
    session = s->get<std::string>();
  json params = json::object();
  if (const auto p = parsed.find("params"); p != parsed.end() && p->is_object()) params = std::move(*p);
  const std::string name = method->get<std::string>();
  on_event(name, session, params);
}

void DevtoolsClient::on_answer(std::int64_t id, json& message) {
  const auto it = pending_.find(id);
  if (it == pending_.end()) {
    debug_line("an answer to unknown request " + std::to_string(id));
    return;
  }
  // Taken out of the map first, so pending_calls no longer counts it and a second answer with the
  // same id is merely logged as unknown.
  Pending pending = std::move(it->second);
  pending_.erase(it);
  if (const auto error = message.find("error"); error != message.end()) {
    // These defaults survive for whichever field is missing or mistyped: an error holding only a
    // code of -32000 keeps the text "malformed error answer".
    CdpError e{CdpError::kBadAnswer, "malformed error answer"};
    if (error->is_object()) {
      if (const auto code = error->find("code"); code != error->end() && code->is_number_integer()) {
        e.code = code->get<int>();
      }
      if (const auto text = error->find("message"); text != error->end() && text->is_string()) {
        e.message = text->get<std::string>();
      }
    }
    complete(std::move(pending), fail(std::move(e)));
    return;
  }
  const auto result = message.find("result");
  if (result == message.end() || !result->is_object()) {
    complete(std::move(pending), fail(CdpError{CdpError::kBadAnswer, "an answer without a result"}));
    return;
  }
  complete(std::move(pending), CdpResult(std::move(*result)));
}

void DevtoolsClient::on_event(std::string_view method, std::string_view session, json& params) {
  // Handlers may call on, off or close while they run, which changes subscriptions_, so the
  // matches are collected first. The shared pointers keep each one alive through its own removal;
  // a handler removed by an earlier one still hears this event.
  std::vector<std::shared_ptr<EventHandler>> matching;
  for (const auto& s : subscriptions_) {
    if (s.method == method && (!s.session || *s.session == session)) matching.push_back(s.handler);
  }
  CdpEvent event{method, session, params};
  for (const auto& handler : matching) {
    try {
      (*handler)(event);
    } catch (const std::exception& e) {
      // One malformed event must not end the reader, and with it the shell.
      log_line("a handler of " + std::string(method) + " failed: " + e.what());
    }
  }

  // A detached session answers nothing more: its calls would wait for ever.
  if (method == "Target.detachedFromTarget" && session.empty()) {
    if (const auto s = params.find("sessionId"); s != params.end() && s->is_string()) {
      fail_session(s->get<std::string>());
    }
  }
}

void DevtoolsClient::fail_session(std::string_view session) {
  std::erase_if(subscriptions_,
                [session](const Subscription& s) { return s.session && *s.session == session; });
  // Erasing while walking is sound because complete only posts: no caller can add or remove
  // requests before the loop ends. erase returns the next entry, hence no increment in that
  // branch.
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->second.session == session) {
      Pending pending = std::move(it->second);
      it = pending_.erase(it);
      complete(std::move(pending), fail(CdpError{CdpError::kSessionDetached, "the session has detached"}));
    } else {
      ++it;
    }
  }
}

void DevtoolsClient::complete(Pending pending, CdpResult result) {
  // A request from send has no handler; its success vanishes and its failure is only logged.
  if (!pending.handler) {
    if (!result) debug_line("a DevTools request failed: " + result.error().message);
    return;
  }
  // Posted, never run inline: the waiting coroutine may issue further calls while the reader is mid-message.
  asio::post(executor_, asio::append(std::move(*pending.handler), std::move(result)));
}

void DevtoolsClient::on_pipe_closed(const std::string& reason) {
  // Kept for begin, which quotes it to calls made after the close.
  close_reason_ = reason;
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& [id, p] : pending) {
    complete(std::move(p), fail(CdpError{CdpError::kPipeClosed, "the DevTools pipe closed: " + reason}));
  }
  subscriptions_.clear();
  // Moved out before the call, so it cannot run twice. By now the failed answers are posted but
  // their callers have not resumed, and the client's own state is no longer touched, only the
  // caller's code runs.
  if (auto on_closed = std::move(on_closed_)) on_closed(reason);
}

}  // namespace korvel::shell::chromium
