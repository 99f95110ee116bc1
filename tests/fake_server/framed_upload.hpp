#pragma once
// A framed upload as the server reads it: a 4-byte big-endian header length N, N bytes of JSON, then the
// file. The header is {"client_id","body","reply_to","name","video_type"?}; without `video_type` the file is
// stored as application/octet-stream.

#include <string_view>

#include "fake_server/chat_store.hpp"

namespace korvel::fake {

inline constexpr std::string_view kFramedType = "application/octet-stream";

// The new message, its file in `file`. A frame that does not hold together (lengths, JSON, a name that is
// not a text): 400 invalid_media; a header without the draft's keys: 400 bad_request. The file's size is the
// store's to judge.
ChatResult<NewMessage> read_framed_upload(std::string_view body);

}  // namespace korvel::fake
