/*
 * Runs the version parser over two tables, texts with the parts they must yield and texts with the
 * exact message they must be refused with. Since the messages are compared word for word, the
 * second table also fixes an order of checks: the number of parts comes before the parts
 * themselves.
 */
#include "app/config/semantic_version.hpp"

#include <gtest/gtest.h>

namespace korvel::app {
namespace {

TEST(SemanticVersion, ParsesEveryPart) {
  struct Case {
    std::string_view text;
    SemanticVersion want;
  };
  // A leading zero is fine in 0x7, which is not all digits, and in build metadata such as 007. The
  // first hyphen starts the pre-release and later ones belong to it. 18446744073709551615 is the
  // largest 64-bit unsigned number.
  const Case cases[] = {
      {"0.5.3", {0, 5, 3, "", ""}},
      {"0.0.0", {0, 0, 0, "", ""}},
      {"10.20.30", {10, 20, 30, "", ""}},
      {"1.0.0-alpha", {1, 0, 0, "alpha", ""}},
      {"1.0.0-alpha.1.0x7.-", {1, 0, 0, "alpha.1.0x7.-", ""}},
      {"1.0.0+build.007", {1, 0, 0, "", "build.007"}},
      {"1.0.0-rc.1+sha.5114f85", {1, 0, 0, "rc.1", "sha.5114f85"}},
      {"1.0.0-a-b+c-d", {1, 0, 0, "a-b", "c-d"}},
      {"18446744073709551615.0.0", {18446744073709551615ull, 0, 0, "", ""}},
  };
  for (const Case& c : cases) {
    auto v = parse_semantic_version(c.text);
    ASSERT_TRUE(v) << c.text << ": " << v.error();
    EXPECT_EQ(*v, c.want) << c.text;
  }
}

TEST(SemanticVersion, RefusesWithAReason) {
  struct Case {
    std::string_view text;
    std::string_view error;
  };
  // The empty text fails on the count, while 0..3 has three parts and fails on its empty second
  // one. 18446744073709551616 is one past the 64-bit limit.
  const Case cases[] = {
      {"", "a version has exactly three dot-separated numbers"},
      {"0.5", "a version has exactly three dot-separated numbers"},
      {"0.5.3.1", "a version has exactly three dot-separated numbers"},
      {"v0.5.3", "the major version is not a number"},
      {"0.5.x", "the patch version is not a number"},
      {"0..3", "the minor version is not a number"},
      {"01.5.3", "the major version has a leading zero"},
      {"0.05.3", "the minor version has a leading zero"},
      {" 0.5.3", "the major version is not a number"},
      {"0.5.3 ", "the patch version is not a number"},
      {"18446744073709551616.0.0", "the major version is too large"},
      {"0.5.3-", "the pre-release has an empty identifier"},
      {"0.5.3-rc..1", "the pre-release has an empty identifier"},
      {"0.5.3-rc.01", "the pre-release has a numeric identifier with a leading zero"},
      {"0.5.3-rc_1", "the pre-release has a character outside [0-9A-Za-z-]"},
      {"0.5.3+", "the build metadata has an empty identifier"},
      {"0.5.3+a+b", "the build metadata has a character outside [0-9A-Za-z-]"},
  };
  for (const Case& c : cases) {
    auto v = parse_semantic_version(c.text);
    ASSERT_FALSE(v) << c.text;
    EXPECT_EQ(v.error(), c.error) << c.text;
  }
}

}  // namespace
}  // namespace korvel::app
