#pragma once
// The rooms answers as the fake server writes them.
//
//   state:    {"rooms":[room…],"invites":[{"id":"room-1","name":"…","owner":user}…]}
//   room:     {"id":"room-1","name":"…","owner_id":"<uuid>","members":[user…],"invited":["<uuid>"…],
//              "channels":[{"id":"channel-2","kind":"text","name":"…","category":"","topic":"",
//                           "user_limit":0,"bitrate":64,"slowmode":0,"read_only":false}…]}
//   page:     {"messages":[{"id":1,"author":user,"text":"…","created_at":1767081600000}…],"more":false}
//   presence: {"channels":{"channel-3":["<uuid>"…]},"screens":{}}
//
// `user` is the account's record (account_json.hpp); a user who no longer exists is left out.

#include <string>

#include "fake_server/accounts.hpp"
#include "fake_server/rooms_store.hpp"

namespace korvel::fake {

std::string rooms_state_json(const RoomsSnapshot& state, const Accounts& accounts);
std::string channel_page_json(const ChannelHistory& page, const Accounts& accounts);
std::string voice_presence_json(const VoicePresence& presence);

}  // namespace korvel::fake
