/*
 * Backs the session tests with an in-memory credential store, an event recorder and a fixture that
 * joins a Session to a fake server. A test sends a command through the dispatcher, whose answer
 * fulfils a promise, then reads the effects from the store, the recorded events, the server log
 * and a copy of the session state. The store and the recorder each guard their fields with a
 * mutex, because commands run on the runtime's threads while the test thread looks on.
 */
#include "session_fixture.hpp"

#include <boost/asio/use_future.hpp>
#include <filesystem>

#include "core/dispatch/dispatcher.hpp"
#include "core/signin/signin_commands.hpp"

namespace korvel::testing {

CredentialResult<std::optional<std::string>> MemoryStore::load() {
  std::unique_lock lk(m_);
  // The count goes up before the wait and down after it, so held() reads 1 while one step is
  // blocked. Waiting gives up the mutex, which lets hold() and held() in; with no hold in force
  // the mutex is never given up and the count is not seen to change.
  ++held_;
  released_.wait(lk, [&] { return !hold_; });
  --held_;
  if (fail_load_) return credential_failure();
  return token_;
}

CredentialResult<void> MemoryStore::save(const std::optional<std::string>& token) {
  std::unique_lock lk(m_);
  ++held_;
  released_.wait(lk, [&] { return !hold_; });
  --held_;
  // Counts a save once it is past the hold, even one that then fails and leaves token_ as it was.
  ++saves_;
  if (fail_save_) return credential_failure();
  // An empty optional erases the remembered token, so forgetting goes through save too.
  token_ = token;
  return {};
}

std::optional<std::string> MemoryStore::stored() const {
  std::lock_guard lk(m_);
  return token_;
}
void MemoryStore::put(std::optional<std::string> token) {
  std::lock_guard lk(m_);
  token_ = std::move(token);
}
void MemoryStore::fail_load(bool on) {
  std::lock_guard lk(m_);
  fail_load_ = on;
}
void MemoryStore::fail_save(bool on) {
  std::lock_guard lk(m_);
  fail_save_ = on;
}
void MemoryStore::hold(bool on) {
  std::lock_guard lk(m_);
  hold_ = on;
  released_.notify_all();
}
int MemoryStore::held() const {
  std::lock_guard lk(m_);
  return held_;
}
int MemoryStore::saves() const {
  std::lock_guard lk(m_);
  return saves_;
}

void RecordingEvents::emit(std::string_view event, std::string_view payload) {
  std::lock_guard lk(m_);
  events_.push_back(std::string(event) + " " + std::string(payload));
}

std::vector<std::string> RecordingEvents::events() const {
  std::lock_guard lk(m_);
  return events_;
}

const fake::TestCertificates& test_certificates() {
  // Made at first use and shared by later tests in the process; a failure aborts, since no server
  // can be set up without them.
  static const fake::TestCertificates certs = [] {
    auto dir = std::filesystem::temp_directory_path() / "korvel-test-certs";
    auto made = fake::TestCertificates::generate(dir.string());
    if (!made) {
      ADD_FAILURE() << "test certificates: " << made.error();
      std::abort();
    }
    return *made;
  }();
  return certs;
}

namespace {
const CommandEntry kSignInCommands[] = {
    command_entry<LoginCommand>(),
    command_entry<RegisterCommand>(),
    command_entry<RestoreSessionCommand>(),
    command_entry<LogoutCommand>(),
};
}  // namespace

// ctx keeps raw pointers to the runtime, the session and the recorder. The session is declared
// after the runtime, server and store, so it is destroyed before them.
SessionTest::SessionTest() : server(test_certificates()) {
  auth.install(server);
  Session::Settings settings;
  settings.base_url = server.base_url();
  settings.http.extra_ca_file = test_certificates().ca_file;
  settings.credentials = store;
  settings.credential_step_limit = kCredentialStepLimit;
  settings.clock = [this] { return clock_start + std::chrono::seconds(clock_offset_s.load()); };
  auto made = Session::create(runtime, std::move(settings));
  if (!made) {
    ADD_FAILURE() << made.error();
    std::abort();
  }
  session = std::move(*made);
  ctx.runtime = &runtime;
  ctx.session = session.get();
  ctx.events = &events;
}

SessionTest::~SessionTest() {
  // A step still held would keep the blocking pool from ever finishing.
  store->hold(false);
}

std::future<Answer> SessionTest::start(std::string_view command, std::string args_json) {
  // Shared with the lambda so that the promise outlives this function, as the answer may come
  // later. It takes one value: a second answer would make set_value throw.
  auto promise = std::make_shared<std::promise<Answer>>();
  auto future = promise->get_future();
  Call c;
  c.command = std::string(command);
  c.body = std::move(args_json);
  c.responder = Responder([promise](Answer a) { promise->set_value(std::move(a)); });
  if (!handle_invoke(kSignInCommands, c, ctx)) {
    ADD_FAILURE() << "no such command: " << command;
  }
  return future;
}

Answer SessionTest::call(std::string_view command, std::string args_json) {
  auto future = start(command, std::move(args_json));
  // Far above the one-second credential step limit, so a held store does not trip it.
  if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    ADD_FAILURE() << "no answer from " << command;
    std::abort();
  }
  return future.get();
}

std::string SessionTest::login_args(const std::string& nickname, const std::string& password, bool remember) {
  // The strings go in unescaped, so they must hold no quotes, backslashes or control characters.
  // "n" and "p" give {"input":{"nickname":"n","password":"p"},"remember":true}.
  return R"({"input":{"nickname":")" + nickname + R"(","password":")" + password + R"("},"remember":)" +
         (remember ? "true" : "false") + "}";
}

std::string SessionTest::sign_in_new_user(const std::string& nickname, bool remember) {
  auto added = auth.add_user({nickname, "Имя " + nickname, "password-" + nickname, 3});
  EXPECT_TRUE(added) << (added ? "" : added.error());
  Answer a = call("login", login_args(nickname, "password-" + nickname, remember));
  EXPECT_EQ(a.kind, Answer::Kind::json) << a.data;
  return a.data;
}

std::vector<fake::Request> SessionTest::requests_to(std::string_view path) const {
  std::vector<fake::Request> out;
  for (auto& r : server.log()) {
    if (r.path == path) out.push_back(r);
  }
  return out;
}

std::optional<SessionState> SessionTest::state_copy(Session* of) {
  // Waits for the session lock, so a running command that holds it finishes first. The result is a
  // copy, empty when nobody is signed in.
  return run([](Session* s) -> boost::asio::awaitable<std::optional<SessionState>> {
    auto state = co_await s->lock_state();
    co_return *state;
  }(of));
}

}  // namespace korvel::testing
