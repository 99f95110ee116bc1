// Which server error texts are passed on as codes, and which become "internal".

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/base/error_code.hpp"
#include "core/records/account.hpp"

namespace korvel {
namespace {

TEST(ApiErrorCode, PassesOnlyValidCodes) {
  const std::string longest(64, 'a');
  const std::string too_long(65, 'a');
  struct Case {
    std::string body;
    std::string_view code;
  };
  const Case cases[] = {
      {R"({"error":"nickname_taken"})", "nickname_taken"},
      {R"({"error":"invalid_avatar"})", "invalid_avatar"},
      {R"({"error":"e2","message":"Human text","details":{"a":[1]}})", "e2"},
      {R"({"error":"_"})", "_"},
      {R"({"error":"0"})", "0"},
      {R"(["rate_limited"])", "rate_limited"},
      {R"({"error":")" + longest + R"("})", longest},
      {" {\"error\":\"busy\"}\n", "busy"},
      {R"({"error":")" + too_long + R"("})", errc::internal},
      {R"({"error":"Nickname_taken"})", errc::internal},
      {R"({"error":"NICKNAME"})", errc::internal},
      {R"({"error":""})", errc::internal},
      {R"({"error":"nickname-taken"})", errc::internal},
      {R"({"error":"nickname taken"})", errc::internal},
      {R"({"error":" busy"})", errc::internal},
      {R"({"error":"busy\n"})", errc::internal},
      {R"({"error":"busy\u0000"})", errc::internal},
      {"{\"error\":\"\xC3\xA9\"}", errc::internal},
      {R"({"error":"ok.yes"})", errc::internal},
      {R"({"error":5})", errc::internal},
      {R"({"error":null})", errc::internal},
      {R"({"message":"no code"})", errc::internal},
      {R"({})", errc::internal},
      {R"({"error":"busy","error":"busy"})", errc::internal},
      {R"({"error":"busy"} trailing)", errc::internal},
      {R"("busy")", errc::internal},
      {"Service Unavailable", errc::internal},
      {"<html>502</html>", errc::internal},
      {"", errc::internal},
      {"   ", errc::internal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(api_error_code(c.body), c.code);
  }
}

TEST(ErrorCodeValue, ComparesByText) {
  EXPECT_EQ(ErrorCode(errc::offline), errc::offline);
  EXPECT_EQ(ErrorCode("x"), ErrorCode(std::string("x")));
  EXPECT_FALSE(ErrorCode("x") == ErrorCode("y"));
  Result<int> failed = fail_code(errc::unauthorized);
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error(), errc::unauthorized);
}

}  // namespace
}  // namespace korvel
