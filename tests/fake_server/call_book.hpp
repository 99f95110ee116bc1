#pragma once
// The personal calls of the fake chat server: who calls whom, which device holds each side, and the notice
// each user gets when a call ends. Plain state, thread-safe, no HTTP: calls_state speaks for it.
//
// A call rings from the caller's device to all of the callee's devices; the device that accepts holds the
// callee's side from then on, and only the two holding devices see the call, join its room or end it. A user
// is in at most one call at a time, ringing or active. Time is read at each request: a call that rang for
// the ring time unanswered ends with "no_answer", and one whose holding device was not heard from for the
// silence time ends with "disconnected". Ending it by hand gives "cancelled" (the caller, while it rings),
// "declined" (the callee, while it rings) or "ended" (either, once active). Each of the two users keeps the
// notice of their last ended call, so the page may see it again and again; it tells the calls apart by id.

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/expected.hpp"
#include "fake_server/accounts.hpp"

namespace korvel::fake {

// The codes of the calls route, sent back as {"error":code}.
namespace call_code {
inline constexpr const char* call_busy = "call_busy";
inline constexpr const char* call_finished = "call_finished";
inline constexpr const char* call_not_active = "call_not_active";
inline constexpr const char* chat_unavailable = "chat_unavailable";
inline constexpr const char* bad_request = "bad_request";
}  // namespace call_code

// The reasons of a finished notice.
namespace call_reason {
inline constexpr const char* no_answer = "no_answer";
inline constexpr const char* declined = "declined";
inline constexpr const char* cancelled = "cancelled";
inline constexpr const char* disconnected = "disconnected";
inline constexpr const char* ended = "ended";
}  // namespace call_reason

struct CallTimes {
  std::chrono::milliseconds ring{std::chrono::seconds(30)};
  // Several of the page's polls in a call (one a second) and a request's whole time-out.
  std::chrono::milliseconds silence{std::chrono::seconds(30)};
};

enum class CallPhase { ringing, active };

// A call as one of its users sees it.
struct CallView {
  std::string id;
  CallPhase phase = CallPhase::ringing;
  bool incoming = false;
  std::string peer;
};

struct CallFinish {
  std::string id;
  std::string reason;
};

// What one device of a user is shown: the call it may act on, and the user's last notice.
struct CallStateView {
  std::optional<CallView> call;
  std::optional<CallFinish> finished;
};

struct CallFailure {
  int status = 400;
  std::string code;
};

template <class T>
using CallResult = Expected<T, CallFailure>;

class CallBook {
 public:
  using FriendCheck = std::function<bool(const std::string&, const std::string&)>;

  explicit CallBook(FriendCheck are_friends, CallTimes times = {}, Clock clock = {});

  // Every operation is by a user (`me`) from one of their devices; ids are compared as given.
  CallStateView state(const std::string& me, const std::string& device);
  // chat_unavailable unless the two are friends (oneself included); call_busy while either is in a call.
  CallResult<CallStateView> start(const std::string& me, const std::string& device, const std::string& peer);
  // The callee's, while it rings; again from the device that accepted, it changes nothing. call_finished for
  // a call that is over or not the user's, call_busy when another device of the callee took it.
  CallResult<CallStateView> accept(const std::string& me, const std::string& device, const std::string& id);
  // The call's id, which names its media room, for a holding device of an active call.
  CallResult<std::string> join(const std::string& me, const std::string& device, const std::string& id);
  // Never fails: a call that is over, or that this device does not hold, is left as it is, so a hang-up
  // repeated after a lost answer, or crossing the other side's, still gets the state.
  CallStateView end(const std::string& me, const std::string& device, const std::string& id);

 private:
  using Instant = std::chrono::steady_clock::time_point;
  struct Call {
    std::string id;
    std::string caller;
    std::string callee;
    std::string caller_device;
    std::optional<std::string> callee_device;  // from the accept on
    CallPhase phase = CallPhase::ringing;
    Instant started;
    Instant caller_heard;
    Instant callee_heard;
  };

  Instant now() const;
  // Under the lock: ends the calls whose time ran out, then notes that `device` of `me` was heard.
  void advance(const std::string& me, const std::string& device);
  void finish(std::map<std::string, Call>::iterator call, const char* reason);
  std::map<std::string, Call>::iterator call_of(const std::string& user);
  static bool holds(const Call& call, const std::string& me, const std::string& device);
  CallStateView view(const std::string& me, const std::string& device);

  FriendCheck are_friends_;
  CallTimes times_;
  Clock clock_;
  std::mutex mutex_;
  std::map<std::string, Call> calls_;           // live calls, by id
  std::map<std::string, CallFinish> finished_;  // by user
};

}  // namespace korvel::fake
