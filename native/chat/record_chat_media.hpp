#pragma once
// Which photo messages an answer showed to this sign-in.

#include "core/json/uuid.hpp"
#include "core/json/value.hpp"
#include "core/session/identity.hpp"

namespace korvel {

// `value` is a history page (an object whose "messages" is an array) or else one message. A message counts
// when its "id" is an integer of 1 and up and its "media_type" is exactly one of the cacheable image types;
// each one counted is appended for `peer`, the whole walk under one hold of the index.
void record_chat_media(Identity& identity, const Uuid& peer, const json::Value& value);

}  // namespace korvel
