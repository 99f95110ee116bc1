#pragma once
// The host's side of the DevTools protocol over the pipe: numbered requests matched to awaitable answers,
// events handed to handlers by method and session, flatten-mode sessions named by their sessionId.
//
// Every member function runs on the client's executor (a strand). Protocol errors and a lost pipe are answers
// like any other (`CdpResult` holds them as values); nothing here throws.

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/expected.hpp"
#include "shell/chromium/devtools_pipe.hpp"

namespace korvel::shell::chromium {

using nlohmann::json;

struct CdpError {
  // The protocol's own codes are negative JSON-RPC style numbers; ours below are positive.
  static constexpr int kPipeClosed = 1;
  static constexpr int kSessionDetached = 2;
  static constexpr int kBadAnswer = 3;

  int code = 0;
  std::string message;
};

using CdpResult = Expected<json, CdpError>;

struct CdpEvent {
  std::string_view method;
  std::string_view session_id;  // empty for the browser session
  json& params;                 // handlers may move out what they keep
};

class DevtoolsClient {
 public:
  using EventHandler = std::function<void(CdpEvent&)>;
  using HandlerId = std::uint64_t;
  using CloseHandler = std::function<void(const std::string& reason)>;

  DevtoolsClient(asio::any_io_executor executor, std::shared_ptr<DevtoolsPipe> pipe);
  ~DevtoolsClient();
  DevtoolsClient(const DevtoolsClient&) = delete;
  DevtoolsClient& operator=(const DevtoolsClient&) = delete;

  // Starts reading. `on_closed` runs once, after every pending call has been answered with kPipeClosed.
  void start(CloseHandler on_closed);
  void close();
  bool is_open() const { return pipe_->is_open(); }
  const asio::any_io_executor& executor() const { return executor_; }

  // One request; `session` empty for the browser session. `params_text` is one JSON object written by the
  // caller, for bodies large enough that a second copy through a JSON tree matters.
  asio::awaitable<CdpResult> call(std::string method, json params = json::object(), std::string session = {});
  asio::awaitable<CdpResult> call_text(std::string method, std::string params_text, std::string session = {});
  // The same, answer dropped.
  void send(std::string method, json params = json::object(), std::string session = {});
  void send_text(std::string method, std::string params_text, std::string session = {});

  template <class Token>
  auto async_call_text(std::string method, std::string params_text, std::string session, Token&& token) {
    return asio::async_initiate<Token, void(CdpResult)>(
        [this](auto handler, std::string m, std::string p, std::string s) {
          begin(std::move(m), std::move(p), std::move(s),
                asio::any_completion_handler<void(CdpResult)>(std::move(handler)));
        },
        token, std::move(method), std::move(params_text), std::move(session));
  }

  // Handlers run in registration order. An unbound handler hears the method on every session; a bound one
  // only on its session, and is dropped when that session detaches.
  HandlerId on(std::string method, EventHandler handler);
  HandlerId on(std::string method, std::string session, EventHandler handler);
  void off(HandlerId id);

  std::size_t pending_calls() const { return pending_.size(); }

  // Runs over each message of at least `min_size` bytes before it is parsed (to cut out what nobody reads).
  void set_message_filter(std::size_t min_size, std::function<void(std::string&)> filter) {
    filter_min_size_ = min_size;
    filter_ = std::move(filter);
  }

 private:
  struct Pending {
    std::string session;
    std::optional<asio::any_completion_handler<void(CdpResult)>> handler;  // none: the answer is dropped
  };
  struct Subscription {
    HandlerId id;
    std::string method;
    std::optional<std::string> session;
    std::shared_ptr<EventHandler> handler;
  };

  void begin(std::string method, std::string params_text, std::string session,
             std::optional<asio::any_completion_handler<void(CdpResult)>> handler);
  void on_message(std::string message);
  void on_answer(std::int64_t id, json& message);
  void on_event(std::string_view method, std::string_view session, json& params);
  void complete(Pending pending, CdpResult result);
  void fail_session(std::string_view session);
  void on_pipe_closed(const std::string& reason);

  asio::any_io_executor executor_;
  std::shared_ptr<DevtoolsPipe> pipe_;
  CloseHandler on_closed_;
  std::int64_t next_id_ = 1;
  HandlerId next_handler_ = 1;
  std::map<std::int64_t, Pending> pending_;
  std::vector<Subscription> subscriptions_;
  std::string close_reason_;
  std::size_t filter_min_size_ = 0;
  std::function<void(std::string&)> filter_;
};

}  // namespace korvel::shell::chromium
