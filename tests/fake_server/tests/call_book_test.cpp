// The calls' state machine, step by step on a clock that the test moves: ringing to every device of the
// callee, the accepting device's hold on the call, who may end it and with which reason, busy, the ring and
// silence times, and the notices with the ids of the calls they belong to.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fake_server/call_book.hpp"

namespace korvel::fake {
namespace {

using namespace std::chrono_literals;

// The first five are calls on the book; wait only moves the clock.
enum class Op { state, start, accept, join, end, wait };

struct Step {
  const char* who;  // user and device: "ann/1"
  Op op;
  // Left empty for a state step, which names no call.
  std::string arg;  // the peer of a start, the index of the call of the other actions
  std::string expect;
  // Read only for a wait step.
  std::chrono::seconds wait{0};
};

// What a device is shown, as "<phase> <in|out> <peer>" or "-", then " | <reason> #<call>" for a notice;
// "room #<call>" for a join; "!<code>" for a refusal.
struct Scenario {
  const char* name;
  std::vector<Step> steps;
};

// A wait belongs to no device and expects nothing, so those fields stay empty.
Step wait(std::chrono::seconds s) {
  return {"", Op::wait, "", "", s};
}

class CallBookTest : public ::testing::Test {
 protected:
  // Plays the steps in order against a book of its own, so call numbers and time start from zero
  // in each scenario. Every answer is turned into a short text and compared with the expected one.
  void run(const Scenario& scenario) {
    SCOPED_TRACE(scenario.name);
    // The book's clock reads this variable by reference. It is declared before the book and
    // therefore outlives it.
    std::chrono::steady_clock::time_point now{};
    CallBook book(
        [this](const std::string& a, const std::string& b) { return friends_.count(std::minmax(a, b)) > 0; },
        CallTimes{30s, 20s}, [&now] { return now; });
    // Ids in the order the calls were started; the position here is the number used in `arg` and
    // after '#' in the expected texts.
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
      const Step& s = scenario.steps[i];
      SCOPED_TRACE("step " + std::to_string(i + 1) + ": " + s.who + " " + s.arg);
      // The book is not called during a wait, so a call that runs out of time shows it only at the
      // next step.
      if (s.op == Op::wait) {
        now += s.wait;
        continue;
      }
      const std::string who(s.who);
      // "ann/1" gives the user "ann", while the device keeps the whole text, so that devices of
      // different users never share a name.
      const std::string me = who.substr(0, who.find('/'));
      const std::string& device = who;
      // Evaluated only by the actions that take a call: the `arg` of a start is a user's name,
      // which stoul would reject with an exception. An index beyond the calls started so far
      // throws as well.
      const auto call = [&] { return s.arg.empty() ? std::string("none") : ids.at(std::stoul(s.arg)); };
      std::string got;
      switch (s.op) {
        case Op::state:
          got = text(book.state(me, device), ids);
          break;
        case Op::start: {
          auto r = book.start(me, device, s.arg);
          // The id is stored before text() runs, because text() expects the call shown to be the
          // latest in the list. A refused start adds nothing, so it uses up no number.
          if (r && r->call) ids.push_back(r->call->id);
          got = r ? text(*r, ids) : "!" + r.error().code;
          break;
        }
        case Op::accept: {
          auto r = book.accept(me, device, call());
          got = r ? text(*r, ids) : "!" + r.error().code;
          break;
        }
        case Op::join: {
          auto r = book.join(me, device, call());
          // The room is looked up among the call ids, so an expected "room #0" also says that the
          // room carries the id of call 0.
          got = r ? "room #" + index_of(*r, ids) : "!" + r.error().code;
          break;
        }
        case Op::end:
          got = text(book.end(me, device, call()), ids);
          break;
        case Op::wait:
          break;
      }
      // Does not stop the run, so one failure may bring others in later steps; the first reported
      // step is the one to look at.
      EXPECT_EQ(got, s.expect);
    }
  }

  static std::string index_of(const std::string& id, const std::vector<std::string>& ids) {
    for (std::size_t i = 0; i < ids.size(); ++i) {
      if (ids[i] == id) return std::to_string(i);
    }
    // An id that was never handed out shows up with a '?', which matches no expected text and
    // prints the stray id.
    return "?" + id;
  }

  static std::string text(const CallStateView& v, const std::vector<std::string>& ids) {
    std::string out = "-";
    if (v.call) {
      // Fails the test by itself, whatever the step expects, when a device is shown an older call.
      // A notice may belong to an earlier call and is not held to this.
      EXPECT_EQ(index_of(v.call->id, ids), std::to_string(ids.size() - 1)) << "a call other than the latest";
      out = std::string(v.call->phase == CallPhase::ringing ? "ringing" : "active") +
            (v.call->incoming ? " in " : " out ") + v.call->peer;
    }
    if (v.finished) out += " | " + v.finished->reason + " #" + index_of(v.finished->id, ids);
    return out;
  }

  // Each pair has the smaller name first, because the lookup orders its two names with
  // std::minmax; {"bob", "ann"} would never be found. "dan" is in no pair, which makes him the
  // stranger in the refusals.
  std::set<std::pair<std::string, std::string>> friends_{{"ann", "bob"}, {"ann", "cat"}, {"bob", "cat"}};
};

TEST_F(CallBookTest, EndingByHand) {
  // In the third scenario the accept ties the call to ann/1 and bob/1. An end from bob/2 or ann/2
  // then answers "-" and changes nothing, while a second accept from bob/1 gets the same answer as
  // the first. Ending a finished call again just repeats its notice. In the fourth, bob's new call
  // is shown beside "cancelled #0", and "ended #1" takes that notice's place once call 1 is over.
  const Scenario scenarios[] = {
      {"the caller cancels while it rings: every device of the callee saw it ring",
       {
           {"ann/1", Op::start, "bob", "ringing out bob"},
           {"bob/1", Op::state, "", "ringing in ann"},
           {"bob/2", Op::state, "", "ringing in ann"},
           {"ann/2", Op::state, "", "-"},
           {"ann/1", Op::end, "0", "- | cancelled #0"},
           {"bob/1", Op::state, "", "- | cancelled #0"},
       }},
      {"the callee declines from any device",
       {
           {"ann/1", Op::start, "bob", "ringing out bob"},
           {"bob/2", Op::end, "0", "- | declined #0"},
           {"ann/1", Op::state, "", "- | declined #0"},
       }},
      {"accepted, the call belongs to the two holding devices; either hangs up",
       {
           {"ann/1", Op::start, "bob", "ringing out bob"},
           {"bob/1", Op::accept, "0", "active in ann"},
           {"ann/1", Op::state, "", "active out bob"},
           {"bob/2", Op::state, "", "-"},
           {"bob/2", Op::accept, "0", "!call_busy"},
           {"bob/2", Op::join, "0", "!call_busy"},
           {"bob/2", Op::end, "0", "-"},
           {"ann/2", Op::end, "0", "-"},
           {"bob/1", Op::accept, "0", "active in ann"},
           {"bob/1", Op::join, "0", "room #0"},
           {"ann/1", Op::join, "0", "room #0"},
           {"bob/1", Op::end, "0", "- | ended #0"},
           {"ann/1", Op::state, "", "- | ended #0"},
           {"ann/1", Op::end, "0", "- | ended #0"},
           {"bob/1", Op::accept, "0", "!call_finished"},
           {"ann/1", Op::join, "0", "!call_finished"},
       }},
      {"a later call keeps the earlier notice until it ends itself",
       {
           {"ann/1", Op::start, "bob", "ringing out bob"},
           {"ann/1", Op::end, "0", "- | cancelled #0"},
           {"bob/1", Op::start, "ann", "ringing out ann | cancelled #0"},
           {"ann/2", Op::accept, "1", "active in bob | cancelled #0"},
           {"bob/1", Op::end, "1", "- | ended #1"},
           {"ann/2", Op::state, "", "- | ended #1"},
       }},
  };
  for (const auto& s : scenarios)
    run(s);
}

TEST_F(CallBookTest, Refusals) {
  // A refused start must leave no trace, hence the state steps that still expect "-". The callee's
  // second device is told call_busy once another has accepted, but an outsider such as cat gets
  // call_finished, the same answer as for a call that is over. An end is never refused: cat's has
  // no effect, and bob's device still rings.
  const Scenario scenarios[] = {
      {"busy while either side is in a call, ringing or active",
       {
           {"ann/1", Op::start, "bob", "ringing out bob"},
           {"cat/1", Op::start, "ann", "!call_busy"},
           {"cat/1", Op::start, "bob", "!call_busy"},
           {"bob/1", Op::start, "cat", "!call_busy"},
           {"ann/2", Op::start, "cat", "!call_busy"},
           {"bob/1", Op::accept, "0", "active in ann"},
           {"cat/1", Op::start, "bob", "!call_busy"},
           {"cat/1", Op::state, "", "-"},
       }},
      {"only friends, and not oneself",
       {
           {"ann/1", Op::start, "dan", "!chat_unavailable"},
           {"ann/1", Op::start, "ann", "!chat_unavailable"},
           {"ann/1", Op::state, "", "-"},
       }},
      {"a join before the accept; the caller's own accept",
       {
           {"ann/1", Op::start, "bob", "ringing out bob"},
           {"ann/1", Op::join, "0", "!call_not_active"},
           {"bob/1", Op::join, "0", "!call_not_active"},
           {"ann/1", Op::accept, "0", "!bad_request"},
           {"bob/1", Op::state, "", "ringing in ann"},
       }},
      {"a third user can neither take nor end the call",
       {
           {"ann/1", Op::start, "bob", "ringing out bob"},
           {"cat/1", Op::accept, "0", "!call_finished"},
           {"cat/1", Op::join, "0", "!call_finished"},
           {"cat/1", Op::end, "0", "-"},
           {"bob/1", Op::state, "", "ringing in ann"},
       }},
  };
  for (const auto& s : scenarios)
    run(s);
}

// Ring time 30 s, silence time 20 s.
TEST_F(CallBookTest, Times) {
  // Both limits are inclusive. In the first scenario ann polls at 15 s, so at 30 s she has been
  // silent for only 15 s and the ring time decides: no_answer. In the second ann/1 never polls; at
  // 19 s the call still rings, at 20 s it is disconnected, and the poll of ann/2 does not help. In
  // the third ann/1 polls at 10 s and 19 s, but bob/1 has been silent since the accept at 0 s, so
  // at 20 s the call drops for both.
  const Scenario scenarios[] = {
      {"unanswered for the ring time: no answer, on both sides",
       {
           {"ann/1", Op::start, "bob", "ringing out bob"},
           wait(15s),
           {"ann/1", Op::state, "", "ringing out bob"},
           wait(14s),
           {"bob/1", Op::state, "", "ringing in ann"},
           wait(1s),
           {"bob/1", Op::state, "", "- | no_answer #0"},
           {"ann/1", Op::state, "", "- | no_answer #0"},
       }},
      {"a caller silent while it rings is gone",
       {
           {"ann/1", Op::start, "bob", "ringing out bob"},
           wait(19s),
           {"bob/1", Op::state, "", "ringing in ann"},
           {"ann/2", Op::state, "", "-"},
           wait(1s),
           {"bob/1", Op::state, "", "- | disconnected #0"},
       }},
      {"a silent holding device drops the active call; the other device's polls do not count",
       {
           {"ann/1", Op::start, "bob", "ringing out bob"},
           {"bob/1", Op::accept, "0", "active in ann"},
           wait(10s),
           {"ann/1", Op::state, "", "active out bob"},
           {"bob/2", Op::state, "", "-"},
           wait(9s),
           {"ann/1", Op::state, "", "active out bob"},
           wait(1s),
           {"ann/1", Op::state, "", "- | disconnected #0"},
           {"bob/1", Op::state, "", "- | disconnected #0"},
       }},
      {"polls keep an active call alive past both times",
       {
           {"ann/1", Op::start, "bob", "ringing out bob"},
           {"bob/1", Op::accept, "0", "active in ann"},
           wait(15s),
           {"ann/1", Op::state, "", "active out bob"},
           {"bob/1", Op::state, "", "active in ann"},
           wait(15s),
           {"bob/1", Op::state, "", "active in ann"},
           {"ann/1", Op::state, "", "active out bob"},
           wait(15s),
           {"ann/1", Op::end, "0", "- | ended #0"},
       }},
      {"a call whose time ran out is over for a late accept",
       {
           {"ann/1", Op::start, "bob", "ringing out bob"},
           wait(20s),
           {"bob/1", Op::accept, "0", "!call_finished"},
           {"bob/1", Op::start, "ann", "ringing out ann | disconnected #0"},
       }},
  };
  // In the fourth scenario both devices poll at 15 s and 30 s, so no silence reaches 20 s and the
  // call is still there at 45 s, past the ring time, which no longer applies once accepted. In the
  // last, the caller's silence ends the call at 20 s; the late accept finds it finished, and bob
  // is free to start a new one at once.
  for (const auto& s : scenarios)
    run(s);
}

}  // namespace
}  // namespace korvel::fake
