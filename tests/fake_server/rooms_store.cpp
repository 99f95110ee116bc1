/*
 * Holds rooms, channels, messages and voice places in memory and applies the rules for changing
 * them. The public methods take the mutex m_, find the room or channel through find_room(),
 * member_channel() or owned_room(), check the request and only then change anything; those helpers
 * do not lock and expect m_ to be held. Voice places are kept apart from the rooms, one per user,
 * and refer to a channel by id, so whatever removes a member, a channel or a room must also drop
 * the places that go with it.
 */
#include "fake_server/rooms_store.hpp"

#include <algorithm>

#include "fake_server/text.hpp"

namespace korvel::fake {
namespace {

constexpr int kStatusBadRequest = 400;
constexpr int kStatusForbidden = 403;
constexpr int kStatusNotFound = 404;
constexpr int kStatusConflict = 409;
constexpr int kStatusTooMany = 429;

constexpr std::size_t kNameLimit = 64;  // code points, rooms and channels alike
constexpr std::size_t kCategoryLimit = 64;
constexpr std::size_t kTopicLimit = 512;
constexpr std::size_t kMessageLimit = 2000;
constexpr std::int64_t kMaxUserLimit = 99;
constexpr std::int64_t kMinBitrate = 8;
constexpr std::int64_t kMaxBitrate = 96;
constexpr std::int64_t kTextBitrate = 64;
// In seconds: six hours. send() multiplies by 1000 to compare it with message times in
// milliseconds.
constexpr std::int64_t kMaxSlowmode = 21600;
// What a new room starts with, as the new-room dialog tells its owner: a text and a voice channel.
constexpr const char* kFirstTextChannel = "общий";
constexpr const char* kFirstVoiceChannel = "голосовой";

Unexpected<RoomFailure> refuse(int status, const char* code) {
  return fail(RoomFailure{status, code});
}

// The same answer serves a missing room and a room the caller is not in, so an outsider cannot
// tell the two apart.
Unexpected<RoomFailure> unavailable() {
  return refuse(kStatusNotFound, room_code::room_unavailable);
}

// For callers who are in the room and may therefore know that it exists, but may not do this.
Unexpected<RoomFailure> forbidden() {
  return refuse(kStatusForbidden, room_code::room_forbidden);
}

bool has(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The result says whether the id was there, which lets accept() and decline() test for an
// invitation and use it up in one step.
bool erase(std::vector<std::string>& ids, const std::string& id) {
  auto it = std::find(ids.begin(), ids.end(), id);
  if (it == ids.end()) return false;
  ids.erase(it);
  return true;
}

// The limit counts what is left after trimming, 1 to 64 code points. The view points into `given`,
// so the result is copied out.
std::optional<std::string> room_name(const std::string& given) {
  const std::string_view name = trim_blank(given);
  if (name.empty() || code_points(name) > kNameLimit) return std::nullopt;
  return std::string(name);
}

// The settings as stored, or none when one breaks its rule.
std::optional<ChannelSettings> checked(ChannelSettings s) {
  if (s.kind != "text" && s.kind != "voice") return std::nullopt;
  auto name = room_name(s.name);
  if (!name) return std::nullopt;
  s.name = *name;
  // Category and topic are measured and stored as given, untrimmed, and may be empty.
  if (code_points(s.category) > kCategoryLimit || code_points(s.topic) > kTopicLimit) return std::nullopt;
  if (s.user_limit < 0 || s.user_limit > kMaxUserLimit) return std::nullopt;
  if (s.slowmode < 0 || s.slowmode > kMaxSlowmode) return std::nullopt;
  // A text channel's bit rate is overwritten, not checked: 500 is stored as 64, while a voice
  // channel asking for 500 is refused.
  if (s.kind == "text") {
    s.bitrate = kTextBitrate;
  } else if (s.bitrate < kMinBitrate || s.bitrate > kMaxBitrate) {
    return std::nullopt;
  }
  return s;
}

// A text and a voice channel may share a name; two of the same kind may not. `except_id` leaves
// out the channel being edited, which would otherwise clash with its own unchanged name.
bool name_taken(const Room& room, const ChannelSettings& s, const std::string& except_id = {}) {
  return std::any_of(room.channels.begin(), room.channels.end(), [&](const Channel& c) {
    return c.id != except_id && c.settings.kind == s.kind && c.settings.name == s.name;
  });
}

// Wall-clock time, since it is sent to clients as created_at; voice places are timed with clock_
// instead.
std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// Without a clock given, the steady one is used, so that setting the system time neither lapses
// voice places nor prolongs them.
RoomsStore::RoomsStore(FriendCheck are_friends, std::size_t page_size, std::chrono::milliseconds voice_expiry,
                       Clock clock)
    : are_friends_(std::move(are_friends)),
      page_size_(page_size),
      voice_expiry_(voice_expiry),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); })) {}

// The pointer leads into rooms_ and is good only until a room is added or removed, and only while
// m_ is held.
Room* RoomsStore::find_room(const std::string& room_id) {
  auto it = std::find_if(rooms_.begin(), rooms_.end(), [&](const Room& r) { return r.id == room_id; });
  return it == rooms_.end() ? nullptr : &*it;
}

// The cast lets both overloads share one search; the other one changes nothing itself.
const Room* RoomsStore::find_room(const std::string& room_id) const {
  return const_cast<RoomsStore*>(this)->find_room(room_id);
}

// Requests name a channel without its room, so the rooms are searched in turn. Ids are not reused,
// so the first match settles the answer, membership included.
RoomResult<std::pair<Room*, Channel*>> RoomsStore::member_channel(const std::string& me,
                                                                  const std::string& channel_id) {
  for (Room& room : rooms_) {
    for (Channel& channel : room.channels) {
      if (channel.id != channel_id) continue;
      if (!has(room.members, me)) return unavailable();
      return std::pair{&room, &channel};
    }
  }
  return unavailable();
}

RoomResult<std::pair<const Room*, const Channel*>> RoomsStore::member_channel(
    const std::string& me, const std::string& channel_id) const {
  auto found = const_cast<RoomsStore*>(this)->member_channel(me, channel_id);
  if (!found) return fail(found.error());
  return std::pair<const Room*, const Channel*>{found->first, found->second};
}

RoomResult<Room*> RoomsStore::owned_room(const std::string& me, const std::string& room_id) {
  Room* room = find_room(room_id);
  // Membership comes before ownership: an outsider gets 404, a member who is not the owner 403.
  if (!room || !has(room->members, me)) return unavailable();
  if (room->owner_id != me) return forbidden();
  return room;
}

// One counter serves rooms, channels and the order of voice places, so numbers are not repeated
// across them. With the counter at 1, a new room becomes room-1 and its channels channel-2 and
// channel-3.
std::string RoomsStore::next_id(const char* prefix) {
  return std::string(prefix) + std::to_string(next_serial_++);
}

// Returns whole copies made under the lock, so the caller can write them out without holding it.
RoomsSnapshot RoomsStore::state(const std::string& me) const {
  std::lock_guard lock(m_);
  RoomsSnapshot out;
  for (const Room& room : rooms_) {
    if (has(room.members, me)) out.rooms.push_back(room);
    if (has(room.invited, me)) out.invites.push_back(room);
  }
  return out;
}

RoomResult<void> RoomsStore::create(const std::string& me, const std::string& name) {
  auto checked_name = room_name(name);
  if (!checked_name) return refuse(kStatusBadRequest, room_code::invalid_room);
  std::lock_guard lock(m_);
  Room room;
  room.id = next_id("room-");
  room.name = *checked_name;
  room.owner_id = me;
  room.members.push_back(me);
  // These two skip checked(): what is not set here keeps the defaults of ChannelSettings.
  for (const auto& [kind, name] :
       {std::pair{"text", kFirstTextChannel}, std::pair{"voice", kFirstVoiceChannel}}) {
    Channel channel;
    channel.id = next_id("channel-");
    channel.settings.kind = kind;
    channel.settings.name = name;
    room.channels.push_back(std::move(channel));
  }
  rooms_.push_back(std::move(room));
  return {};
}

// The id moves from invited to members under one lock, so it is not in both lists; invite() relies
// on the same split when it refuses either as a conflict.
RoomResult<void> RoomsStore::accept(const std::string& me, const std::string& room_id) {
  std::lock_guard lock(m_);
  Room* room = find_room(room_id);
  if (!room || !erase(room->invited, me)) return unavailable();
  room->members.push_back(me);
  return {};
}

RoomResult<void> RoomsStore::decline(const std::string& me, const std::string& room_id) {
  std::lock_guard lock(m_);
  Room* room = find_room(room_id);
  if (!room || !erase(room->invited, me)) return unavailable();
  return {};
}

RoomResult<void> RoomsStore::leave(const std::string& me, const std::string& room_id) {
  std::lock_guard lock(m_);
  Room* room = find_room(room_id);
  if (!room || !has(room->members, me)) return unavailable();
  // The owner deletes the room instead: a room without its owner could never be managed again.
  if (room->owner_id == me) return forbidden();
  // Otherwise the user would go on being listed in a voice channel until the place lapsed.
  drop_places_of_room(*room, me);
  erase(room->members, me);
  return {};
}

RoomResult<void> RoomsStore::remove(const std::string& me, const std::string& room_id) {
  std::lock_guard lock(m_);
  auto room = owned_room(me, room_id);
  if (!room) return fail(room.error());
  // Has to come before the erase, since the room's channel list tells which places belong to it.
  drop_places_of_room(**room);
  // owned_room() gives a pointer; its distance from data() is the index to erase: the third room
  // gives 2. Later rooms move down, so the pointer must not be used afterwards.
  rooms_.erase(rooms_.begin() + (*room - rooms_.data()));
  return {};
}

RoomResult<void> RoomsStore::rename(const std::string& me, const std::string& room_id,
                                    const std::string& name) {
  auto checked_name = room_name(name);
  std::lock_guard lock(m_);
  auto room = owned_room(me, room_id);
  if (!room) return fail(room.error());
  // Reported only after the ownership check, so a caller without the right learns that and not
  // that the name was bad.
  if (!checked_name) return refuse(kStatusBadRequest, room_code::invalid_room);
  (*room)->name = *checked_name;
  return {};
}

RoomResult<void> RoomsStore::invite(const std::string& me, const std::string& room_id,
                                    const std::string& user_id) {
  std::lock_guard lock(m_);
  auto room = owned_room(me, room_id);
  if (!room) return fail(room.error());
  // The friend check runs while m_ is held, so other calls on this store wait for it.
  if (user_id == me || !are_friends_(me, user_id))
    return refuse(kStatusBadRequest, room_code::invalid_target);
  if (has((*room)->members, user_id) || has((*room)->invited, user_id))
    return refuse(kStatusConflict, room_code::conflict);
  (*room)->invited.push_back(user_id);
  return {};
}

// Covers two cases: a member is removed along with any voice place in this room, and someone
// merely invited has the invitation withdrawn.
RoomResult<void> RoomsStore::kick(const std::string& me, const std::string& room_id,
                                  const std::string& user_id) {
  std::lock_guard lock(m_);
  auto room = owned_room(me, room_id);
  if (!room) return fail(room.error());
  if (user_id == me) return refuse(kStatusBadRequest, room_code::invalid_target);
  if (has((*room)->members, user_id)) {
    drop_places_of_room(**room, user_id);
    erase((*room)->members, user_id);
    return {};
  }
  if (erase((*room)->invited, user_id)) return {};
  return refuse(kStatusBadRequest, room_code::invalid_target);
}

RoomResult<void> RoomsStore::create_channel(const std::string& me, const std::string& room_id,
                                            ChannelSettings settings) {
  std::lock_guard lock(m_);
  auto room = owned_room(me, room_id);
  if (!room) return fail(room.error());
  // Must precede name_taken(), which compares names exactly and so needs the trimmed form that
  // would be stored.
  auto s = checked(std::move(settings));
  if (!s) return refuse(kStatusBadRequest, room_code::invalid_channel);
  if (name_taken(**room, *s)) return refuse(kStatusConflict, room_code::conflict);
  Channel channel;
  channel.id = next_id("channel-");
  channel.settings = std::move(*s);
  (*room)->channels.push_back(std::move(channel));
  return {};
}

RoomResult<void> RoomsStore::edit_channel(const std::string& me, const std::string& channel_id,
                                          ChannelSettings settings) {
  std::lock_guard lock(m_);
  auto found = member_channel(me, channel_id);
  if (!found) return fail(found.error());
  auto [room, channel] = *found;
  // member_channel() has already turned outsiders away with 404, so this 403 reaches members only.
  if (room->owner_id != me) return forbidden();
  auto s = checked(std::move(settings));
  // A channel keeps its kind: its chat and its voice places belong to what it was made as.
  if (!s || s->kind != channel->settings.kind) return refuse(kStatusBadRequest, room_code::invalid_channel);
  if (name_taken(*room, *s, channel->id)) return refuse(kStatusConflict, room_code::conflict);
  // Only the settings are replaced; id, messages and nonces stay. A lower user limit puts nobody
  // out, as it is applied when someone joins.
  channel->settings = std::move(*s);
  return {};
}

RoomResult<void> RoomsStore::delete_channel(const std::string& me, const std::string& channel_id) {
  std::lock_guard lock(m_);
  auto found = member_channel(me, channel_id);
  if (!found) return fail(found.error());
  auto [room, channel] = *found;
  if (room->owner_id != me) return forbidden();
  // Places know their channel by id alone, so they are removed here; left behind, they would name
  // a channel that is gone.
  std::erase_if(places_, [&](const auto& entry) { return entry.second.channel_id == channel_id; });
  room->channels.erase(room->channels.begin() + (channel - room->channels.data()));
  return {};
}

// Relies on messages being in ascending id order, which send() keeps by numbering and appending
// under the lock. `before` is exclusive: with ids 1 to 5, a page size of 2 and before = 4, the
// page holds 2 and 3, and `more` is true because 1 is left.
ChannelHistory RoomsStore::page(const Channel& channel, std::optional<std::int64_t> before) const {
  const auto& all = channel.messages;
  auto end = before ? std::lower_bound(all.begin(), all.end(), *before,
                                       [](const ChannelMessage& m, std::int64_t id) { return m.id < id; })
                    : all.end();
  // Limited to the messages there are, so a short history does not put begin ahead of the first
  // one.
  auto begin = end - std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(page_size_), end - all.begin());
  return ChannelHistory{{begin, end}, begin != all.begin()};
}

RoomResult<ChannelHistory> RoomsStore::history(const std::string& me, const std::string& channel_id,
                                               std::optional<std::int64_t> before) const {
  std::lock_guard lock(m_);
  auto found = member_channel(me, channel_id);
  if (!found) return fail(found.error());
  return page(*found->second, before);
}

RoomResult<ChannelHistory> RoomsStore::send(const std::string& me, const std::string& channel_id,
                                            const std::string& text, const std::string& nonce) {
  const std::string_view trimmed = trim_blank(text);
  std::lock_guard lock(m_);
  auto found = member_channel(me, channel_id);
  if (!found) return fail(found.error());
  auto [room, channel] = *found;
  const bool owner = room->owner_id == me;
  // A repeated nonce from the same author in the same channel answers the latest page without
  // storing the text twice. It stands before the other checks so that a retry of a message already
  // accepted is not refused by the slow mode that very message started.
  if (!nonce.empty() && channel->by_nonce.contains({me, nonce})) return page(*channel, std::nullopt);
  if (channel->settings.read_only && !owner) return refuse(kStatusForbidden, room_code::read_only);
  if (trimmed.empty() || code_points(trimmed) > kMessageLimit)
    return refuse(kStatusBadRequest, room_code::invalid_message);
  const std::int64_t now = now_ms();
  if (!owner && channel->settings.slowmode > 0) {
    // Searched from the back to find the caller's latest message. With slowmode 5 and that message
    // at 10000, a send at 14999 is refused and one at 15000 goes through.
    auto own = std::find_if(channel->messages.rbegin(), channel->messages.rend(),
                            [&](const ChannelMessage& m) { return m.author == me; });
    if (own != channel->messages.rend() && now < own->created_at + channel->settings.slowmode * 1000)
      return refuse(kStatusTooMany, room_code::slowmode);
  }
  // Message ids count across the whole store, so ids within one channel ascend but may have gaps.
  ChannelMessage message{next_message_id_++, me, std::string(trimmed), now};
  // Recorded only once all checks have passed, so a refused message can be sent again with the
  // same nonce.
  if (!nonce.empty()) channel->by_nonce[{me, nonce}] = message.id;
  channel->messages.push_back(std::move(message));
  return page(*channel, std::nullopt);
}

// No timer runs: voice_state(), voice_join() and voice_ping() call this before they look at
// places_. A place pinged exactly voice_expiry_ ago still counts.
void RoomsStore::drop_lapsed_places() {
  const auto now = clock_();
  std::erase_if(places_, [&](const auto& entry) { return now - entry.second.last_ping > voice_expiry_; });
}

// A place does not name its room, so it is matched through the room's channels, which must still
// be there. Without `only_user`, everyone's places in the room go.
void RoomsStore::drop_places_of_room(const Room& room, const std::optional<std::string>& only_user) {
  std::erase_if(places_, [&](const auto& entry) {
    if (only_user && entry.first != *only_user) return false;
    return std::any_of(room.channels.begin(), room.channels.end(),
                       [&](const Channel& c) { return c.id == entry.second.channel_id; });
  });
}

RoomResult<VoicePresence> RoomsStore::voice_state(const std::string& me, const std::string& room_id) {
  std::lock_guard lock(m_);
  const Room* room = find_room(room_id);
  if (!room || !has(room->members, me)) return unavailable();
  drop_lapsed_places();
  VoicePresence out;
  for (const Channel& channel : room->channels) {
    if (channel.settings.kind != "voice") continue;
    // Pairs sort by their first part, so users come out in the order they joined and not in the
    // order of places_.
    std::vector<std::pair<std::uint64_t, std::string>> here;
    for (const auto& [user, place] : places_) {
      if (place.channel_id == channel.id) here.emplace_back(place.order, user);
    }
    std::sort(here.begin(), here.end());
    // Creates the entry even when nobody is there, so an empty voice channel is listed with an
    // empty array.
    auto& users = out[channel.id];
    for (auto& [order, user] : here)
      users.push_back(std::move(user));
  }
  return out;
}

RoomResult<VoicePlace> RoomsStore::voice_join(const std::string& me, const std::string& channel_id,
                                              const std::string& device) {
  std::lock_guard lock(m_);
  auto found = member_channel(me, channel_id);
  if (!found) return fail(found.error());
  auto [room, channel] = *found;
  if (channel->settings.kind != "voice") return refuse(kStatusBadRequest, room_code::invalid_channel);
  // Done before counting, so that a client that vanished without leaving does not keep a slot in a
  // full channel.
  drop_lapsed_places();
  // The caller is left out, so joining again works in a full channel. With a limit of 2, one other
  // user leaves room and two do not; a limit of 0 means none.
  const auto others = std::count_if(places_.begin(), places_.end(), [&](const auto& entry) {
    return entry.first != me && entry.second.channel_id == channel_id;
  });
  if (channel->settings.user_limit > 0 && others >= channel->settings.user_limit)
    return refuse(kStatusConflict, room_code::room_full);
  auto held = places_.find(me);
  const bool same = held != places_.end() && held->second.channel_id == channel_id;
  // A user holds one place: joining elsewhere or from another device replaces it. Joining the same
  // channel again keeps the old order number and thus the position in the list; otherwise the user
  // goes to the end.
  places_[me] = Place{channel_id, device, clock_(), same ? held->second.order : next_serial_++};
  return VoicePlace{room->id, channel_id, channel->settings.bitrate};
}

RoomResult<void> RoomsStore::voice_ping(const std::string& me, const std::string& channel_id,
                                        const std::string& device) {
  std::lock_guard lock(m_);
  drop_lapsed_places();
  auto held = places_.find(me);
  // Both must match, so once a second device has taken the place over, pings from the first are
  // refused. A lapsed place is already gone by now and needs a new join.
  if (held == places_.end() || held->second.channel_id != channel_id || held->second.device != device)
    return unavailable();
  held->second.last_ping = clock_();
  return {};
}

RoomResult<void> RoomsStore::voice_leave(const std::string& me, const std::string& channel_id,
                                         const std::string& device) {
  std::lock_guard lock(m_);
  auto held = places_.find(me);
  // A device that has lost its place to another must not remove the newer one. Leaving without a
  // matching place still succeeds, so a repeated leave does no harm.
  if (held != places_.end() && held->second.channel_id == channel_id && held->second.device == device)
    places_.erase(held);
  return {};
}

}  // namespace korvel::fake
