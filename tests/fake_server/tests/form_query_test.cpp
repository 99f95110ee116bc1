// The fake server's reading of a form-encoded query, which the friend search route relies on.

#include <gtest/gtest.h>

#include "fake_server/form_query.hpp"

namespace korvel::fake {
namespace {

TEST(FormValue, DecodesTheFirstValueOfTheKey) {
  const struct {
    std::string_view query;
    std::optional<std::string> value;
  } cases[] = {
      {"nickname=a+b%26c", "a b&c"},
      {"x=1&nickname=%D0%81%d0%b6&nickname=second", "Ёж"},
      {"nick%6Eame=encoded+key", "encoded key"},
      {"nickname=", ""},
      {"nickname", ""},
      {"nicknames=x", std::nullopt},
      {"", std::nullopt},
      {"nickname=%2", std::nullopt},
      {"nickname=%zz", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(form_value(c.query, "nickname"), c.value);
  }
}

}  // namespace
}  // namespace korvel::fake
