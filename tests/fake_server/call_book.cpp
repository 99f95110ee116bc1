/*
 * Keeps the live calls and each user's last finish notice behind one mutex. There is no timer:
 * every public operation takes the lock and runs advance first, which ends overdue calls and notes
 * the asking device, so the steps after it work on calls still in time. Ending a call, by time or
 * by hand, goes through finish, which replaces the call with a notice for both users. The
 * CallStateView results are built by view, after any change.
 */
#include "fake_server/call_book.hpp"

#include <iterator>
#include <utility>

#include "fake_server/text.hpp"

namespace korvel::fake {
namespace {

constexpr int kStatusBadRequest = 400;
constexpr int kStatusForbidden = 403;
constexpr int kStatusConflict = 409;

Unexpected<CallFailure> refuse(int status, const char* code) {
  return fail(CallFailure{status, code});
}

}  // namespace

CallBook::CallBook(FriendCheck are_friends, CallTimes times, Clock clock)
    : are_friends_(std::move(are_friends)), times_(times), clock_(std::move(clock)) {}

CallBook::Instant CallBook::now() const {
  return clock_ ? clock_() : std::chrono::steady_clock::now();
}

void CallBook::advance(const std::string& me, const std::string& device) {
  const Instant t = now();
  for (auto it = calls_.begin(); it != calls_.end();) {
    const Call& c = it->second;
    // The rule whose time ran out first gives the reason.
    Instant deadline = Instant::max();
    const char* reason = nullptr;
    // Strict <, so on a tie the rule considered first keeps its reason: with the default 30 s for
    // both, a caller unheard since the start gives no_answer, not disconnected.
    const auto consider = [&](Instant at, const char* why) {
      if (at < deadline) {
        deadline = at;
        reason = why;
      }
    };
    if (c.phase == CallPhase::ringing) consider(c.started + times_.ring, call_reason::no_answer);
    consider(c.caller_heard + times_.silence, call_reason::disconnected);
    // While the call rings no callee device holds it, so only the caller's silence counts until
    // then.
    if (c.phase == CallPhase::active) consider(c.callee_heard + times_.silence, call_reason::disconnected);
    // Taken before finish erases the entry, which invalidates `it`.
    const auto next = std::next(it);
    if (t >= deadline) finish(it, reason);
    it = next;
  }
  // Done after the sweep, so a late request cannot revive an overdue call: with the default times,
  // one silent for 31 s ends even if its own device is asking now.
  for (auto& [id, c] : calls_) {
    if (me == c.caller && device == c.caller_device) c.caller_heard = t;
    if (me == c.callee && device == c.callee_device) c.callee_heard = t;
  }
}

void CallBook::finish(std::map<std::string, Call>::iterator call, const char* reason) {
  // Copied out first, because the erase destroys the call that holds the id.
  const CallFinish notice{call->second.id, reason};
  finished_[call->second.caller] = notice;
  finished_[call->second.callee] = notice;
  calls_.erase(call);
}

std::map<std::string, CallBook::Call>::iterator CallBook::call_of(const std::string& user) {
  for (auto it = calls_.begin(); it != calls_.end(); ++it) {
    if (it->second.caller == user || it->second.callee == user) return it;
  }
  return calls_.end();
}

bool CallBook::holds(const Call& call, const std::string& me, const std::string& device) {
  if (me == call.caller) return device == call.caller_device;
  return me == call.callee && device == call.callee_device;
}

CallStateView CallBook::view(const std::string& me, const std::string& device) {
  CallStateView out;
  auto it = call_of(me);
  if (it != calls_.end()) {
    const Call& c = it->second;
    const bool rings_here = c.phase == CallPhase::ringing && me == c.callee;
    // Every device of the callee sees a ringing call; once it is active the others see none,
    // though the notice below goes to any device of the user.
    if (holds(c, me, device) || rings_here)
      out.call = CallView{c.id, c.phase, me == c.callee, me == c.caller ? c.callee : c.caller};
  }
  auto notice = finished_.find(me);
  if (notice != finished_.end()) out.finished = notice->second;
  return out;
}

CallStateView CallBook::state(const std::string& me, const std::string& device) {
  std::lock_guard lock(mutex_);
  advance(me, device);
  return view(me, device);
}

CallResult<CallStateView> CallBook::start(const std::string& me, const std::string& device,
                                          const std::string& peer) {
  std::lock_guard lock(mutex_);
  advance(me, device);
  // are_friends_ runs with mutex_ held, so it must not call back into this CallBook.
  if (peer == me || !are_friends_(me, peer)) return refuse(kStatusForbidden, call_code::chat_unavailable);
  if (call_of(me) != calls_.end() || call_of(peer) != calls_.end())
    return refuse(kStatusConflict, call_code::call_busy);
  const Instant t = now();
  const std::string id = random_uuid_v4();
  // callee_heard is only a placeholder until accept sets it.
  calls_.emplace(id, Call{id, me, peer, device, std::nullopt, CallPhase::ringing, t, t, t});
  return view(me, device);
}

CallResult<CallStateView> CallBook::accept(const std::string& me, const std::string& device,
                                           const std::string& id) {
  std::lock_guard lock(mutex_);
  advance(me, device);
  auto it = calls_.find(id);
  if (it == calls_.end() || (me != it->second.caller && me != it->second.callee))
    return refuse(kStatusConflict, call_code::call_finished);
  Call& c = it->second;
  if (me == c.caller) return refuse(kStatusBadRequest, call_code::bad_request);
  if (c.phase == CallPhase::active) {
    if (device != c.callee_device) return refuse(kStatusConflict, call_code::call_busy);
    return view(me, device);
  }
  c.phase = CallPhase::active;
  c.callee_device = device;
  // advance could not note this device, as callee_device was still empty. Counting from now, an
  // accept 25 s in allows silence until 55 s, not 30 s, with the default times.
  c.callee_heard = now();
  return view(me, device);
}

CallResult<std::string> CallBook::join(const std::string& me, const std::string& device,
                                       const std::string& id) {
  std::lock_guard lock(mutex_);
  advance(me, device);
  auto it = calls_.find(id);
  if (it == calls_.end() || (me != it->second.caller && me != it->second.callee))
    return refuse(kStatusConflict, call_code::call_finished);
  const Call& c = it->second;
  if (c.phase == CallPhase::ringing) return refuse(kStatusConflict, call_code::call_not_active);
  if (!holds(c, me, device)) return refuse(kStatusConflict, call_code::call_busy);
  return c.id;
}

CallStateView CallBook::end(const std::string& me, const std::string& device, const std::string& id) {
  std::lock_guard lock(mutex_);
  advance(me, device);
  auto it = calls_.find(id);
  if (it != calls_.end()) {
    const Call& c = it->second;
    const bool ringing = c.phase == CallPhase::ringing;
    // A ringing call has no callee device yet, so holds is false for the callee, and the second
    // test lets any of their devices decline.
    if (holds(c, me, device) || (ringing && me == c.callee)) {
      const char* reason = !ringing         ? call_reason::ended
                           : me == c.caller ? call_reason::cancelled
                                            : call_reason::declined;
      // Erases the call, so `c` must not be used after this.
      finish(it, reason);
    }
  }
  return view(me, device);
}

}  // namespace korvel::fake
