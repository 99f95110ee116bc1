/*
 * Drives DevtoolsClient over a socket pair and checks how it matches answers to calls, hands
 * events to handlers and behaves when the pipe ends. The fixture keeps the browser's end as a
 * plain descriptor, and its peer helpers read and write JSON messages ended by a NUL. Calls and
 * handlers make progress when run_until turns io_, so a test starts its calls, plays the browser's
 * part and then waits for a result. Answers take their ids from the requests read off the wire.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/strand.hpp>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/chromium/devtools_client.hpp"

namespace korvel::shell::chromium {
namespace {

using namespace std::chrono_literals;

// The browser's end of the pipe, played by the test over a socket pair; the client runs on an io_context that
// the test turns by hand, so every step happens in a known order.
class DevtoolsClientTest : public ::testing::Test {
 protected:
  void SetUp() override { make_client(DevtoolsPipe::kMaxMessageBytes); }
  // A test that closes the peer itself sets peer_ to -1, so that the same number is not closed
  // twice; by then it might belong to another file.
  void TearDown() override {
    client_.reset();
    if (peer_ >= 0) ::close(peer_);
  }

  void make_client(std::size_t max_message) {
    int sv[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv), 0);
    peer_ = sv[1];
    ::fcntl(peer_, F_SETFL, O_NONBLOCK);
    // The pipe takes one descriptor for each direction. A socket serves both, so the same end is
    // passed twice, once through dup, and each can be closed under its own number. The fixture
    // closes neither of them.
    auto pipe = DevtoolsPipe::create(strand_, ::dup(sv[0]), sv[0], max_message);
    client_.emplace(strand_, pipe);
    client_->start([this](const std::string& reason) {
      ++closed_;
      close_reason_ = reason;
    });
  }

  // Turns the context in slices of 5 ms until done() holds, and returns false once the limit has
  // passed. restart is needed because a context that ran out of work stays stopped, and the next
  // run_for would return at once. With a condition that is never true it serves as a plain pause.
  bool run_until(const std::function<bool()>& done, std::chrono::milliseconds limit = 2s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      io_.run_for(5ms);
      io_.restart();
    }
    return true;
  }

  // The next `n` messages the client wrote.
  std::vector<json> peer_read(std::size_t n) {
    std::vector<json> out;
    run_until([&] {
      char buf[4096];
      // The peer's descriptor does not block, so read fails once it is drained and run_until goes
      // on turning io_. A blocking read would hang here, on the very thread that has to run the
      // client.
      for (ssize_t got; (got = ::read(peer_, buf, sizeof buf)) > 0;)
        inbox_.append(buf, static_cast<std::size_t>(got));
      // Takes at most n messages and leaves the rest in inbox_ for the next peer_read. After a
      // timeout the result is shorter than n, which is why the tests check its size before they
      // index it.
      for (std::size_t nul; out.size() < n && (nul = inbox_.find('\0')) != std::string::npos;) {
        out.push_back(json::parse(inbox_.substr(0, nul)));
        inbox_.erase(0, nul + 1);
      }
      return out.size() == n;
    });
    return out;
  }

  void peer_write(std::string_view bytes) {
    ASSERT_EQ(::write(peer_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // The NUL is added as a string of length one; a "\0" literal would be taken as an empty C string
  // and add nothing.
  void peer_send(const json& message) { peer_write(message.dump() + std::string(1, '\0')); }

  // Starts a call whose result lands in `slot`.
  void start_call(std::optional<CdpResult>& slot, std::string method, json params = json::object(),
                  std::string session = {}) {
    // The coroutine runs after start_call has returned, so the method, parameters and session are
    // captured by copy. slot is a reference: the caller's optional has to outlive the call.
    asio::co_spawn(
        strand_,
        [this, &slot, method, params, session]() -> asio::awaitable<void> {
          slot = co_await client_->call(method, params, session);
        },
        asio::detached);
  }

  // Declared first so that it is destroyed last: the strand is made from it, and the client runs
  // on the strand.
  asio::io_context io_;
  asio::strand<asio::io_context::executor_type> strand_ = asio::make_strand(io_);
  std::optional<DevtoolsClient> client_;
  int peer_ = -1;
  std::string inbox_;
  // A count and not a flag, so that tests can tell an end reported once from one reported twice.
  int closed_ = 0;
  std::string close_reason_;
};

TEST_F(DevtoolsClientTest, AnswersFindTheirRequestsById) {
  std::optional<CdpResult> version, navigate;
  start_call(version, "Browser.getVersion");
  start_call(navigate, "Page.navigate", {{"url", "http://korvel.localhost/"}}, "S1");
  const auto sent = peer_read(2);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0]["method"], "Browser.getVersion");
  EXPECT_EQ(sent[0]["params"], json::object());
  EXPECT_FALSE(sent[0].contains("sessionId"));
  EXPECT_EQ(sent[1]["method"], "Page.navigate");
  EXPECT_EQ(sent[1]["sessionId"], "S1");
  EXPECT_EQ(sent[1]["params"]["url"], "http://korvel.localhost/");
  EXPECT_NE(sent[0]["id"], sent[1]["id"]);

  // Answered in the other order.
  peer_send({{"id", sent[1]["id"]}, {"result", {{"frameId", "F"}}}, {"sessionId", "S1"}});
  peer_send({{"id", sent[0]["id"]}, {"result", {{"product", "Chrome/156"}}}});
  ASSERT_TRUE(run_until([&] { return version && navigate; }));
  // Two layers: the optional says that the call has finished, the result inside it whether it
  // succeeded. Only after both checks does ** reach the JSON.
  ASSERT_TRUE(*version);
  EXPECT_EQ((**version)["product"], "Chrome/156");
  ASSERT_TRUE(*navigate);
  EXPECT_EQ((**navigate)["frameId"], "F");
  EXPECT_EQ(client_->pending_calls(), 0u);
}

TEST_F(DevtoolsClientTest, ErrorAnswersAreValues) {
  std::optional<CdpResult> r;
  start_call(r, "Foo.bar");
  const auto sent = peer_read(1);
  ASSERT_EQ(sent.size(), 1u);
  peer_send({{"id", sent[0]["id"]}, {"error", {{"code", -32601}, {"message", "'Foo.bar' wasn't found"}}}});
  ASSERT_TRUE(run_until([&] { return r.has_value(); }));
  ASSERT_FALSE(*r);
  EXPECT_EQ(r->error().code, -32601);
  EXPECT_EQ(r->error().message, "'Foo.bar' wasn't found");
}

TEST_F(DevtoolsClientTest, EventsReachHandlersByMethodAndSession) {
  std::vector<std::string> heard;
  const auto record = [&heard](std::string tag) {
    return [&heard, tag](CdpEvent& e) {
      heard.push_back(tag + ":" + std::string(e.session_id) + ":" + e.params.value("n", ""));
    };
  };
  client_->on("Page.frameNavigated", record("any"));
  client_->on("Page.frameNavigated", "S1", record("s1"));
  client_->on("Page.frameNavigated", "", record("browser"));
  const auto other = client_->on("Runtime.bindingCalled", record("binding"));

  peer_send({{"method", "Page.frameNavigated"}, {"params", {{"n", "1"}}}});
  peer_send({{"method", "Page.frameNavigated"}, {"params", {{"n", "2"}}}, {"sessionId", "S1"}});
  peer_send({{"method", "Page.frameNavigated"}, {"params", {{"n", "3"}}}, {"sessionId", "S2"}});
  peer_send({{"method", "Runtime.bindingCalled"}, {"params", {{"n", "4"}}}, {"sessionId", "S1"}});
  // The first event reaches "any" and "browser", the second "any" and "s1", the third "any" alone
  // and the fourth the binding: six entries.
  ASSERT_TRUE(run_until([&] { return heard.size() == 6; }));
  client_->off(other);
  peer_send({{"method", "Runtime.bindingCalled"}, {"params", {{"n", "5"}}}});
  // Messages are handled in order, so once this event has been heard, the one before it has been
  // handled too. The count of 8 then shows that the removed handler stayed silent.
  peer_send({{"method", "Page.frameNavigated"}, {"params", {{"n", "6"}}}});
  ASSERT_TRUE(run_until([&] { return heard.size() == 8; }));
  EXPECT_EQ(heard, (std::vector<std::string>{"any::1", "browser::1", "any:S1:2", "s1:S1:2", "any:S2:3",
                                             "binding:S1:4", "any::6", "browser::6"}));
}

TEST_F(DevtoolsClientTest, MessagesAreFramedByNulWhateverTheReads) {
  std::vector<std::string> heard;
  client_->on("E", [&heard](CdpEvent& e) { heard.push_back(e.params.value("v", "")); });
  const std::string one = json{{"method", "E"}, {"params", {{"v", "split"}}}}.dump();
  peer_write(one.substr(0, 5));
  // Gives the client time to read the first piece by itself. Without the pause the pieces could
  // join in the socket and arrive in a single read.
  run_until([] { return false; }, 20ms);
  peer_write(one.substr(5, 7));
  run_until([] { return false; }, 20ms);
  peer_write(one.substr(12) + std::string(1, '\0'));
  const std::string two = json{{"method", "E"}, {"params", {{"v", "a"}}}}.dump() + std::string(1, '\0') +
                          json{{"method", "E"}, {"params", {{"v", "b"}}}}.dump() + std::string(1, '\0');
  // The opposite case: two messages in one write, which the client has to take apart and deliver
  // in order.
  peer_write(two);
  ASSERT_TRUE(run_until([&] { return heard.size() == 3; }));
  EXPECT_EQ(heard, (std::vector<std::string>{"split", "a", "b"}));
}

TEST_F(DevtoolsClientTest, MalformedMessagesAreSkipped) {
  std::optional<CdpResult> r;
  start_call(r, "Browser.getVersion");
  const auto sent = peer_read(1);
  ASSERT_EQ(sent.size(), 1u);
  // Three messages that fail at different depths: no JSON at all, JSON that is not an object, and
  // an object whose id is not a number. The real answer sent after them must still reach its call.
  peer_write(std::string("not json") + '\0' + "[1,2]" + '\0' + "{\"id\":\"x\"}" + '\0');
  peer_send({{"id", 999999}, {"result", json::object()}});  // answers nothing we asked
  peer_send({{"id", sent[0]["id"]}, {"result", {{"ok", true}}}});
  ASSERT_TRUE(run_until([&] { return r.has_value(); }));
  ASSERT_TRUE(*r);
  EXPECT_EQ((**r)["ok"], true);
  EXPECT_EQ(closed_, 0);
}

TEST_F(DevtoolsClientTest, AnswerWithoutResultIsAnError) {
  std::optional<CdpResult> r;
  start_call(r, "Browser.getVersion");
  const auto sent = peer_read(1);
  ASSERT_EQ(sent.size(), 1u);
  // An id with neither result nor error. The call has to end with an error instead of staying
  // pending.
  peer_send({{"id", sent[0]["id"]}});
  ASSERT_TRUE(run_until([&] { return r.has_value(); }));
  ASSERT_FALSE(*r);
  EXPECT_EQ(r->error().code, CdpError::kBadAnswer);
}

TEST_F(DevtoolsClientTest, TheEndOfThePipeAnswersEveryPendingCall) {
  std::optional<CdpResult> a, b;
  start_call(a, "Browser.getVersion");
  start_call(b, "Page.enable", json::object(), "S1");
  // Makes sure both requests are out, so the calls are pending when the pipe ends and are not
  // refused at the start.
  ASSERT_EQ(peer_read(2).size(), 2u);
  ::close(peer_);
  peer_ = -1;
  ASSERT_TRUE(run_until([&] { return a && b; }));
  ASSERT_FALSE(*a);
  EXPECT_EQ(a->error().code, CdpError::kPipeClosed);
  ASSERT_FALSE(*b);
  EXPECT_EQ(b->error().code, CdpError::kPipeClosed);
  EXPECT_EQ(closed_, 1);
  EXPECT_EQ(close_reason_, "closed by the browser");
  EXPECT_FALSE(client_->is_open());

  // A call after the end is answered at once, and the end is reported only once.
  std::optional<CdpResult> late;
  start_call(late, "Browser.close");
  ASSERT_TRUE(run_until([&] { return late.has_value(); }));
  ASSERT_FALSE(*late);
  EXPECT_EQ(late->error().code, CdpError::kPipeClosed);
  EXPECT_EQ(closed_, 1);
}

TEST_F(DevtoolsClientTest, ADetachedSessionAnswersItsCallsAndLosesItsHandlers) {
  std::optional<CdpResult> on_page, on_browser;
  int page_events = 0;
  client_->on("Page.loadEventFired", "S1", [&page_events](CdpEvent&) { ++page_events; });
  start_call(on_page, "Runtime.evaluate", {{"expression", "1"}}, "S1");
  start_call(on_browser, "Browser.getVersion");
  const auto sent = peer_read(2);
  ASSERT_EQ(sent.size(), 2u);
  // The event names the lost session in its parameters; the message itself carries no sessionId.
  peer_send({{"method", "Target.detachedFromTarget"}, {"params", {{"sessionId", "S1"}, {"targetId", "T"}}}});
  ASSERT_TRUE(run_until([&] { return on_page.has_value(); }));
  ASSERT_FALSE(*on_page);
  EXPECT_EQ(on_page->error().code, CdpError::kSessionDetached);
  EXPECT_FALSE(on_browser.has_value());  // other sessions go on
  // Sent ahead of the browser's answer on purpose: when that answer arrives, this event has
  // already been handled, so a count of 0 proves that the handler is gone.
  peer_send({{"method", "Page.loadEventFired"}, {"params", json::object()}, {"sessionId", "S1"}});
  peer_send({{"id", sent[1]["id"]}, {"result", json::object()}});
  ASSERT_TRUE(run_until([&] { return on_browser.has_value(); }));
  EXPECT_TRUE(*on_browser);
  EXPECT_EQ(page_events, 0);
}

TEST_F(DevtoolsClientTest, SentWithoutWaitingTheAnswerIsDropped) {
  client_->send("Fetch.failRequest", {{"requestId", "R"}, {"errorReason", "Aborted"}});
  client_->send("Page.enable");
  const auto sent = peer_read(2);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0]["params"]["errorReason"], "Aborted");
  EXPECT_EQ(sent[1]["params"], json::object());  // no parameters is an empty object, not null
  // A request sent without waiting still counts as pending until its answer comes. An error answer
  // clears it just as a result does.
  EXPECT_EQ(client_->pending_calls(), 2u);
  peer_send({{"id", sent[0]["id"]}, {"error", {{"code", -32000}, {"message", "Invalid InterceptionId."}}}});
  peer_send({{"id", sent[1]["id"]}, {"result", json::object()}});
  ASSERT_TRUE(run_until([&] { return client_->pending_calls() == 0; }));
  EXPECT_EQ(closed_, 0);
}

TEST_F(DevtoolsClientTest, AHandlerThatThrowsDoesNotEndTheReader) {
  std::vector<int> heard;
  // at throws for a missing key. The second handler of the same event must still run, and the next
  // event must still be read, so two events give two entries.
  client_->on("E", [](CdpEvent& e) { (void)e.params.at("missing"); });
  client_->on("E", [&heard](CdpEvent&) { heard.push_back(1); });
  peer_send({{"method", "E"}, {"params", json::object()}});
  peer_send({{"method", "E"}, {"params", json::object()}});
  ASSERT_TRUE(run_until([&] { return heard.size() == 2; }));
  EXPECT_EQ(closed_, 0);
}

TEST_F(DevtoolsClientTest, AnOversizedMessageEndsThePipe) {
  // Replaces the client from SetUp with one whose message limit is 64 bytes. The old client goes
  // before its peer is closed, so it reports no end, and closed_ is 1 at the finish.
  client_.reset();
  ::close(peer_);
  make_client(64);
  std::optional<CdpResult> r;
  start_call(r, "Browser.getVersion");
  ASSERT_EQ(peer_read(1).size(), 1u);
  // Has no NUL, so the limit must apply to a message that is still incomplete. Checking just
  // finished messages would let the buffer grow without bound.
  peer_write(std::string(100, 'x'));
  ASSERT_TRUE(run_until([&] { return r.has_value(); }));
  ASSERT_FALSE(*r);
  EXPECT_EQ(r->error().code, CdpError::kPipeClosed);
  EXPECT_EQ(closed_, 1);
  EXPECT_NE(close_reason_.find("exceeded 64 bytes"), std::string::npos) << close_reason_;
}

}  // namespace
}  // namespace korvel::shell::chromium
