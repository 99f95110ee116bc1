// Command name matching, argument extraction, and the task that runs one call and answers it exactly once.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/text.hpp"
#include "core/dispatch/dispatcher.hpp"
#include "core/json/write.hpp"
#include "core/runtime/runtime.hpp"

namespace korvel {
namespace {

using namespace std::chrono_literals;
// Small command types, each with a name, a result kind and a run coroutine, are built into tables
// with command_entry. handle_invoke looks a call up by name and starts it on the Runtime, and its
// answer travels through the Responder into an AnswerLog, where the test waits for it. Some
// commands keep static counters or pointers that tests read, so these are set before a call
// starts. Tests that count answers or runs at the end destroy the runtime first, so that late ones
// are counted too. The lookup, the argument reader and the responder are also tested alone,
// without a runtime.
constexpr auto kWait = 10s;  // a bound on waiting for an answer, not a speed target

// Records every answer a responder sends; `first` becomes ready with the first one.
class AnswerLog {
 public:
  // The callback keeps a bare pointer to this log, so the log must outlive the responder and
  // whatever task it is moved into.
  Responder responder() {
    return Responder([this](Answer a) {
      std::lock_guard lk(m_);
      // A promise can be set only once. Later answers skip it and are still stored, so a second
      // answer shows up in count() instead of as an exception.
      if (answers_.empty()) first_.set_value(a);
      answers_.push_back(std::move(a));
    });
  }
  // Returns nothing when no answer comes within kWait. A log's answer can be fetched this way only
  // once, because get() uses up the future.
  std::optional<Answer> wait() {
    if (future_.wait_for(kWait) != std::future_status::ready) return std::nullopt;
    // The responder still holds the lock while it records the answer; the log must outlive that.
    std::lock_guard lk(m_);
    return future_.get();
  }
  std::size_t count() {
    std::lock_guard lk(m_);
    return answers_.size();
  }

 private:
  std::mutex m_;
  std::vector<Answer> answers_;
  std::promise<Answer> first_;
  // Must stay below first_: members are initialised in the order they are declared, and this one
  // is taken from the promise.
  std::future<Answer> future_ = first_.get_future();
};

// The headers stay empty; a test that needs them sets them on the returned call.
Call make_call(std::string command, std::string body, AnswerLog& log) {
  Call call;
  call.command = std::move(command);
  call.body = std::move(body);
  call.responder = log.responder();
  return call;
}

// Posts the rest of the coroutine back to its own executor, so whatever follows runs after a real
// suspension.
asio::awaitable<void> yield() {
  co_await asio::post(co_await asio::this_coro::executor, asio::use_awaitable);
}

// ---- test commands ----

struct ProbeArgs {
  // flag and peer must be given. count may be missing or null, and both read as no value.
  bool flag = false;
  std::optional<std::int64_t> count;
  Uuid peer;
};

// Echoes its arguments.
struct Probe {
  static constexpr std::string_view name = "probe";
  static constexpr ResultKind result = ResultKind::json;
  using Args = ProbeArgs;
  static constexpr std::array<json::Field<Args>, 3> args{
      json::field<&Args::flag>("flag"), json::field<&Args::count>("count"), json::field<&Args::peer>("peer")};
  // Atomic, because the command runs on the runtime's threads while the test reads it. It lives
  // across tests, so SetUp sets it to 0.
  static inline std::atomic<int> runs{0};

  // The arguments are taken by value, so the coroutine's frame owns them however long it runs.
  static asio::awaitable<Answer> run(CommandContext&, Args a) {
    ++runs;
    std::string out;
    {
      // The writer finishes the object when it is destroyed, so this scope must close before out
      // is moved into the answer.
      json::ObjectWriter w(out);
      json::write_bool(w.key("flag"), a.flag);
      if (a.count) {
        json::write_integer(w.key("count"), *a.count);
      } else {
        json::write_null(w.key("count"));
      }
      json::write_string(w.key("peer"), a.peer.hyphenated());
    }
    co_return Answer::json(std::move(out));
  }
};

// One command for each moment an exception can come: before the first suspension or after it.
template <bool AfterWait>
struct Thrower {
  static constexpr std::string_view name = AfterWait ? "throw_late" : "throw_early";
  static constexpr ResultKind result = ResultKind::json;
  using Args = NoArgs;
  static constexpr auto& args = kNoArgs;

  static asio::awaitable<Answer> run(CommandContext&, Args) {
    if constexpr (AfterWait) co_await yield();
    throw std::runtime_error("boom");
    // Never reached, but needed: without the wait, this is the only co_ keyword left, and a
    // function that has none is no coroutine.
    co_return Answer::json("null");
  }
};

// Answers only once a second call of itself is running at the same time.
struct Pair {
  static constexpr std::string_view name = "pair_up";
  static constexpr ResultKind result = ResultKind::json;
  using Args = NoArgs;
  static constexpr auto& args = kNoArgs;
  static inline std::atomic<int> arrived{0};

  static asio::awaitable<Answer> run(CommandContext&, Args) {
    // The increment and the read are one atomic step, so two calls get 1 and 2 and never the same
    // number.
    const int me = ++arrived;
    asio::steady_timer timer(co_await asio::this_coro::executor);
    // Waits in steps of 1 ms on a timer instead of blocking, so the second call can start even if
    // both share a thread. After 10 seconds alone it gives up.
    for (auto waited = 0ms; arrived.load() < 2 && waited < kWait; waited += 1ms) {
      timer.expires_after(1ms);
      co_await timer.async_wait(asio::use_awaitable);
    }
    if (arrived.load() < 2) co_return Answer::failure(std::string("alone"));
    co_return Answer::json(std::to_string(me));
  }
};

// Waits far longer than any test, so that it is still waiting when the run time goes.
struct Stuck {
  static constexpr std::string_view name = "stuck";
  static constexpr ResultKind result = ResultKind::json;
  using Args = NoArgs;
  static constexpr auto& args = kNoArgs;
  // Points at a promise owned by the test, which has to set it before the call starts and keep it
  // alive until the command has signalled.
  static inline std::promise<void>* started = nullptr;

  static asio::awaitable<Answer> run(CommandContext&, Args) {
    asio::steady_timer timer(co_await asio::this_coro::executor, 1h);
    // Signalled from inside the coroutine, so the test knows that the command is running and no
    // longer waiting to be started.
    started->set_value();
    co_await timer.async_wait(asio::use_awaitable);
    co_return Answer::json("null");
  }
};

// Taking a RawRequest instead of a field table gives the command the headers and the untouched
// body, which need not be JSON.
struct Raw {
  static constexpr std::string_view name = "raw_upload";
  static constexpr ResultKind result = ResultKind::json;
  using Args = RawRequest;

  static asio::awaitable<Answer> run(CommandContext&, Args request) {
    co_return Answer::bytes(std::string(request.header("x-chat-peer")) + "|" + request.body);
  }
};

// A feature's state as its commands see it: the text it holds, and how often a command reached it.
struct Tally {
  std::string owner;
  // Atomic for the same reason as the counter in Probe: commands raise it on the runtime's
  // threads.
  std::atomic<int> runs{0};
};

// Answers with the owner of the state its entry was built with.
struct Counted {
  static constexpr std::string_view name = "counted";
  static constexpr ResultKind result = ResultKind::json;
  using State = Tally;
  using Args = NoArgs;
  static constexpr auto& args = kNoArgs;

  // The State alias adds the second parameter. It is a reference to the object given to
  // command_entry, so that object must outlive the calls made through the entry.
  static asio::awaitable<Answer> run(CommandContext&, Tally& tally, Args) {
    ++tally.runs;
    std::string out;
    json::write_string(out, tally.owner);
    co_return Answer::json(std::move(out));
  }
};

// Fills the spawn slot of entries that are only looked up. It drops the call, so such a table is
// no use for running commands.
void no_spawn(Call&&, CommandContext&, void*) {}

// ---- name matching ----

TEST(FindCommand, MatchesWholeNamesOnly) {
  // The program's command names, as a stand-in table.
  constexpr std::string_view names[] = {
      "login",
      "rooms",
      "logout",
      "register",
      "chat_send",
      "chat_edit",
      "room_voice",
      "chat_media",
      "get_profile",
      "get_friends",
      "chat_recent",
      "chat_history",
      "check_update",
      "search_friend",
      "friend_action",
      "personal_call",
      "update_profile",
      "chat_send_file",
      "install_update",
      "restore_session",
      "change_password",
      "chat_download_file",
      "issue_registration_invite",
  };
  std::vector<CommandEntry> table;
  for (auto n : names)
    table.push_back({n, ResultKind::json, &no_spawn});

  for (auto n : names) {
    SCOPED_TRACE(n);
    // The name is passed as a fresh string, so a match has to come from its characters and not
    // from a shared address.
    const CommandEntry* e = find_command(table, std::string(n));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->name, n);
  }
  // Near misses: other case, blanks at either end, one character less or more, a missing
  // underscore. The entry with a NUL gives its length of 6, as a plain literal would stop at the
  // NUL and read as "login".
  const std::string_view unknown[] = {
      "Login",
      "LOGIN",
      "login ",
      " login",
      "logi",
      "",
      "chat_send_fil",
      "chat_sendfile",
      "issue_registration_invitee",
      "issue_registration_invit",
      std::string_view("login\0", 6),
      "login\n",
      "get_profile2",
      "rooms/",
  };
  for (auto n : unknown) {
    // Printed in escaped form, so that the NUL and the line break stay visible in the trace.
    SCOPED_TRACE(::testing::PrintToString(std::string(n)));
    EXPECT_EQ(find_command(table, n), nullptr);
  }
}

TEST(FindCommand, RefusesNamesOutsideTheLengthRange) {
  // Names of 5 to 25 characters are accepted; "login" and "issue_registration_invite" above are
  // exactly that long. All four names are in the table, so a miss at 4 or 26 can only come from
  // the length check.
  const std::string four = "abcd", five = "abcde", twenty_five(25, 'z'), twenty_six(26, 'z');
  const CommandEntry table[] = {
      {four, ResultKind::json, &no_spawn},
      {five, ResultKind::json, &no_spawn},
      {twenty_five, ResultKind::json, &no_spawn},
      {twenty_six, ResultKind::json, &no_spawn},
  };
  EXPECT_EQ(find_command(table, four), nullptr);
  EXPECT_EQ(find_command(table, twenty_six), nullptr);
  EXPECT_EQ(find_command(table, five), &table[1]);
  EXPECT_EQ(find_command(table, twenty_five), &table[2]);
}

TEST(FindCommand, FirstEqualNameWins) {
  const CommandEntry table[] = {
      {"rooms", ResultKind::json, &no_spawn},
      {"rooms", ResultKind::bytes, &no_spawn},
  };
  // Compares addresses, since both entries have the same name.
  EXPECT_EQ(find_command(table, "rooms"), &table[0]);
}

// ---- argument extraction ----

TEST(ExtractArgs, ReadsByTheFieldTable) {
  struct Case {
    std::string_view body;
    std::string_view error;  // empty: read
  };
  // The readable rows cover a missing and a null count, a UUID in braces and capitals, and unknown
  // keys, among them "Flag", which does not count as flag. Of the others, 12.0 is refused although
  // it is a whole number, 9223372036854775808 is one above the largest signed 64-bit value, and
  // the short UUID has 11 digits in its last group, which is number 4 when counted from 0.
  const Case cases[] = {
      {R"({"flag":true,"peer":"67e55044-10b1-426f-9247-bb680e5fe0c8"})", ""},
      {R"({"flag":false,"count":null,"peer":"67e55044-10b1-426f-9247-bb680e5fe0c8"})", ""},
      {R"({"flag":true,"count":-3,"peer":"{67E55044-10B1-426F-9247-BB680E5FE0C8}"})", ""},
      {R"({"peer":"67e55044-10b1-426f-9247-bb680e5fe0c8","flag":true,"extra":[1,{"x":2}],"Flag":"no"})", ""},
      {R"({"count":1,"peer":"67e55044-10b1-426f-9247-bb680e5fe0c8"})",
       "command probe missing required key flag"},
      {R"({"flag":true})", "command probe missing required key peer"},
      {R"({"flag":true,"count":12.0,"peer":"67e55044-10b1-426f-9247-bb680e5fe0c8"})",
       "invalid args `count` for command `probe`: invalid type: floating point `12.0`, expected i64"},
      {R"({"flag":true,"count":9223372036854775808,"peer":"67e55044-10b1-426f-9247-bb680e5fe0c8"})",
       "invalid args `count` for command `probe`: invalid value: integer `9223372036854775808`, expected "
       "i64"},
      {R"({"flag":"yes","peer":"67e55044-10b1-426f-9247-bb680e5fe0c8"})",
       "invalid args `flag` for command `probe`: invalid type: string \"yes\", expected a boolean"},
      {R"({"flag":null,"peer":"67e55044-10b1-426f-9247-bb680e5fe0c8"})",
       "invalid args `flag` for command `probe`: invalid type: null, expected a boolean"},
      {R"({"flag":true,"peer":"67e55044-10b1-426f-9247-bb680e5fe0c"})",
       "invalid args `peer` for command `probe`: UUID parsing failed: invalid group length in group 4: "
       "expected "
       "12, found 11"},
      {R"({"flag":true,"peer":null})",
       "invalid args `peer` for command `probe`: invalid type: null, expected a "
       "UUID string"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    auto args = extract_args<ProbeArgs>("probe", Probe::args, c.body);
    if (c.error.empty()) {
      ASSERT_TRUE(args.has_value()) << args.error();
      // The spelling in braces and capitals must come out in the same plain form as the others.
      EXPECT_EQ(args->peer.hyphenated(), "67e55044-10b1-426f-9247-bb680e5fe0c8");
    } else {
      ASSERT_FALSE(args.has_value());
      EXPECT_EQ(args.error(), c.error);
    }
  }
  // The rows above check only peer on success, so this one checks the values of flag and count
  // too, with a UUID that has no hyphens.
  auto args = extract_args<ProbeArgs>(
      "probe", Probe::args, R"({"flag":true,"count":-3,"peer":"67e5504410b1426f9247bb680e5fe0c8"})");
  ASSERT_TRUE(args.has_value());
  EXPECT_TRUE(args->flag);
  EXPECT_EQ(args->count, -3);
  EXPECT_FALSE(extract_args<ProbeArgs>("probe", Probe::args,
                                       R"({"flag":true,"peer":"67e55044-10b1-426f-9247-bb680e5fe0c8"})")
                   ->count.has_value());
}

TEST(ExtractArgs, AnArgumentPayloadThatIsNoObjectNamesTheCommand) {
  // No text at all, two values that are not objects, an object that is not closed, and a second
  // object after the first.
  for (std::string_view body : {"", "[]", "null", "{\"flag\":true", "{} {}"}) {
    SCOPED_TRACE(body);
    auto args = extract_args<ProbeArgs>("probe", Probe::args, body);
    ASSERT_FALSE(args.has_value());
    // rfind with position 0 can match only at the start, so this tests for a prefix and leaves the
    // parser's own wording open.
    EXPECT_EQ(args.error().rfind("invalid args for command `probe`: ", 0), 0u) << args.error();
  }
}

// The parser's message quotes the bytes it stopped at, which may be the start of a character.
TEST(ExtractArgs, AnInvalidArgumentTextQuotesWholeCharactersOnly) {
  // The UTF-8 bytes of U+FFFD, which stands in for a byte sequence that is not a whole character.
  const std::string replacement = "\xEF\xBF\xBD";
  const struct {
    std::string body;
    std::string quote;  // the end of the parser's message as the page gets it
  } cases[] = {
      {"{\"input\":\xC3\xA9}", "last read: '\"input\":" + replacement + "'"},
      {"{\"flag\":tru\xE2\x82\xAC}", "last read: '\"flag\":tru" + replacement + "'"},
      {"{\"flag\":true \xF0\x9F\x98\x80}", "last read: '\"flag\":true " + replacement + "'; expected '}'"},
      {"{\"peer\":\"\xFF\"}", "last read: '\"" + replacement + "'"},
  };
  // In the first row the parser stops at \xC3, the first of the two bytes of one character. Quoted
  // as it is, that lone byte would make the error invalid UTF-8, so one replacement character has
  // to take its place. The \xFF in the last row cannot start a character at all.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.body));
    auto args = extract_args<ProbeArgs>("probe", Probe::args, c.body);
    ASSERT_FALSE(args.has_value());
    EXPECT_TRUE(is_valid_utf8(args.error())) << ::testing::PrintToString(args.error());
    EXPECT_EQ(args.error().rfind("invalid args for command `probe`: ", 0), 0u) << args.error();
    EXPECT_TRUE(args.error().ends_with(c.quote)) << args.error();
  }
}

// ---- the command task ----

class CommandTask : public ::testing::Test {
 protected:
  // These commands have no State, so the table can be built at compile time and shared by the
  // tests.
  static constexpr CommandEntry kTable[] = {
      command_entry<Probe>(), command_entry<Thrower<false>>(), command_entry<Thrower<true>>(),
      command_entry<Pair>(),  command_entry<Stuck>(),          command_entry<Raw>(),
  };

  // The counters are static and outlast a fixture, so a test would otherwise start with the
  // numbers of the one before.
  void SetUp() override {
    Probe::runs = 0;
    Pair::arrived = 0;
    // A bare pointer: after runtime_.reset() the context must not be used to start another call.
    ctx_.runtime = runtime_.get();
  }

  // Starts the call through the dispatcher, as the shell would.
  bool invoke(std::string command, std::string body, AnswerLog& log) {
    Call call = make_call(std::move(command), std::move(body), log);
    // If the name is unknown, the call is still owned here and is destroyed on return, and its
    // responder then answers "internal". Tests that need the refused call build it themselves.
    return handle_invoke(kTable, call, ctx_);
  }

  // Held by pointer so that a test can destroy the runtime early and look at what the shutdown
  // did.
  std::unique_ptr<Runtime> runtime_ = std::make_unique<Runtime>();
  CommandContext ctx_;
};

TEST_F(CommandTask, RunsTheCommandAndAnswersOnce) {
  AnswerLog log;
  // The UUID goes in with capitals and must come back in lower case, so the echo shows that it was
  // parsed and not copied.
  ASSERT_TRUE(
      invoke("probe", R"({"flag":true,"count":7,"peer":"67E55044-10B1-426F-9247-BB680E5FE0C8"})", log));
  auto answer = log.wait();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->kind, Answer::Kind::json);
  EXPECT_EQ(answer->data, R"({"flag":true,"count":7,"peer":"67e55044-10b1-426f-9247-bb680e5fe0c8"})");
  runtime_.reset();  // nothing may answer a second time, not even on shutdown
  EXPECT_EQ(log.count(), 1u);
}

TEST_F(CommandTask, UnreadableArgumentsFailBeforeTheCommandRuns) {
  AnswerLog log;
  ASSERT_TRUE(
      invoke("probe", R"({"flag":true,"count":12.0,"peer":"67e55044-10b1-426f-9247-bb680e5fe0c8"})", log));
  auto answer = log.wait();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->kind, Answer::Kind::failure);
  EXPECT_EQ(answer->data,
            "invalid args `count` for command `probe`: invalid type: floating point `12.0`, expected i64");
  runtime_.reset();
  // Read once the runtime is gone, so a command started late by mistake would not be missed.
  EXPECT_EQ(Probe::runs.load(), 0);
  EXPECT_EQ(log.count(), 1u);
}

TEST_F(CommandTask, AnExceptionAnswersInternal) {
  // Both throw the same exception; the late one has already given up its thread once, so nothing
  // that started the call is left to catch it.
  for (std::string name : {"throw_early", "throw_late"}) {
    SCOPED_TRACE(name);
    AnswerLog log;
    ASSERT_TRUE(invoke(name, "{}", log));
    auto answer = log.wait();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->kind, Answer::Kind::failure);
    EXPECT_EQ(answer->data, errc::internal);
  }
}

TEST_F(CommandTask, TwoCallsOfOneCommandBothRunAndBothAnswer) {
  AnswerLog first, second;
  // Neither call can answer before the other has started. If the calls ran one after the other,
  // the first would end up "alone" and not with a number.
  ASSERT_TRUE(invoke("pair_up", "{}", first));
  ASSERT_TRUE(invoke("pair_up", "{}", second));
  auto a = first.wait();
  auto b = second.wait();
  ASSERT_TRUE(a.has_value());
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(a->kind, Answer::Kind::json) << a->data;
  EXPECT_EQ(b->kind, Answer::Kind::json) << b->data;
  // Each call got its own answer.
  EXPECT_NE(a->data, b->data);
  runtime_.reset();
  EXPECT_EQ(first.count(), 1u);
  EXPECT_EQ(second.count(), 1u);
}

TEST_F(CommandTask, ATaskDestroyedWithTheRuntimeAnswersInternal) {
  std::promise<void> started;
  // Set before the call starts, because the command uses the pointer without a check.
  Stuck::started = &started;
  AnswerLog log;
  ASSERT_TRUE(invoke("stuck", "{}", log));
  // Without this wait the runtime might go before the command has begun, and the test would cover
  // a call that never ran.
  ASSERT_EQ(started.get_future().wait_for(kWait), std::future_status::ready);
  // The command is waiting on its one-hour timer. Destroying the runtime destroys the suspended
  // task with its responder, and that is what sends the answer.
  runtime_.reset();
  auto answer = log.wait();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->kind, Answer::Kind::failure);
  EXPECT_EQ(answer->data, errc::internal);
  EXPECT_EQ(log.count(), 1u);
}

TEST_F(CommandTask, ARawCallTakesTheBodyAndHeaders) {
  AnswerLog log;
  Call call = make_call("raw_upload", "\x01\x02 not json", log);
  call.headers = {{"content-type", "application/octet-stream"}, {"x-chat-peer", "p1"}};
  ASSERT_TRUE(handle_invoke(kTable, call, ctx_));
  auto answer = log.wait();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->kind, Answer::Kind::bytes);
  // The header comes from a lookup by name, and the two control bytes arrive unchanged, so the
  // body has not gone through the JSON reader.
  EXPECT_EQ(answer->data, "p1|\x01\x02 not json");
}

// Two tables that hold the same command, each built with a state of its own, as two applications would.
TEST_F(CommandTask, ACommandRunsWithTheStateItsEntryWasBuiltWith) {
  // Both states are locals and go before the fixture's own members, so the runtime is reset below
  // while they still exist.
  Tally mine{"mine"}, theirs{"theirs"};
  const CommandEntry my_table[] = {command_entry<Probe>(), command_entry<Counted>(mine)};
  const CommandEntry their_table[] = {command_entry<Counted>(theirs)};
  // Probe declares no State, so its entry has none to point at.
  EXPECT_EQ(my_table[0].state, nullptr);

  AnswerLog first, second, third;
  Call a = make_call("counted", "{}", first);
  Call b = make_call("counted", "{}", second);
  // A command without arguments accepts keys it does not know.
  Call c = make_call("counted", R"({"ignored":1})", third);
  ASSERT_TRUE(handle_invoke(my_table, a, ctx_));
  ASSERT_TRUE(handle_invoke(their_table, b, ctx_));
  ASSERT_TRUE(handle_invoke(my_table, c, ctx_));
  for (auto* log : {&first, &third}) {
    auto answer = log->wait();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->data, R"("mine")");
  }
  auto answer = second.wait();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->data, R"("theirs")");
  runtime_.reset();
  // Two calls went through the first table and one through the second, so a state shared by
  // mistake would show 3 and 0 here.
  EXPECT_EQ(mine.runs.load(), 2);
  EXPECT_EQ(theirs.runs.load(), 1);
}

TEST_F(CommandTask, AnUnknownNameLeavesTheCallWithTheCaller) {
  AnswerLog log;
  // Differs from a known command only in its capital letter.
  Call call = make_call("Probe", "{}", log);
  EXPECT_FALSE(handle_invoke(kTable, call, ctx_));
  // A refused call must keep its responder unanswered, because the caller still has to send an
  // answer of its own, as happens below.
  EXPECT_TRUE(call.responder.pending());
  EXPECT_EQ(log.count(), 0u);
  call.responder.respond(Answer::failure(std::string("command Probe not found")));
  EXPECT_EQ(log.wait()->data, "command Probe not found");
}

// ---- the responder ----

TEST(ResponderTest, AnswersExactlyOnce) {
  AnswerLog log;
  {
    Responder r = log.responder();
    EXPECT_TRUE(r.pending());
    r.respond(Answer::json("1"));
    EXPECT_FALSE(r.pending());
    r.respond(Answer::json("2"));
  }
  // Counted after the scope, so it also covers the destructor, which must not answer a call that
  // already has its answer.
  EXPECT_EQ(log.count(), 1u);
  EXPECT_EQ(log.wait()->data, "1");
}

TEST(ResponderTest, DestroyedUnansweredAnswersInternal) {
  AnswerLog log;
  { Responder r = log.responder(); }
  auto answer = log.wait();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->kind, Answer::Kind::failure);
  EXPECT_EQ(answer->data, errc::internal);
}

// The duty to answer the first log goes from a to b to c, and exactly one answer may arrive there.
TEST(ResponderTest, MovingHandsTheAnswerOn) {
  AnswerLog first, second;
  Responder a = first.responder();
  Responder b = std::move(a);
  EXPECT_FALSE(a.pending());  // a moved-from responder owes nothing
  Responder c = second.responder();
  c = std::move(b);  // c's own call can no longer be answered: it answers "internal" now
  // The assignment answers at once and does not wait for c to be destroyed.
  EXPECT_EQ(second.count(), 1u);
  EXPECT_EQ(second.wait()->data, errc::internal);
  c.respond(Answer::json("ok"));
  EXPECT_EQ(first.wait()->data, "ok");
  EXPECT_EQ(first.count(), 1u);
}

TEST(ResponderTest, AFailingSendIsContained) {
  int calls = 0;
  {
    Responder r([&](Answer) {
      ++calls;
      throw std::runtime_error("page gone");
    });
    // The exception must not leave respond(), or the test would end here.
    r.respond(Answer::json("1"));
  }
  // The attempt counts as the answer even though it threw; a retry from the destructor would make
  // this 2.
  EXPECT_EQ(calls, 1);
}

// On success the text is passed on unchanged as JSON; an error becomes a failure that carries only
// its code.
TEST(AnswerJson, SuccessAndFailure) {
  Answer ok = answer_json(std::string("[1]"));
  EXPECT_EQ(ok.kind, Answer::Kind::json);
  EXPECT_EQ(ok.data, "[1]");
  Answer failed = answer_json(fail_code(errc::offline));
  EXPECT_EQ(failed.kind, Answer::Kind::failure);
  EXPECT_EQ(failed.data, errc::offline);
}

}  // namespace
}  // namespace korvel
