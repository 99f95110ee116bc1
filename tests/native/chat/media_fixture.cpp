/*
 * Runs media commands against a test's chat state and builds the arguments, frames and keys they
 * take. The constructor puts in a photo cache and a download folder that the test controls, so it
 * has to run before any command starts. Raw bodies go through start_raw, which hands a call to the
 * dispatcher and returns a future, and raw waits on that future. send_inline uses the JSON command
 * instead and returns the new message's id, which the argument, path and key builders then take.
 */
#include "media_fixture.hpp"

#include <atomic>
#include <cstdio>

#include "chat/chat_command_table.hpp"
#include "chat/photo_cache.hpp"
#include "chat/photo_key.hpp"
#include "core/dispatch/dispatcher.hpp"
#include "core/json/parse.hpp"
#include "core/json/write.hpp"

namespace korvel::testing {

MediaTest::MediaTest() {
  chat_state.photo_cache = std::make_shared<BlockingPhotoCache<MemoryPhotoStore>>(photos);
  // The folder is worked out once, here, and the lambda keeps its own copy, so downloads stay out
  // of the user's real folder.
  chat_state.download_folder = [folder = saved_folder()]() -> std::optional<std::filesystem::path> {
    return folder;
  };
}

MediaTest::~MediaTest() {
  // A hook left waiting would keep the blocking pool from ever finishing.
  photos.on_load = nullptr;
  photos.before_commit = nullptr;
  photos.after_store = nullptr;
}

std::future<Answer> MediaTest::start_raw(std::string_view name, std::string body,
                                         std::vector<Header> headers) {
  // Shared with the responder, because this function may return before the answer arrives and the
  // promise has to outlive it.
  auto promise = std::make_shared<std::promise<Answer>>();
  auto future = promise->get_future();
  Call c;
  c.command = std::string(name);
  c.body = std::move(body);
  c.headers = std::move(headers);
  c.responder = Responder([promise](Answer a) { promise->set_value(std::move(a)); });
  if (!handle_invoke(chat_commands(chat_state), c, ctx)) ADD_FAILURE() << "no such chat command: " << name;
  return future;
}

Answer MediaTest::raw(std::string_view name, std::string body, std::vector<Header> headers) {
  auto future = start_raw(name, std::move(body), std::move(headers));
  // An answer that never comes would block get() for good, so after a minute the process is ended
  // with the command's name in the output.
  if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    ADD_FAILURE() << "no answer from " << name;
    std::abort();
  }
  return future.get();
}

std::int64_t MediaTest::send_inline(const std::string& peer, const std::string& bytes,
                                    const std::string& mime, const std::string& name) {
  // Each message needs a client_id of its own, since a repeated one is taken for a retry. The
  // first is 00000000-0000-4000-8000-000000000001, 36 characters and the terminating zero in 37
  // bytes.
  static std::atomic<int> sent{0};
  char client_id[37];
  std::snprintf(client_id, sizeof client_id, "00000000-0000-4000-8000-%012d", ++sent);
  std::string args;
  {
    // The writers are nested and have no closing call, so the scope must end before args is used:
    // they are destroyed innermost first, media, then the draft, then the outer object.
    json::ObjectWriter w(args);
    json::write_string(w.key("peer"), peer);
    std::string& input = w.key("input");
    json::ObjectWriter draft(input);
    json::write_string(draft.key("client_id"), client_id);
    json::write_string(draft.key("body"), "");
    json::ObjectWriter media(draft.key("media"));
    json::write_string(media.key("name"), name);
    json::write_string(media.key("mime"), mime);
    json::write_string(media.key("data"), base64(bytes));
  }
  Answer a = chat("chat_send", args);
  EXPECT_EQ(a.kind, Answer::Kind::json) << a.data;
  auto message = json::parse(a.data);
  const json::Value* id = message ? message->find("id") : nullptr;
  // 0 stands for a send that gave no usable id.
  return id && id->is_number() ? std::stoll(id->as_number().text) : 0;
}

std::string MediaTest::media_args(const std::string& peer, std::int64_t id, bool video) {
  return peer_args(peer, R"("id":)" + std::to_string(id) + (video ? R"(,"video":true)" : ""));
}

std::string MediaTest::download_args(const std::string& peer, std::int64_t id, const std::string& name) {
  std::string rest;
  // Written as a JSON string, so names with quotes or backslashes arrive intact.
  json::write_string(rest, name);
  return peer_args(peer, R"("id":)" + std::to_string(id) + R"(,"name":)" + rest);
}

std::string MediaTest::media_path(const std::string& peer, std::int64_t id) {
  return "/v1/chats/" + peer + "/" + std::to_string(id) + "/media";
}

std::string framed_body(const std::string& header_json, const std::string& file) {
  // The length is taken from the header, so the frame is consistent by construction: a header of
  // 16 bytes is preceded by 00 00 00 10.
  const auto n = static_cast<std::uint32_t>(header_json.size());
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8)
    out += static_cast<char>((n >> shift) & 0xFF);
  return out + header_json + file;
}

std::vector<Header> MediaTest::upload_headers(const std::string& peer) {
  return {{"content-type", "application/octet-stream"}, {"x-chat-peer", peer}};
}

std::string MediaTest::cache_key(const std::string& peer, std::int64_t id) {
  const IdentityRef me = identity();
  // A key belongs to a signed-in account. Without one the test fails here and gets an empty key,
  // as the pointer must not be followed.
  EXPECT_TRUE(me);
  if (!me) return {};
  return photo_key(photo_key_prefix(session->base_url(), me->account_id, uuid(peer)), id);
}

std::string base64(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Takes whole groups of three: "ABC" is 0x414243, which splits into 16, 20, 9 and 3, or "QUJD".
  // The casts matter, since a negative char would spread its sign over the bits of its neighbours.
  for (; i + 2 < bytes.size(); i += 3) {
    const auto n = (static_cast<unsigned char>(bytes[i]) << 16) |
                   (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += kAlphabet[n & 63];
  }
  // One or two bytes are left. "A" gives "QQ==" and "AB" gives "QUI="; the missing bytes count as
  // zero bits.
  if (i < bytes.size()) {
    const bool two = i + 1 < bytes.size();
    const auto n = (static_cast<unsigned char>(bytes[i]) << 16) |
                   (two ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += two ? kAlphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace korvel::testing
