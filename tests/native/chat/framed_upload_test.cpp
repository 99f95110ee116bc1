// The frame of an upload at each of its boundaries, in the order the rules are checked.

#include <gtest/gtest.h>

#include "chat/framed_upload.hpp"
#include "media_fixture.hpp"

namespace korvel::testing {
namespace {

// Four bytes, highest first: 200 becomes 00 00 00 C8. Unlike framed_body, it takes the length as
// given, so a case can state one that does not match its header.
std::string length_of(std::uint32_t n) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8)
    out += static_cast<char>((n >> shift) & 0xFF);
  return out;
}

// 93 bytes long, so a stated length of 200 reaches past the end of the body.
const std::string kHeader =
    R"({"client_id":"0b7e29a4-5c1d-4f3e-9a8b-7c6d5e4f3a2b","body":"","reply_to":null,"name":"a.txt"})";

// A header of exactly `n` bytes: the object, then spaces.
std::string header_of_length(std::size_t n) {
  // The object takes 16 bytes; an `n` below that would cut it short and leave broken JSON.
  std::string header = R"({"name":"a.txt"})";
  header.resize(n, ' ');
  return header;
}

TEST(FramedUpload, EachRuleAtItsBoundary) {
  // 52,428,800 bytes. The limit is on the file alone: the case of exactly this size is accepted
  // although the length and the header come on top of it.
  const std::size_t largest = 50u << 20;
  // 32,768 is 00 00 80 00 on the wire. Read in the opposite order it would be 8,388,608, far past
  // the end of that body, so the accepted case also settles the byte order. Only the outer
  // object's name counts: a second one there is refused even if valid, while one inside "extra" is
  // ignored.
  const struct {
    const char* name;
    std::string body;
    bool accepted;
  } cases[] = {
      {"nothing", "", false},
      {"three bytes", std::string(3, '\0'), false},
      {"four bytes: a length and nothing else", length_of(1), false},
      {"a header length of 0", length_of(0) + "{}x", false},
      {"a header length of 32,769", length_of(32769) + header_of_length(32769) + "x", false},
      {"a header length of 32,768, read big-endian", length_of(32768) + header_of_length(32768) + "x", true},
      {"a header length past the body", length_of(200) + kHeader, false},
      {"no file bytes", framed_body(kHeader, ""), false},
      {"one file byte", framed_body(kHeader, "x"), true},
      {"a file of 50 MiB", framed_body(kHeader, std::string(largest, 'f')), true},
      {"a file of 50 MiB and a byte", framed_body(kHeader, std::string(largest + 1, 'f')), false},
      {"white space after the header's object", framed_body(kHeader + " \t\r\n", "x"), true},
      {"garbage after the header's object", framed_body(kHeader + "x", "x"), false},
      {"a second value after the header's object", framed_body(kHeader + "{}", "x"), false},
      {"a header that is no JSON", framed_body("{name:a}", "x"), false},
      {"a header that is no UTF-8", framed_body("{\"name\":\"a\xff\"}", "x"), false},
      {"a header that is an array", framed_body(R"([{"name":"a.txt"}])", "x"), false},
      {"a header without a name", framed_body(R"({"body":""})", "x"), false},
      {"a name that is a number", framed_body(R"({"name":1})", "x"), false},
      {"a name of null", framed_body(R"({"name":null})", "x"), false},
      {"a name of two dots", framed_body(R"({"name":".."})", "x"), false},
      {"a name with a slash", framed_body(R"({"name":"a/b.txt"})", "x"), false},
      {"a name of 181 characters", framed_body(R"({"name":")" + std::string(181, 'n') + "\"}", "x"), false},
      {"a name of 180 characters", framed_body(R"({"name":")" + std::string(180, 'n') + "\"}", "x"), true},
      {"a name escaped in JSON", framed_body(R"({"name":"\u0444\u0430\u0439\u043b.txt"})", "x"), true},
      {"a control character escaped in JSON", framed_body(R"({"name":"a\u0007.txt"})", "x"), false},
      {"a second name", framed_body(R"({"name":"a.txt","name":"b.txt"})", "x"), false},
      {"a second name that is not valid", framed_body(R"({"name":"a.txt","name":"../b"})", "x"), false},
      {"a name inside another key", framed_body(R"({"name":"a.txt","extra":{"name":"../b"}})", "x"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto checked = check_framed_upload(c.body);
    // EXPECT_EQ needs a plain bool to compare with the expected one, hence the cast.
    EXPECT_EQ(static_cast<bool>(checked), c.accepted);
    // There is an error to read only when the frame was refused.
    if (!checked) {
      EXPECT_EQ(checked.error(), "invalid_media");
    }
  }
}

}  // namespace
}  // namespace korvel::testing
