/*
 * Checks the matcher for window patterns and the validator of their syntax. A star stands for any
 * run of characters, even an empty one, a question mark for exactly one, and the pattern must
 * cover the whole text with case counted.
 */
#include "shell/acl/glob.hpp"

#include <gtest/gtest.h>

#include <string>

namespace korvel::shell {
namespace {

TEST(Glob, MatchesStarsAndQuestionMarks) {
  struct Case {
    std::string_view pattern;
    std::string_view text;
    bool match;
  };
  // In "a*a*b" against "aaaaab" the stars absorb the spare letters and b meets the final b;
  // "aaaaa" has no b left to meet.
  const Case cases[] = {
      {"main", "main", true},     {"main", "Main", false},   {"main", "mai", false},
      {"main", "main2", false},   {"main", "", false},       {"*", "", true},
      {"*", "anything", true},    {"m?in", "main", true},    {"m?in", "min", false},
      {"?", "", false},           {"main*", "main", true},   {"main*", "main-2", true},
      {"*main", "xmain", true},   {"*main", "mainx", false}, {"a*b*c", "aXbYc", true},
      {"a*b*c", "aXbYcZ", false}, {"a*b*c", "abc", true},    {"**", "x", true},
      {"*?", "", false},          {"*?", "x", true},         {"a*a*b", "aaaaab", true},
      {"a*a*b", "aaaaa", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(glob_match(c.pattern, c.text), c.match) << c.pattern << " ~ " << c.text;
  }
}

// A pattern of many stars against a long near-miss must not take exponential time.
TEST(Glob, NearMissWithManyStarsStaysCheap) {
  // Forty times "a*" and then "b", against 5000 letters a: trying every way to share them among
  // the stars would never end.
  std::string pattern;
  for (int i = 0; i < 40; ++i)
    pattern += "a*";
  pattern += "b";
  EXPECT_FALSE(glob_match(pattern, std::string(5000, 'a')));
}

TEST(Glob, RefusesSyntaxItDoesNotUnderstand) {
  EXPECT_TRUE(validate_glob("main"));
  EXPECT_TRUE(validate_glob("ma?n*"));
  EXPECT_EQ(validate_glob("").error(), "an empty window pattern");
  for (std::string_view p : {"ma[i]n", "main]", "{main,other}", "ma\\in"})
    EXPECT_FALSE(validate_glob(p)) << p;
  // The message names the first unsupported character, "[", and not the "]" after it.
  EXPECT_EQ(validate_glob("m[a]in").error(),
            "the window pattern \"m[a]in\" uses \"[\", which is not supported");
}

}  // namespace
}  // namespace korvel::shell
