/*
 * Covers both directions of the page's calls. A payload from the page becomes an id, a command and
 * a body, and an Answer goes back as a script expression that settles the call under its id. The
 * command must also survive the trip into a request path and out through ipc_key_from_path
 * unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/chromium/base64.hpp"
#include "shell/chromium/shim_call.hpp"
#include "shell/host/call_request.hpp"

namespace korvel::shell::chromium {
namespace {

TEST(ShimCall, ReadsOnlyAWellFormedPayload) {
  const auto call = parse_shim_call(R"([7,"plugin:event|listen","{\"event\":\"x\"}"])");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->id, 7u);
  EXPECT_EQ(call->command, "plugin:event|listen");
  EXPECT_EQ(call->body, R"({"event":"x"})");
  // The array must hold exactly three items: a positive whole number below 2^53
  // (9007199254740992), then two strings. A body given as a bare {} is refused; it has to be a
  // string that contains the JSON.
  for (const char* payload :
       {"", "[", "{}", R"([1,"login"])", R"([1,"login","{}",4])", R"(["1","login","{}"])",
        R"([0,"login","{}"])", R"([-1,"login","{}"])", R"([1.5,"login","{}"])",
        R"([9007199254740992,"login","{}"])", R"([1,2,"{}"])", R"([1,"login",{}])"}) {
    EXPECT_FALSE(parse_shim_call(payload)) << payload;
  }
}

// The command reaches the tables as the same key that a request for it would carry.
TEST(ShimCall, ThePathDecodesToTheCommandItself) {
  // A literal % has to be escaped on the way in: left bare, "%41" would come back as "A".
  for (const char* command : {"login", "plugin:window|close", "100%", "%41", "a/b", "имя"}) {
    EXPECT_EQ(ipc_key_from_path(shim_call_path(command)), command) << command;
  }
}

TEST(ShimCall, TheSettlementCarriesStatusTypeAndBody) {
  // The last argument is true only for bytes, whose body travels as base64: 00 01 FF becomes
  // "AAH/".
  const struct {
    Answer answer;
    std::string expected;
  } cases[] = {
      {Answer::json(R"({"a":"</script>"})"),
       R"(window.__korvelHost && window.__korvelHost.settle(3,200,"application/json","{\"a\":\"</script>\"}",false))"},
      {Answer::failure("Command x not allowed by ACL"),
       R"(window.__korvelHost && window.__korvelHost.settle(3,400,"text/plain; charset=utf-8","Command x not allowed by ACL",false))"},
      {Answer::bytes(std::string("\0\1\xff", 3)),
       R"(window.__korvelHost && window.__korvelHost.settle(3,200,"application/octet-stream","AAH/",true))"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(settle_expression(3, ipc_answer(c.answer)), c.expected);
  }
  // Text that is no UTF-8 still gives a script that parses.
  EXPECT_NE(settle_expression(3, ipc_answer(Answer::failure("\xff"))).find("\xef\xbf\xbd"),
            std::string::npos);
}

}  // namespace
}  // namespace korvel::shell::chromium
