/*
 * Checks the helpers that turn a paused request into a body and a header list, and the base64
 * codec that the first body test uses to build its entries. The body tests hand in small JSON
 * requests and tell a refusal from an empty body. The codec is held to fixed vectors, then to
 * round trips over growing lengths and one body of several megabytes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "shell/chromium/base64.hpp"
#include "shell/chromium/paused_request.hpp"
#include "shell/host/call_request.hpp"

namespace korvel::shell::chromium {
namespace {

using nlohmann::json;

TEST(IpcRequestBody, JoinsEveryEntryByteForByte) {
  std::string binary;
  // Covers every byte value, so zero bytes and bytes that are not valid UTF-8 must survive too.
  for (int i = 0; i < 256; ++i)
    binary += static_cast<char>(i);
  const json request = {
      {"hasPostData", true},
      // postData is the browser's lossy text copy; only the entries count.
      {"postData", "lossy"},
      {"postDataEntries",
       json::array({{{"bytes", base64_encode(binary)}}, {{"bytes", base64_encode("tail")}}})},
  };
  const auto body = read_request_body(request);
  ASSERT_TRUE(body);
  EXPECT_EQ(*body, binary + "tail");
}

TEST(IpcRequestBody, RefusesABodyThatWasNotHandedOverWhole) {
  // In order: the flag without entries, a second entry without bytes, text of three characters,
  // and a number in place of text. The valid "QUJD" ahead of the empty entry shows that a partial
  // body is not returned.
  const json cases[] = {
      {{"hasPostData", true}},
      {{"hasPostData", true}, {"postDataEntries", json::array({{{"bytes", "QUJD"}}, json::object()})}},
      {{"hasPostData", true}, {"postDataEntries", json::array({{{"bytes", "QUJ"}}})}},
      {{"hasPostData", true}, {"postDataEntries", json::array({{{"bytes", 12}}})}},
  };
  for (const auto& request : cases)
    EXPECT_FALSE(read_request_body(request)) << request.dump();
}

TEST(IpcRequestBody, NoBodyIsEmpty) {
  const auto body = read_request_body(json{{"method", "POST"}});
  ASSERT_TRUE(body);
  EXPECT_EQ(*body, "");
}

TEST(IpcRequestHeaders, NamesAreLowercasedAndValuesKept) {
  const auto headers = lowercase_headers(json{{"Content-Type", "application/octet-stream"},
                                              {"X-Chat-Peer", "0F8FAD5B-D9CB-469F-A165-70867728950E"},
                                              {"Bogus", 3}});
  // The numeric "Bogus" value is dropped, which leaves two of the three.
  ASSERT_EQ(headers.size(), 2u);
  EXPECT_EQ(find_header(headers, "content-type"), "application/octet-stream");
  EXPECT_EQ(find_header(headers, "x-chat-peer"), "0F8FAD5B-D9CB-469F-A165-70867728950E");
  EXPECT_EQ(find_header(headers, "origin"), "");
}

TEST(Base64, KnownVectorsAndEveryTailLength) {
  const struct {
    const char* plain;
    const char* encoded;
  } vectors[] = {{"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
                 {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}};
  for (const auto& v : vectors) {
    EXPECT_EQ(base64_encode(v.plain), v.encoded);
    EXPECT_EQ(base64_decode(v.encoded), std::string(v.plain));
  }
  std::string bytes;
  // At each check n is the length of the input, so lengths 0 to 299 meet every remainder by three.
  for (int n = 0; n < 300; ++n) {
    EXPECT_EQ(base64_decode(base64_encode(bytes)), bytes) << n;
    bytes += static_cast<char>(255 - n % 256);
  }
}

TEST(Base64, RefusesWhatIsNotPaddedStandardBase64) {
  for (const char* text : {"Zg=", "Z===", "Zm9v!A==", "Zg==Zg==", "Zm-v", "Zm_v", "===="}) {
    EXPECT_FALSE(base64_decode(text)) << text;
  }
}

// A media body is encoded and decoded in slices on several threads: every slice boundary and the tail must
// come out as one sequential pass would write them, and a bad character in any slice fails the whole.
TEST(Base64, LargeBodiesMatchTheSequentialResult) {
  std::string bytes;
  std::uint32_t x = 2463534242;
  for (std::size_t i = 0; i < (std::size_t{5} << 20) + 2; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    bytes += static_cast<char>(x & 0xFF);
  }
  const std::string encoded = base64_encode(bytes);
  ASSERT_EQ(encoded.size(), base64_encoded_size(bytes.size()));
  // The size is 5242882, which leaves a tail of one byte. The next check needs a tail that is not
  // zero, since it compares the last four characters.
  const std::size_t tail = bytes.size() % 3;
  EXPECT_EQ(encoded.substr(encoded.size() - 4), base64_encode(bytes.substr(bytes.size() - tail)));
  // Each position is rounded down to a group of three bytes, which starts at four thirds of that
  // offset in the text: 3145728 becomes 4194304.
  for (const std::size_t at : {std::size_t{0}, std::size_t{3} << 20, bytes.size() - 7}) {
    EXPECT_EQ(encoded.substr(at / 3 * 4, 8), base64_encode(bytes.substr(at / 3 * 3, 6))) << at;
  }
  EXPECT_EQ(base64_decode(encoded), bytes);
  std::string prefixed = "kept";
  ASSERT_TRUE(base64_decode_append(encoded, prefixed));
  EXPECT_EQ(prefixed.substr(0, 4), "kept");
  EXPECT_EQ(prefixed.size(), bytes.size() + 4);
  for (const std::size_t at : {std::size_t{8}, encoded.size() / 2 + 1, encoded.size() - 5}) {
    std::string broken = encoded;
    broken[at] = '*';
    EXPECT_FALSE(base64_decode(broken)) << at;
  }
}

}  // namespace
}  // namespace korvel::shell::chromium
