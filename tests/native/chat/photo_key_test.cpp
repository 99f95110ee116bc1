// The names photos are cached under, and the longest base URL whose names the file system still takes.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>

#include "chat/photo_key.hpp"

namespace korvel::testing {
namespace {

Uuid id(const char* text) {
  auto parsed = Uuid::parse(text);
  EXPECT_TRUE(parsed) << text;
  return parsed ? *parsed : Uuid{};
}

TEST(PhotoKey, NamesServerAccountAndChat) {
  const std::string prefix = photo_key_prefix("https://h/v1", id("{0B7E29A4-5C1D-4F3E-9A8B-7C6D5E4F3A2B}"),
                                              id("00000000000000000000000000000001"));
  EXPECT_EQ(prefix,
            "68747470733a2f2f682f7631-0b7e29a45c1d4f3e9a8b7c6d5e4f3a2b-00000000000000000000000000000001-");
  EXPECT_EQ(photo_key(prefix, 42), prefix + "42");
  // Bytes above 0x7F are two digits like the others.
  EXPECT_EQ(photo_key_prefix("\xd1\x8f", Uuid{}, Uuid{}).substr(0, 5), "d18f-");
}

TEST(PhotoKey, TheLongestNameOfABaseUrlDecidesWhetherItFits) {
  const Uuid account = id("0b7e29a4-5c1d-4f3e-9a8b-7c6d5e4f3a2b");
  const struct {
    std::size_t url_bytes;
    bool fits;
  } cases[] = {{26, true}, {82, true}, {83, false}, {200, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url_bytes);
    const std::string url = "https://" + std::string(c.url_bytes - 8, 'h');
    const std::string longest =
        photo_key(photo_key_prefix(url, account, account), std::numeric_limits<std::int64_t>::max()) + ".img";
    EXPECT_EQ(longest.size(), longest_photo_file_name(url.size()));
    EXPECT_EQ(longest.size() <= NAME_MAX, c.fits);
    EXPECT_EQ(photo_keys_fit(url), c.fits);
  }
}

}  // namespace
}  // namespace korvel::testing
