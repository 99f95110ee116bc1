// Strict reading of one JSON text: what is accepted, what is refused, and that numbers keep their source
// text.

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <string_view>

#include "core/json/parse.hpp"

namespace korvel::json {
namespace {

std::string nested_arrays(std::size_t depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

// {"a":{"a":...{"a":0}...}} with `depth` objects.
std::string nested_objects(std::size_t depth) {
  std::string s;
  for (std::size_t i = 0; i < depth; ++i)
    s += "{\"a\":";
  s += '0';
  s.append(depth, '}');
  return s;
}

TEST(JsonParse, AcceptsOneTextWithWhitespaceAround) {
  const std::string_view cases[] = {
      "1", " 1 ", "\t\n\r {} \n", "[]", "\"x\"", "null", "true", "false", "  [1, {\"a\" : [ ] } ]\r\n",
  };
  for (auto text : cases) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(parse(text).has_value());
  }
}

TEST(JsonParse, RefusesAnythingButOneWellFormedText) {
  const std::string_view cases[] = {
      "",                            // empty body
      "   \t\r\n",                   // whitespace only
      "1 2",                         // a second value
      "{} {}",                       //
      "[]x",                         // trailing text
      "{\"a\":1} ,",                 //
      "\xEF\xBB\xBF{}",              // byte-order mark
      "\xEF\xBB{}",                  // half a byte-order mark
      "\f{}",                        // form feed is no JSON whitespace
      "{\"a\":1,}",                  // trailing comma
      "[1,]",                        //
      "{a:1}",                       // bare key
      "'a'",                         // single quotes
      "01",                          // leading zero
      "+1",                          //
      ".5",                          //
      "1.",                          //
      "NaN",                         //
      "nul",                         //
      "[",                           // unterminated
      "{\"a\"}",                     //
      "\"abc",                       //
      std::string_view("[1]\0", 4),  // a NUL after the value
  };
  for (auto text : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(text)));
    auto v = parse(text);
    ASSERT_FALSE(v.has_value());
    EXPECT_FALSE(v.error().empty());
  }
}

TEST(JsonParse, NestingStopsAt127Levels) {
  struct Case {
    std::string text;
    bool ok;
  };
  const Case cases[] = {
      {nested_arrays(127), true},
      {nested_arrays(128), false},
      {nested_objects(127), true},
      {nested_objects(128), false},
      // Objects and arrays count alike.
      {"{\"a\":" + nested_arrays(126) + "}", true},
      {"{\"a\":" + nested_arrays(127) + "}", false},
      // The level is that of the deepest point, not the number of containers.
      {"[" + nested_arrays(126) + "," + nested_arrays(126) + "]", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.size());
    EXPECT_EQ(parse(c.text).has_value(), c.ok);
  }
}

TEST(JsonParse, VeryDeepInputFailsWithoutExhaustingTheStack) {
  const std::size_t depth = 2'000'000;
  const std::string cases[] = {
      std::string(depth, '['),
      nested_arrays(depth),
      nested_objects(depth / 8),
  };
  for (const auto& text : cases) {
    auto v = parse_canonical(text);
    ASSERT_FALSE(v.has_value());
    EXPECT_NE(v.error().find("recursion limit"), std::string::npos) << v.error();
  }
}

TEST(JsonParse, StringsMustBeValidUtf8) {
  const std::string_view cases[] = {
      "\"\x80\"",              // continuation byte alone
      "\"\xC3\"",              // truncated two-byte sequence
      "\"\xE2\x82\"",          // truncated three-byte sequence
      "\"\xC0\xAF\"",          // overlong '/'
      "\"\xED\xA0\x80\"",      // encoded surrogate
      "\"\xF4\x90\x80\x80\"",  // above U+10FFFF
      "\"\xF5\x80\x80\x80\"",  //
      "\"\xFF\"",              //
      "{\"\xC3\":1}",          // in a key too
  };
  for (auto text : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(text)));
    EXPECT_FALSE(parse(text).has_value());
  }
  EXPECT_EQ(parse("\"\xD0\x9F\xF0\x9F\x98\x80\"")->as_string(), "\xD0\x9F\xF0\x9F\x98\x80");
}

TEST(JsonParse, StringsRefuseRawControlCharactersAndBadEscapes) {
  for (int c = 0; c < 0x20; ++c) {
    const std::string text = std::string("\"a") + static_cast<char>(c) + "b\"";
    SCOPED_TRACE(c);
    EXPECT_FALSE(parse(text).has_value());
  }
  const std::string_view escapes[] = {
      "\"\\x41\"",          "\"\\u12\"", "\"\\u12G4\"", "\"\\U0041\"", "\"\\\"",
      "\"\\ud800\"",         // lone high surrogate
      "\"\\udc00\"",         // lone low surrogate
      "\"\\ud800\\u0041\"",  // high surrogate without its pair
  };
  for (auto text : escapes) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(parse(text).has_value());
  }
  // 0x7F is no control character in JSON.
  EXPECT_EQ(parse("\"\x7F\"")->as_string(), "\x7F");
}

TEST(JsonParse, EscapesAreDecoded) {
  struct Case {
    std::string_view text;
    std::string_view decoded;
  };
  const Case cases[] = {
      {R"("\u00e9")", "\xC3\xA9"},
      {R"("\u00E9")", "\xC3\xA9"},
      {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
      {R"("\/")", "/"},
      {R"("\"\\")", "\"\\"},
      {R"("\b\f\n\r\t")", "\b\f\n\r\t"},
      {R"("a\u0000b")", std::string_view("a\0b", 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto v = parse(c.text);
    ASSERT_TRUE(v.has_value()) << v.error();
    EXPECT_EQ(v->as_string(), c.decoded);
  }
}

TEST(JsonParse, NumbersKeepTheirSourceText) {
  struct Case {
    std::string_view text;
    bool integral;
  };
  const Case cases[] = {
      {"0", true},
      {"-0", true},
      {"7", true},
      {"-12", true},
      {"9223372036854775807", true},
      {"-9223372036854775808", true},
      {"9223372036854775808", true},
      {"-9223372036854775809", true},
      {"18446744073709551615", true},
      {"18446744073709551616", true},
      {"123456789012345678901234567890", true},
      {"1.0", false},
      {"-0.0", false},
      {"1e2", false},
      {"1E+2", false},
      {"2.5e-3", false},
      {"0.1000", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto v = parse(c.text);
    ASSERT_TRUE(v.has_value()) << v.error();
    ASSERT_TRUE(v->is_number());
    EXPECT_EQ(v->as_number().text, c.text);
    EXPECT_EQ(v->as_number().integral, c.integral);
    // Inside an array the lexer reads one character past the number; that must not change it.
    auto in_array = parse("[" + std::string(c.text) + "]");
    ASSERT_TRUE(in_array.has_value());
    EXPECT_EQ(in_array->items().at(0).as_number().text, c.text);
  }
}

TEST(JsonParse, NegativeZeroIsTellingOnlyForTheZeroItself) {
  auto v = parse("[-0,0,-10,10,-0 ,{\"a\":-0}]");
  ASSERT_TRUE(v.has_value());
  const auto& items = v->items();
  EXPECT_EQ(items[0].as_number().text, "-0");
  EXPECT_EQ(items[1].as_number().text, "0");
  EXPECT_EQ(items[2].as_number().text, "-10");
  EXPECT_EQ(items[3].as_number().text, "10");
  EXPECT_EQ(items[4].as_number().text, "-0");
  EXPECT_EQ(items[5].find("a")->as_number().text, "-0");
}

TEST(JsonParse, ObjectMembersStayInSourceOrderWithDuplicates) {
  auto v = parse(R"({"b":1,"a":2,"b":3})");
  ASSERT_TRUE(v.has_value());
  const auto& m = v->members();
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[0].first, "b");
  EXPECT_EQ(m[1].first, "a");
  EXPECT_EQ(m[2].first, "b");
  EXPECT_EQ(v->find("b")->as_number().text, "3");
  EXPECT_EQ(v->find("c"), nullptr);
}

// The desktop toolkit sets the user's locale; where it writes the decimal point as a comma, numbers must
// still come through with the point they arrived with.
class JsonParseInCommaLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"ru_RU.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.utf8", "de_DE.utf8"}) {
      if (std::setlocale(LC_NUMERIC, name) && std::localeconv()->decimal_point[0] == ',') return;
    }
    std::setlocale(LC_NUMERIC, "C");
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  }
  void TearDown() override { std::setlocale(LC_NUMERIC, "C"); }
};

TEST_F(JsonParseInCommaLocale, FractionsKeepTheirPoint) {
  for (std::string_view text : {"1.5", "-0.0", "2.5e-3", "1e2", "18446744073709551616"}) {
    SCOPED_TRACE(text);
    auto v = parse("[" + std::string(text) + "]");
    ASSERT_TRUE(v.has_value()) << v.error();
    EXPECT_EQ(v->items().at(0).as_number().text, text);
  }
}

}  // namespace
}  // namespace korvel::json
