/*
 * Checks the frame of an upload without copying or changing it. The sizes are settled first, so
 * the JSON parser sees only a header of bounded length, and the file's bytes are counted but not
 * looked at.
 */
#include "chat/framed_upload.hpp"

#include <algorithm>
#include <cstdint>

#include "chat/file_name.hpp"
#include "core/json/parse.hpp"

namespace korvel {
namespace {

// The cast matters where char is signed: a byte of 0x80 or more would otherwise spread ones over
// the higher bits. 00 00 01 02 gives 258.
std::uint32_t read_big_endian(std::string_view four) {
  std::uint32_t n = 0;
  for (char c : four)
    n = (n << 8) | static_cast<unsigned char>(c);
  return n;
}

bool has_one_valid_name(const json::Value& header) {
  if (!header.is_object()) return false;
  const auto& members = header.members();
  const auto names =
      std::count_if(members.begin(), members.end(), [](const json::Member& m) { return m.first == "name"; });
  // Exactly one match also means that the find below can't come back empty.
  if (names != 1) return false;
  const json::Value* name = header.find("name");
  return name->is_string() && is_valid_file_name(name->as_string());
}

}  // namespace

Result<void> check_framed_upload(std::string_view body) {
  using namespace framed_upload;
  const auto refuse = [] { return fail_code(errc::invalid_media); };
  if (body.size() < kLengthBytes) return refuse();
  const std::size_t header_length = read_big_endian(body.substr(0, kLengthBytes));
  if (header_length < 1 || header_length > kLongestHeader) return refuse();
  // Equality is refused too, as it leaves no file byte: a header of 10 needs at least 15 bytes in
  // all. It also keeps the next subtraction from wrapping.
  if (kLengthBytes + header_length >= body.size()) return refuse();
  if (body.size() - kLengthBytes - header_length > kLargestFile) return refuse();
  // The plain reader: it keeps a repeated key, which a canonical value would have folded into one.
  auto header = json::parse(body.substr(kLengthBytes, header_length));
  if (!header || !has_one_valid_name(*header)) return refuse();
  return {};
}

}  // namespace korvel
