// The set-up hook and the dispatcher as the shell runs them, against the fake server: what is fatal, what
// is not, the commands reaching their tasks, and the keepalive ending with the window.

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/use_future.hpp>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "app/setup_app.hpp"
#include "core/session/identity.hpp"
#include "fake_server/auth_state.hpp"
#include "fake_server/certificates.hpp"
#include "fake_server/fake_server.hpp"

namespace korvel::app {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Gives each test a directory of its own and removes it with everything inside when the fixture
// goes.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp replaces the six X characters in place with a unique ending, so it needs a writable
    // buffer and not a literal.
    std::string pattern = (fs::temp_directory_path() / "korvel-setup-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    // The error_code overload reports a failed removal instead of throwing, and an exception
    // leaving a destructor would end the process.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The certificates are made on the first call and shared by all later ones in the process, as a
// function-local static is initialised once even with several threads. Without them no server can
// start, so a failure is recorded and the run aborts.
const fake::TestCertificates& certificates() {
  static const fake::TestCertificates certs = [] {
    auto made = fake::TestCertificates::generate((fs::temp_directory_path() / "korvel-test-certs").string());
    if (!made) {
      ADD_FAILURE() << made.error();
      std::abort();
    }
    return *made;
  }();
  return certs;
}

class Events : public HostEvents {
 public:
  void emit(std::string_view event, std::string_view payload) override {
    // The lock allows events to arrive from the application's own threads as well as from the
    // test's.
    std::lock_guard lock(mutex_);
    seen_.push_back(std::string(event) + " " + std::string(payload));
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> seen_;
};

// Stands in for the shell's main window. The flag is atomic because the test thread clears it
// while the keepalive may be reading it on another thread.
class Window : public HostWindow {
 public:
  bool main_exists() override { return exists.load(); }
  std::atomic<bool> exists{true};
};

// Holds one application and all that it refers to. Members are destroyed in reverse order of
// declaration, so app goes first, before the services, window, events and server it uses. Keep app
// last when adding members.
class SetupTest : public ::testing::Test {
 protected:
  SetupTest() : server(certificates()) { auth.install(server); }

  ~SetupTest() override {
    // The keepalive must be gone before the state it uses.
    window.exists = false;
    // Waits up to 2000 rounds of 5 ms, about 10 seconds. A test whose set-up failed has no session
    // and therefore no keepalive to wait for, so the loop ends at once.
    for (int i = 0; i < 2000 && app.session && !app.keepalive_ended; ++i)
      std::this_thread::sleep_for(5ms);
    // Going on would destroy members that a running keepalive still reaches through its captured
    // pointer, so the process stops here.
    if (app.session && !app.keepalive_ended) std::abort();
  }

  // A plan that succeeds as it stands; the failure tests each spoil one field of it. The two
  // folders are only named here, not created.
  SetupPlan plan() {
    SetupPlan p;
    p.dirs = {folder.path() / "data", folder.path() / "cache"};
    p.base_url = server.base_url();
    p.http.extra_ca_file = certificates().ca_file;
    // Replaces the keepalive's sleep: the requested interval is ignored, the call is counted, and
    // the wait is a real 2 ms, so several rounds fit into a short test. It captures the fixture,
    // which must therefore outlive the keepalive.
    p.keepalive = {[this](std::chrono::seconds) -> boost::asio::awaitable<void> {
      ++sleeps;
      boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor, 2ms);
      co_await timer.async_wait(boost::asio::use_awaitable);
    }};
    return p;
  }

  // One call through the dispatcher as the shell makes it; the shell's own answer when it is refused.
  Answer call(std::string_view command, std::string body = "{}") {
    // The promise turns the asynchronous answer into a blocking one, so tests can read the result
    // in a straight line.
    std::promise<Answer> answered;
    auto future = answered.get_future();
    Call c;
    c.command = std::string(command);
    c.body = std::move(body);
    c.responder = Responder([&answered](Answer a) { answered.set_value(std::move(a)); });
    // A false result means that no command took the call. The responder is then still in c, and
    // answering it here completes the same future.
    if (!dispatch_call(app, c)) c.responder.respond(Answer::failure("refused by the shell"));
    // The responder holds a reference to the local promise. Returning after a timeout would leave
    // a late answer writing to a dead object, hence the abort.
    if (future.wait_for(30s) != std::future_status::ready) std::abort();
    return future.get();
  }

  TempFolder folder;
  fake::FakeServer server;
  fake::AuthState auth;
  Events events;
  Window window;
  shell::ShellServices services{events, window};
  std::atomic<int> sleeps{0};
  AppState app;
};

TEST_F(SetupTest, MakesTheSessionManagedWithoutTouchingTheDisk) {
  auto done = setup_app(app, services, plan());
  ASSERT_TRUE(done) << done.error();
  ASSERT_NE(app.session, nullptr);
  // The context holds plain pointers to objects owned elsewhere, so these compare addresses:
  // commands must see the very session, runtime, events and window of this fixture.
  EXPECT_EQ(app.context.session, app.session.get());
  EXPECT_EQ(app.context.runtime, &app.runtime);
  EXPECT_EQ(app.context.events, &events);
  EXPECT_EQ(app.context.window, &window);
  EXPECT_EQ(app.session->base_url(), server.base_url());
  // The photo folder is only worked out during set-up. The checks below show that neither base
  // folder has been created by then.
  EXPECT_EQ(app.features.chat.photos.dir, folder.path() / "cache" / "chat-photos-v1");
  EXPECT_FALSE(fs::exists(folder.path() / "data"));
  EXPECT_FALSE(fs::exists(folder.path() / "cache"));
  EXPECT_TRUE(server.log().empty()) << "the set-up sends no request";
}

TEST_F(SetupTest, WithoutADataFolderTheSetUpFails) {
  SetupPlan p = plan();
  // The folder's error must come through the set-up word for word, with no session left behind,
  // neither in the state nor in the context.
  p.dirs.data = fail(std::string("no data folder: neither XDG_DATA_HOME nor HOME names an absolute path"));
  auto done = setup_app(app, services, std::move(p));
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error(), "no data folder: neither XDG_DATA_HOME nor HOME names an absolute path");
  EXPECT_EQ(app.session, nullptr);
  EXPECT_EQ(app.context.session, nullptr);
}

TEST_F(SetupTest, AClientThatCannotBeBuiltFailsTheSetUp) {
  SetupPlan p = plan();
  p.http.extra_ca_file = (folder.path() / "no-such-ca.pem").string();
  auto done = setup_app(app, services, std::move(p));
  ASSERT_FALSE(done);
  // rfind with position 0 tests for a prefix. The rest of the message depends on the cause, so
  // only the start is fixed.
  EXPECT_EQ(done.error().rfind("the HTTP client: ", 0), 0u) << done.error();
  EXPECT_EQ(app.session, nullptr);
}

// Refused at the start rather than failing every photo store later, one at a time and unseen.
TEST_F(SetupTest, AServerAddressTooLongForThePhotoCachesNamesFailsTheSetUp) {
  // The two lengths lie on either side of the limit: 82 characters are accepted and 83 are
  // refused.
  for (std::size_t length : {std::size_t{82}, std::size_t{83}}) {
    SCOPED_TRACE(length);
    AppState fresh;
    SetupPlan p = plan();
    // Pads the address to exactly the wanted length. With a server address of 26 characters and a
    // length of 82, it adds a slash and 55 letters: 26 + 1 + 55 = 82.
    p.base_url += "/" + std::string(length - p.base_url.size() - 1, 'v');
    const std::string url = p.base_url;
    auto done = setup_app(fresh, services, std::move(p));
    EXPECT_EQ(static_cast<bool>(done), length == 82);
    if (!done) {
      EXPECT_EQ(done.error(),
                "the chat server's address is too long for the photo cache's file names: " + url);
      EXPECT_EQ(fresh.session, nullptr);
    }
  }
}

// Unlike the data folder, the cache folder is optional: the photo folder stays unset and the
// set-up succeeds. A complete login against the fake server then shows that signing in does not
// depend on it.
TEST_F(SetupTest, WithoutACacheFolderTheApplicationStillSignsIn) {
  SetupPlan p = plan();
  p.dirs.cache = fail(std::string("no cache folder"));
  ASSERT_TRUE(setup_app(app, services, std::move(p)));
  EXPECT_FALSE(app.features.chat.photos.dir);

  auto added = auth.add_user({"cacheless", "Без кэша", "password-cacheless", 4});
  ASSERT_TRUE(added) << added.error();
  Answer signed_in = call("login", R"({"input":{"nickname":"cacheless","password":"password-cacheless"},)"
                                   R"("remember":false})");
  ASSERT_EQ(signed_in.kind, Answer::Kind::json) << signed_in.data;
  EXPECT_NE(signed_in.data.find(R"("nickname":"cacheless")"), std::string::npos) << signed_in.data;
}

TEST_F(SetupTest, TheDispatcherStartsTableCommandsAndLeavesOthersToTheShell) {
  ASSERT_TRUE(setup_app(app, services, plan()));
  // Names must match exactly, so a capital letter or a trailing space sends the call back to the
  // shell. Every call has the body {}, which is why login fails over its missing input: that error
  // shows the command was reached. Nobody is signed in, so chat_recent answers "unauthorized"
  // while restore_session and logout answer null.
  const struct {
    const char* command;
    Answer::Kind kind;
    const char* data;
  } cases[] = {
      {"restore_session", Answer::Kind::json, "null"},
      {"logout", Answer::Kind::json, "null"},
      {"login", Answer::Kind::failure, "command login missing required key input"},
      {"Login", Answer::Kind::failure, "refused by the shell"},
      {"restore_session ", Answer::Kind::failure, "refused by the shell"},
      {"chat_recent", Answer::Kind::failure, "unauthorized"},
      // Granted, but handled by no command of this platform.
      {"choose_screen", Answer::Kind::failure, "refused by the shell"},
  };
  for (const auto& c : cases) {
    Answer a = call(c.command);
    EXPECT_EQ(a.kind, c.kind) << c.command;
    EXPECT_EQ(a.data, c.data) << c.command;
  }
  EXPECT_EQ(app.calls.count(), 0u) << "every answered call stopped counting";
}

// The account feature names no other: its removal of a friend reaches the chat's purge through the wiring.
TEST_F(SetupTest, AFriendsRemovalReachesTheChatsPurge) {
  ASSERT_TRUE(setup_app(app, services, plan()));
  ASSERT_TRUE(app.features.account.peer_forgotten);
  const Uuid peer = *Uuid::parse("aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa");
  const Uuid other = *Uuid::parse("bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb");
  Identity identity(other);
  // One entry for the removed friend and one for somebody else, so the test would notice both a
  // purge that does nothing and one that clears the whole index.
  identity.media_index.record({peer, 1});
  identity.media_index.record({other, 2});
  // Runs the coroutine on the application's command executor and blocks until it is done. The wait
  // keeps identity and peer alive while the coroutine refers to them, and lets its exceptions
  // surface here.
  boost::asio::co_spawn(app.runtime.commands(),
                        app.features.account.peer_forgotten(*app.session, identity, peer),
                        boost::asio::use_future)
      .get();
  EXPECT_EQ(identity.media_index.snapshot(), (std::vector<MediaRef>{{other, 2}}));
}

TEST_F(SetupTest, TheKeepaliveRunsUntilTheWindowIsGone) {
  ASSERT_TRUE(setup_app(app, services, plan()));
  // Three sleeps show that the keepalive loops and does not run just once. The limit keeps a stuck
  // keepalive from hanging the test.
  for (int i = 0; i < 2000 && sleeps < 3; ++i)
    std::this_thread::sleep_for(1ms);
  EXPECT_GE(sleeps.load(), 3);
  EXPECT_FALSE(app.keepalive_ended);
  window.exists = false;
  for (int i = 0; i < 2000 && !app.keepalive_ended; ++i)
    std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(app.keepalive_ended);
}

// Follows two calls to both possible ends: the count goes from 2 to 1 when the first is answered,
// and to 0 when the second's responder is destroyed unanswered.
TEST(CallsInFlight, CountsACallUntilItIsAnsweredOrDropped) {
  CallsInFlight calls;
  std::vector<Answer> answers;
  Call first;
  first.responder = Responder([&answers](Answer a) { answers.push_back(std::move(a)); });
  calls.track(first);
  Call second;
  second.responder = Responder([&answers](Answer a) { answers.push_back(std::move(a)); });
  calls.track(second);
  EXPECT_EQ(calls.count(), 2u);
  // With calls still open, the wait gives up after its time limit and returns false.
  EXPECT_FALSE(calls.wait_idle(10ms));

  first.responder.respond(Answer::json("1"));
  EXPECT_EQ(calls.count(), 1u);
  { Responder dropped = std::move(second.responder); }  // a task that ended unanswered answers "internal"
  // A zero wait is enough, because dropping the responder has already lowered the count on this
  // thread.
  EXPECT_TRUE(calls.wait_idle(0ms));
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0].data, "1");
  EXPECT_EQ(answers[1].kind, Answer::Kind::failure);
  EXPECT_EQ(answers[1].data, "internal");
}

TEST(CallsInFlight, WaitingEndsWhenAnotherThreadAnswers) {
  CallsInFlight calls;
  Call call;
  std::atomic<bool> answered{false};
  call.responder = Responder([&answered](Answer) { answered = true; });
  calls.track(call);
  // The responder moves into the thread, so the answer comes from there. The 20 ms pause gives
  // wait_idle time to start waiting first, and its 10 seconds are only an upper limit.
  std::thread task([responder = std::move(call.responder)]() mutable {
    std::this_thread::sleep_for(20ms);
    responder.respond(Answer::json("null"));
  });
  EXPECT_TRUE(calls.wait_idle(10s));
  // The count drops as soon as the answer exists, so the hand-on may still be under way here.
  task.join();
  EXPECT_TRUE(answered);
}

}  // namespace
}  // namespace korvel::app
