#pragma once
// The rooms of the fake chat server: owners, members, invitations, channels with their chats, and the voice
// places held by pings. Plain state, thread-safe, no HTTP: rooms_state speaks for it.
//
// The server's own rules, where the page leaves them open: only the owner manages a room and its channels;
// the owner cannot leave (only delete); invitations go to the owner's friends; channel names are unique per
// room and kind ("conflict"); a new room starts with a text and a voice channel; a history page holds
// `page_size` messages; a send repeating a nonce of its author in that channel stores nothing; a voice place
// lapses when no ping came for `voice_expiry`, and a user holds one place, wherever they joined last.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/base/expected.hpp"

namespace korvel::fake {

namespace room_code {
inline constexpr const char* room_unavailable = "room_unavailable";
inline constexpr const char* room_forbidden = "room_forbidden";
inline constexpr const char* room_full = "room_full";
inline constexpr const char* conflict = "conflict";
inline constexpr const char* invalid_room = "invalid_room";
inline constexpr const char* invalid_channel = "invalid_channel";
inline constexpr const char* invalid_message = "invalid_message";
inline constexpr const char* invalid_target = "invalid_target";
inline constexpr const char* slowmode = "slowmode";
inline constexpr const char* read_only = "read_only";
inline constexpr const char* bad_request = "bad_request";
}  // namespace room_code

struct RoomFailure {
  int status = 400;
  std::string code;
};

template <class T>
using RoomResult = Expected<T, RoomFailure>;

struct ChannelSettings {
  std::string kind;  // "text" or "voice"
  std::string name;
  std::string category;
  std::string topic;
  std::int64_t user_limit = 0;
  std::int64_t bitrate = 64;
  std::int64_t slowmode = 0;
  bool read_only = false;
};

struct ChannelMessage {
  std::int64_t id = 0;
  std::string author;
  std::string text;
  std::int64_t created_at = 0;  // milliseconds since 1970
};

struct Channel {
  std::string id;
  ChannelSettings settings;
  std::vector<ChannelMessage> messages;                                  // ascending id
  std::map<std::pair<std::string, std::string>, std::int64_t> by_nonce;  // (author, nonce) -> id
};

struct Room {
  std::string id;
  std::string name;
  std::string owner_id;
  std::vector<std::string> members;  // the owner first, then in order of joining
  std::vector<std::string> invited;
  std::vector<Channel> channels;  // in display order
};

struct RoomsSnapshot {
  std::vector<Room> rooms;    // those `me` belongs to
  std::vector<Room> invites;  // those `me` is invited to
};

struct ChannelHistory {
  std::vector<ChannelMessage> messages;  // ascending id
  bool more = false;
};

// Voice channel id -> the users in it, in order of joining.
using VoicePresence = std::map<std::string, std::vector<std::string>>;

struct VoicePlace {
  std::string room_id;
  std::string channel_id;
  std::int64_t bitrate = 64;
};

class RoomsStore {
 public:
  using FriendCheck = std::function<bool(const std::string&, const std::string&)>;
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  static constexpr std::size_t kPageSize = 50;
  static constexpr std::chrono::seconds kVoiceExpiry{25};  // three of the page's 8 s pings missed

  explicit RoomsStore(FriendCheck are_friends, std::size_t page_size = kPageSize,
                      std::chrono::milliseconds voice_expiry = kVoiceExpiry, Clock clock = {});

  RoomsSnapshot state(const std::string& me) const;

  RoomResult<void> create(const std::string& me, const std::string& name);
  RoomResult<void> accept(const std::string& me, const std::string& room_id);
  RoomResult<void> decline(const std::string& me, const std::string& room_id);
  RoomResult<void> leave(const std::string& me, const std::string& room_id);
  RoomResult<void> remove(const std::string& me, const std::string& room_id);
  RoomResult<void> rename(const std::string& me, const std::string& room_id, const std::string& name);
  RoomResult<void> invite(const std::string& me, const std::string& room_id, const std::string& user_id);
  RoomResult<void> kick(const std::string& me, const std::string& room_id, const std::string& user_id);
  RoomResult<void> create_channel(const std::string& me, const std::string& room_id,
                                  ChannelSettings settings);
  RoomResult<void> edit_channel(const std::string& me, const std::string& channel_id,
                                ChannelSettings settings);
  RoomResult<void> delete_channel(const std::string& me, const std::string& channel_id);

  RoomResult<ChannelHistory> history(const std::string& me, const std::string& channel_id,
                                     std::optional<std::int64_t> before) const;
  // Answers the newest page, with the new message or the one its nonce named before.
  RoomResult<ChannelHistory> send(const std::string& me, const std::string& channel_id,
                                  const std::string& text, const std::string& nonce);

  RoomResult<VoicePresence> voice_state(const std::string& me, const std::string& room_id);
  RoomResult<VoicePlace> voice_join(const std::string& me, const std::string& channel_id,
                                    const std::string& device);
  RoomResult<void> voice_ping(const std::string& me, const std::string& channel_id,
                              const std::string& device);
  // Leaving a place one does not hold is no failure: the page's leave may come after the place lapsed.
  RoomResult<void> voice_leave(const std::string& me, const std::string& channel_id,
                               const std::string& device);

 private:
  struct Place {
    std::string channel_id;
    std::string device;
    std::chrono::steady_clock::time_point last_ping;
    std::uint64_t order = 0;
  };

  Room* find_room(const std::string& room_id);
  const Room* find_room(const std::string& room_id) const;
  // The channel and its room, for a member of that room; "room_unavailable" otherwise.
  RoomResult<std::pair<Room*, Channel*>> member_channel(const std::string& me, const std::string& channel_id);
  RoomResult<std::pair<const Room*, const Channel*>> member_channel(const std::string& me,
                                                                    const std::string& channel_id) const;
  RoomResult<Room*> owned_room(const std::string& me, const std::string& room_id);
  ChannelHistory page(const Channel& channel, std::optional<std::int64_t> before) const;
  std::string next_id(const char* prefix);
  void drop_lapsed_places();
  void drop_places_of_room(const Room& room, const std::optional<std::string>& only_user = std::nullopt);

  FriendCheck are_friends_;
  std::size_t page_size_;
  std::chrono::milliseconds voice_expiry_;
  Clock clock_;
  mutable std::mutex m_;
  std::vector<Room> rooms_;
  std::map<std::string, Place> places_;  // user id -> their one voice place
  std::int64_t next_message_id_ = 1;
  std::uint64_t next_serial_ = 1;
};

}  // namespace korvel::fake
