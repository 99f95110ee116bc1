// The form an issued registration invite must have.

#include <gtest/gtest.h>

#include "account/invite_code.hpp"

namespace korvel {
namespace {

// Runs is_invite_code over a table of strings and compares each verdict with the expected one. The
// accepted row is 35 characters long: 32 digits and three hyphens.
TEST(InviteCode, OnlyFourGroupsOfEightLowerCaseHexDigits) {
  const struct {
    std::string_view code;
    bool valid;
  } cases[] = {
      {"0123abcd-4567ef01-89abcdef-00000000", true},
      {"0123ABCD-4567EF01-89ABCDEF-00000000", false},
      {"0123abcd4567ef0189abcdef00000000", false},
      {"0123abc-d4567ef01-89abcdef-00000000", false},
      {"0123abcd-4567ef01-89abcdef-0000000", false},
      {"0123abcd-4567ef01-89abcdef-000000000", false},
      {"0123abcg-4567ef01-89abcdef-00000000", false},
      {"0123abcd_4567ef01_89abcdef_00000000", false},
      {"0123abcd-4567ef01-89abcdef-00000000\n", false},
      {" 0123abcd-4567ef01-89abcdef-0000000", false},
      {"", false},
  };
  // Rows with a shifted hyphen or a leading space also have 35 characters, so a length check alone
  // would let them through.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(is_invite_code(c.code), c.valid);
  }
}

}  // namespace
}  // namespace korvel
