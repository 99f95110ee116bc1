// The search query's value encoding.

#include <gtest/gtest.h>

#include "account/form_encode.hpp"

namespace korvel {
namespace {

TEST(FormUrlencode, KeepsExactlyTheFormsSetAndEncodesEveryOtherByte) {
  const struct {
    std::string_view text;
    std::string_view encoded;
  } cases[] = {
      {"a b&c", "a+b%26c"},
      {"", ""},
      {"AZaz09*-._", "AZaz09*-._"},
      // Unreserved in URLs at large, but not in this form: a library's notion would keep them.
      {"~!'()", "%7E%21%27%28%29"},
      {"@Owl", "%40Owl"},
      {"+%=/?#", "%2B%25%3D%2F%3F%23"},
      {"Ник", "%D0%9D%D0%B8%D0%BA"},
      {std::string_view("\0\t\x7f", 3), "%00%09%7F"},
      {"  ", "++"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(form_urlencode(c.text), c.encoded);
  }
}

}  // namespace
}  // namespace korvel
