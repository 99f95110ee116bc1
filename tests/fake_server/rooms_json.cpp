/*
 * Turns snapshots taken from the rooms store into the JSON text of the rooms and voice answers.
 * Rooms and messages name users by id, so the room and page writers look each one up in Accounts
 * and embed the record; voice presence keeps bare ids. The ordered JSON type writes keys in the
 * order given here.
 */
#include "fake_server/rooms_json.hpp"

#include <nlohmann/json.hpp>

#include "fake_server/account_json.hpp"

namespace korvel::fake {
namespace {

using Json = nlohmann::ordered_json;

// The record comes as JSON text and is parsed again, so that it nests as an object and not as a
// quoted string.
std::optional<Json> user_object(const Accounts& accounts, const std::string& id) {
  auto account = accounts.find(id);
  if (!account) return std::nullopt;
  return Json::parse(user_json(*account));
}

Json channel_object(const Channel& c) {
  const ChannelSettings& s = c.settings;
  return {{"id", c.id},
          {"kind", s.kind},
          {"name", s.name},
          {"category", s.category},
          {"topic", s.topic},
          {"user_limit", s.user_limit},
          {"bitrate", s.bitrate},
          {"slowmode", s.slowmode},
          {"read_only", s.read_only}};
}

Json room_object(const Room& room, const Accounts& accounts) {
  Json members = Json::array();
  for (const auto& id : room.members) {
    // A member without an account is skipped here, while `invited` below is written as stored, ids
    // unchecked.
    if (auto user = user_object(accounts, id)) members.push_back(std::move(*user));
  }
  Json channels = Json::array();
  for (const Channel& c : room.channels)
    channels.push_back(channel_object(c));
  return {{"id", room.id},      {"name", room.name},       {"owner_id", room.owner_id},
          {"members", members}, {"invited", room.invited}, {"channels", channels}};
}

}  // namespace

std::string rooms_state_json(const RoomsSnapshot& state, const Accounts& accounts) {
  Json rooms = Json::array();
  for (const Room& room : state.rooms)
    rooms.push_back(room_object(room, accounts));
  Json invites = Json::array();
  for (const Room& room : state.invites) {
    auto owner = user_object(accounts, room.owner_id);
    if (!owner) continue;
    invites.push_back({{"id", room.id}, {"name", room.name}, {"owner", std::move(*owner)}});
  }
  return Json{{"rooms", rooms}, {"invites", invites}}.dump();
}

std::string channel_page_json(const ChannelHistory& page, const Accounts& accounts) {
  Json messages = Json::array();
  for (const ChannelMessage& m : page.messages) {
    auto author = user_object(accounts, m.author);
    // A page can therefore hold fewer messages than the store returned; `more` is passed on
    // unchanged.
    if (!author) continue;
    messages.push_back(
        {{"id", m.id}, {"author", std::move(*author)}, {"text", m.text}, {"created_at", m.created_at}});
  }
  return Json{{"messages", messages}, {"more", page.more}}.dump();
}

std::string voice_presence_json(const VoicePresence& presence) {
  // Starts as an object so that no channels gives {} and not null.
  Json channels = Json::object();
  for (const auto& [id, users] : presence)
    channels[id] = users;
  return Json{{"channels", channels}, {"screens", Json::object()}}.dump();
}

}  // namespace korvel::fake
