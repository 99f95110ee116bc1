/*
 * Splits a framed body into its JSON header and its file bytes and builds a NewMessage from them.
 * read_framed_upload checks from the outside in (length, JSON, name, then the message keys), so
 * the first check that fails decides which code refuse puts into the 400.
 */
#include "fake_server/framed_upload.hpp"

#include <cstdint>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace korvel::fake {
namespace {

using Json = nlohmann::json;

constexpr std::size_t kLengthBytes = 4;
constexpr std::size_t kLongestHeader = 32 * 1024;

Unexpected<ChatFailure> refuse(const char* code) {
  return fail(ChatFailure{400, code});
}

// The pointer leads into `object` and is valid only while that lives; null means either an absent
// key or a value that is not a string.
const std::string* text_member(const Json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

bool read_reply_to(const Json& header, std::optional<std::int64_t>& out) {
  auto it = header.find("reply_to");
  if (it == header.end() || it->is_null()) return true;
  if (!it->is_number_integer()) return false;
  // The parser stores non-negative integers as unsigned, so 9223372036854775808 passes the integer
  // test and would turn negative in the conversion below.
  if (it->is_number_unsigned() && it->get<std::uint64_t>() > std::numeric_limits<std::int64_t>::max())
    return false;
  out = it->get<std::int64_t>();
  return true;
}

}  // namespace

ChatResult<NewMessage> read_framed_upload(std::string_view body) {
  if (body.size() < kLengthBytes) return refuse(chat_code::invalid_media);
  std::size_t length = 0;
  // Bytes 00 00 01 02 give 1 * 256 + 2 = 258. The cast keeps a byte above 0x7F from being
  // sign-extended over the higher bits.
  for (std::size_t i = 0; i < kLengthBytes; ++i)
    length = (length << 8) | static_cast<unsigned char>(body[i]);
  // Equality is refused too, so a frame that ends right after its header fails and a file has at
  // least one byte.
  if (length < 1 || length > kLongestHeader || kLengthBytes + length >= body.size())
    return refuse(chat_code::invalid_media);
  Json header = Json::parse(body.substr(kLengthBytes, length), nullptr, false);
  if (header.is_discarded() || !header.is_object()) return refuse(chat_code::invalid_media);
  const std::string* name = text_member(header, "name");
  if (!name) return refuse(chat_code::invalid_media);
  const std::string* client_id = text_member(header, "client_id");
  const std::string* text = text_member(header, "body");
  NewMessage message;
  if (!client_id || client_id->empty() || !text || !read_reply_to(header, message.reply_to))
    return refuse(chat_code::bad_request);
  message.client_id = *client_id;
  message.body = *text;
  ChatMedia file;
  file.name = *name;
  const std::string* type = text_member(header, "video_type");
  file.mime = type ? *type : std::string(kFramedType);
  file.bytes = std::make_shared<const std::string>(body.substr(kLengthBytes + length));
  message.file = std::move(file);
  return message;
}

}  // namespace korvel::fake
