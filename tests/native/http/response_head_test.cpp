// The head handed to callers is the final answer's, whatever interim answers or trailers surround it.

#include <gtest/gtest.h>

#include <initializer_list>

#include "core/http/response_head.hpp"

namespace korvel {
namespace {

// Feeds header lines one by one to a ResponseHeadParser and checks the head that take() hands
// over. parse keeps only the result of the last feed, so expect_complete describes the state after
// the final line. The tests put an interim answer before the head, a trailer after it, and odd
// values in Content-Length.
ResponseHead parse(std::initializer_list<std::string_view> lines, bool expect_complete = true) {
  ResponseHeadParser parser;
  bool complete = false;
  for (auto line : lines)
    complete = parser.feed(line);
  EXPECT_EQ(complete, expect_complete);
  return parser.take();
}

TEST(ResponseHead, KeepsTheFinalAnswerWithLowerCasedNames) {
  auto head = parse({"HTTP/1.1 100 Continue\r\n", "\r\n", "HTTP/1.1 201 Created\r\n",
                     "Content-Type:  application/json \r\n", "X-Multi: a\r\n", "\tb\r\n",
                     "Content-Length: 17\r\n", "\r\n"});
  EXPECT_EQ(head.status, 201);
  // Five header lines follow the final status line, counting the blank one, but they give three
  // headers: the line that begins with a tab continues X-Multi, and "a" and "b" are joined by one
  // space.
  ASSERT_EQ(head.headers.size(), 3u);
  EXPECT_EQ(head.headers[0].first, "content-type");
  EXPECT_EQ(head.headers[0].second, "application/json");
  EXPECT_EQ(head.header("X-MULTI"), std::optional<std::string_view>("a b"));
  EXPECT_EQ(head.content_length, std::optional<std::uint64_t>(17));
  EXPECT_FALSE(head.header("location"));
}

TEST(ResponseHead, TrailersAfterTheHeadChangeNothing) {
  ResponseHeadParser parser;
  for (auto line : {"HTTP/1.1 200 OK\r\n", "Transfer-Encoding: chunked\r\n", "\r\n"})
    parser.feed(line);
  ASSERT_TRUE(parser.complete());
  // Once the head is complete, feed goes on returning true and drops the line, so the count below
  // stays at 1.
  EXPECT_TRUE(parser.feed("X-Trailer: 1\r\n"));
  auto head = parser.take();
  EXPECT_EQ(head.headers.size(), 1u);
  EXPECT_FALSE(head.content_length) << "a chunked body declares no length";
}

TEST(ResponseHead, DeclaredLengthOnlyWhenItIsANumber) {
  struct Case {
    std::string_view line;
    std::optional<std::uint64_t> length;
  };
  // Zero is a declared length and differs from having none. The largest 64-bit value is kept, one
  // more would overflow and yields nullopt, and so do a sign, trailing letters and an empty value.
  const Case cases[] = {
      {"Content-Length: 0\r\n", 0},
      {"Content-Length: 8388609\r\n", 8388609},
      {"Content-Length: 18446744073709551615\r\n", 18446744073709551615ull},
      {"Content-Length: 18446744073709551616\r\n", std::nullopt},
      {"Content-Length: -1\r\n", std::nullopt},
      {"Content-Length: 12abc\r\n", std::nullopt},
      {"Content-Length:\r\n", std::nullopt},
  };
  for (const auto& c : cases) {
    auto head = parse({"HTTP/1.1 200 OK\r\n", c.line, "\r\n"});
    EXPECT_EQ(head.content_length, c.length) << c.line;
  }
}

}  // namespace
}  // namespace korvel
