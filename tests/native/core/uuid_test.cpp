// UUID text forms in, one canonical form out, and a reason for every refusal.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/json/uuid.hpp"

namespace korvel {
namespace {

constexpr std::string_view kHyphenated = "67e55044-10b1-426f-9247-bb680e5fe0c8";
constexpr std::string_view kSimple = "67e5504410b1426f9247bb680e5fe0c8";

TEST(Uuid, AcceptsEveryTextForm) {
  const std::string_view forms[] = {
      "67e5504410b1426f9247bb680e5fe0c8",
      "67E5504410B1426F9247BB680E5FE0C8",
      "67e55044-10b1-426f-9247-bb680e5fe0c8",
      "67E55044-10B1-426F-9247-BB680E5FE0C8",
      "67e55044-10B1-426f-9247-Bb680E5fe0C8",
      "{67e55044-10b1-426f-9247-bb680e5fe0c8}",
      "{67E55044-10B1-426F-9247-BB680E5FE0C8}",
      "urn:uuid:67e55044-10b1-426f-9247-bb680e5fe0c8",
      "URN:UUID:67E55044-10B1-426F-9247-BB680E5FE0C8",
      "Urn:uUiD:67e55044-10b1-426f-9247-bb680e5fe0c8",
  };
  for (auto text : forms) {
    SCOPED_TRACE(text);
    auto id = Uuid::parse(text);
    ASSERT_TRUE(id.has_value()) << id.error();
    EXPECT_EQ(id->hyphenated(), kHyphenated);
    EXPECT_EQ(id->simple(), kSimple);
  }
}

TEST(Uuid, NilIsAccepted) {
  for (std::string_view text : {"00000000-0000-0000-0000-000000000000", "00000000000000000000000000000000"}) {
    auto id = Uuid::parse(text);
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(*id, Uuid{});
    EXPECT_EQ(id->hyphenated(), "00000000-0000-0000-0000-000000000000");
  }
}

TEST(Uuid, RefusalsSayWhy) {
  struct Case {
    std::string_view text;
    std::string_view error;
  };
  const Case cases[] = {
      {"", "invalid length: expected length 32 for simple format, found 0"},
      {"67e5504410b1426f9247bb680e5fe0c", "invalid length: expected length 32 for simple format, found 31"},
      {"67e5504410b1426f9247bb680e5fe0c8a", "invalid length: expected length 32 for simple format, found 33"},
      {"67e5504410b1426f9247bb680e5fe0c8abcd",
       "invalid length: expected length 32 for simple format, found 36"},
      // A hyphen one place off, either way.
      {"67e5504-410b1-426f-9247-bb680e5fe0c8", "invalid group length in group 0: expected 8, found 7"},
      {"67e550441-0b1-426f-9247-bb680e5fe0c8", "invalid group length in group 0: expected 8, found 9"},
      {"67e55044-10b1-426f-92477-bb680e5fe0c", "invalid group length in group 3: expected 4, found 5"},
      {"67e55044-10b1-426f-9247-bb680e5fe0c", "invalid group length in group 4: expected 12, found 11"},
      {"67e55044-10b1-426f-9247-bb68-0e5fe0c8", "invalid group count: expected 5, found 6"},
      {"67e55044-10b1-426f-9247bb680e5fe0c8", "invalid group count: expected 5, found 4"},
      {"67e55044-10b1-426f-9247-bb680e5fe0c8-", "invalid group count: expected 5, found 6"},
      {"67e5504410b1426f9247bb680e5fe0cg",
       "invalid character: expected an optional prefix of `urn:uuid:` followed by [0-9a-fA-F-], found `g` at "
       "32"},
      {" 67e55044-10b1-426f-9247-bb680e5fe0c8",
       "invalid character: expected an optional prefix of `urn:uuid:` followed by [0-9a-fA-F-], found ` ` at "
       "1"},
      // The position counts from the start of the whole text, prefix and brace included.
      {"{67e55044-10b1-426f-9247-bb680e5fe0cz}",
       "invalid character: expected an optional prefix of `urn:uuid:` followed by [0-9a-fA-F-], found `z` at "
       "37"},
      {"urn:uuid:x7e55044-10b1-426f-9247-bb680e5fe0c8",
       "invalid character: expected an optional prefix of `urn:uuid:` followed by [0-9a-fA-F-], found `x` at "
       "10"},
      {"{67e55044-10b1-426f-9247-bb680e5fe0c8",
       "invalid character: expected an optional prefix of `urn:uuid:` followed by [0-9a-fA-F-], found `{` at "
       "1"},
      {"uuid:67e55044-10b1-426f-9247-bb680e5fe0c8",
       "invalid character: expected an optional prefix of `urn:uuid:` followed by [0-9a-fA-F-], found `u` at "
       "1"},
      // A character beyond ASCII is named whole, so the text stays valid UTF-8.
      {"\xC3\xA9"
       "7e55044-10b1-426f-9247-bb680e5fe0c8",
       "invalid character: expected an optional prefix of `urn:uuid:` followed by [0-9a-fA-F-], found "
       "`\xC3\xA9` "
       "at 1"},
      // The simple form only stands alone.
      {"{67e5504410b1426f9247bb680e5fe0c8}", "invalid group count: expected 5, found 1"},
      {"urn:uuid:67e5504410b1426f9247bb680e5fe0c8", "invalid group count: expected 5, found 1"},
      {"{}", "invalid group count: expected 5, found 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto id = Uuid::parse(c.text);
    ASSERT_FALSE(id.has_value()) << id->hyphenated();
    EXPECT_EQ(id.error(), c.error);
  }
}

TEST(Uuid, WritesLowercaseInBothForms) {
  Uuid id;
  for (std::size_t i = 0; i < id.bytes.size(); ++i)
    id.bytes[i] = static_cast<std::uint8_t>(i * 17);
  EXPECT_EQ(id.hyphenated(), "00112233-4455-6677-8899-aabbccddeeff");
  EXPECT_EQ(id.simple(), "00112233445566778899aabbccddeeff");
  EXPECT_EQ(*Uuid::parse(id.hyphenated()), id);
  EXPECT_EQ(*Uuid::parse(id.simple()), id);
}

}  // namespace
}  // namespace korvel
