// Compact writing, and the pass-through form in which server JSON reaches the page.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "core/json/parse.hpp"
#include "core/json/write.hpp"

namespace korvel::json {
namespace {

std::string written(std::string_view text) {
  std::string out;
  write_string(out, text);
  return out;
}

TEST(JsonWrite, EscapesOnlyQuoteBackslashAndControls) {
  struct Case {
    std::string_view text;
    std::string_view json;
  };
  const Case cases[] = {
      {"", R"("")"},
      {"plain", R"("plain")"},
      {"\"", R"("\"")"},
      {"\\", R"("\\")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {std::string_view("\0", 1), R"("\u0000")"},
      {"\x01\x0B\x0E\x1B\x1F", R"("\u0001\u000b\u000e\u001b\u001f")"},
      {"/", R"("/")"},
      {"\x7F", "\"\x7F\""},
      {" ", R"(" ")"},
      {"\xD0\x9F\xD1\x80\xD0\xB8", "\"\xD0\x9F\xD1\x80\xD0\xB8\""},  // Cyrillic
      {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
      {"a\"b\\c\nd", R"("a\"b\\c\nd")"},
      {"</script>", R"("</script>")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(written(c.text), c.json);
  }
}

TEST(JsonWrite, EveryControlCharacterIsEscaped) {
  for (int c = 0; c < 0x20; ++c) {
    const std::string out = written(std::string(1, static_cast<char>(c)));
    SCOPED_TRACE(c);
    ASSERT_GE(out.size(), 4u);
    EXPECT_EQ(out[1], '\\');
    for (char ch : out)
      EXPECT_GE(static_cast<unsigned char>(ch), 0x20);
    // What was written reads back as the character itself.
    auto back = parse(out);
    ASSERT_TRUE(back.has_value()) << out;
    EXPECT_EQ(back->as_string(), std::string(1, static_cast<char>(c)));
  }
}

TEST(JsonWrite, IntegersInPlainDecimal) {
  struct Case {
    std::int64_t n;
    std::string_view json;
  };
  const Case cases[] = {
      {0, "0"},
      {-1, "-1"},
      {42, "42"},
      {-32768, "-32768"},
      {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
  };
  for (const auto& c : cases) {
    std::string out;
    write_integer(out, c.n);
    EXPECT_EQ(out, c.json);
  }
}

TEST(JsonWrite, WritersAreCompact) {
  std::string out;
  {
    ObjectWriter w(out);
    write_integer(w.key("a"), 1);
    {
      ArrayWriter list(w.key("list"));
      write_bool(list.next(), true);
      write_null(list.next());
      { ObjectWriter empty_object(list.next()); }
      { ArrayWriter empty_array(list.next()); }
    }
    write_string(w.key("key \"q\""), "v");
    ArrayWriter empty(w.key("empty"));
  }
  EXPECT_EQ(out, R"({"a":1,"list":[true,null,{},[]],"key \"q\"":"v","empty":[]})");
}

TEST(JsonWrite, ValuesAreWrittenAsHeld) {
  Value v = Value::object({{"z", Value::number("1.50", false)},
                           {"a", Value::array({Value(), Value::boolean(false), Value::string("x\ty")})}});
  EXPECT_EQ(to_text(v), R"({"z":1.50,"a":[null,false,"x\ty"]})");
}

// parse_canonical followed by write_value is how a server's JSON value is handed to the page.
TEST(JsonPassThrough, SortsKeysKeepsLastDuplicateAndChangesNothingElse) {
  struct Case {
    std::string_view in;
    std::string_view out;
  };
  const Case cases[] = {
      {R"({"b":1,"a":2})", R"({"a":2,"b":1})"},
      {R"({"z":{"y":1,"x":[{"d":1,"c":2}]},"a":null})", R"({"a":null,"z":{"x":[{"c":2,"d":1}],"y":1}})"},
      {R"([3,1,2])", R"([3,1,2])"},
      // Byte order of the key text: upper case before "_" before lower case before UTF-8.
      {"{\"\xC3\xA9\":1,\"z\":2,\"Z\":3,\"a\":4,\"_\":5,\"aa\":6,\"\":7}",
       "{\"\":7,\"Z\":3,\"_\":5,\"a\":4,\"aa\":6,\"z\":2,\"\xC3\xA9\":1}"},
      // Keys compare after unescaping.
      {R"({"\u00e9":1,"f":2,"\u0065":3})", "{\"e\":3,\"f\":2,\"\xC3\xA9\":1}"},
      {R"({"a":1,"b":2,"a":3})", R"({"a":3,"b":2})"},
      {R"({"a":1,"a":2,"a":3})", R"({"a":3})"},
      {R"({"a":{"x":1},"b":0,"a":{"y":2}})", R"({"a":{"y":2},"b":0})"},
      {R"([{"k":1,"k":[{"q":1,"p":2,"q":3}]}])", R"([{"k":[{"p":2,"q":3}]}])"},
      {" {\n\t\"a\" : [ 1 , 2 ] ,\r\n \"b\" : { } } ", R"({"a":[1,2],"b":{}})"},
      {R"([1e2,1.0,-0,18446744073709551616,123456789012345678901234567890,-0.0,1E+2])",
       R"([1e2,1.0,-0,18446744073709551616,123456789012345678901234567890,-0.0,1E+2])"},
      {R"([-9223372036854775808,9223372036854775807,0.000,1e-400,-1E-0])",
       R"([-9223372036854775808,9223372036854775807,0.000,1e-400,-1E-0])"},
      {R"([true,false,null,"",{},[]])", R"([true,false,null,"",{},[]])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    auto v = parse_canonical(c.in);
    ASSERT_TRUE(v.has_value()) << v.error();
    EXPECT_EQ(to_text(*v), c.out);
  }
}

TEST(JsonPassThrough, StringsAreReEscapedByTheWritingRules) {
  struct Case {
    std::string_view in;
    std::string_view out;
  };
  const Case cases[] = {
      {R"("\u00e9")", "\"\xC3\xA9\""},
      {R"("\ud83d\ude00")", "\"\xF0\x9F\x98\x80\""},
      {R"("\/")", R"("/")"},
      {R"("\u0008\u0009\u000A\u000c\u000D")", R"("\b\t\n\f\r")"},
      {R"("\u0001\u001F\u001b")", R"("\u0001\u001f\u001b")"},
      {R"("\u007f")", "\"\x7F\""},
      {R"("\u0022\u005c")", R"("\"\\")"},
      {R"("a\u0000b")", R"("a\u0000b")"},
      {R"({"a\nb":"\u0041"})", R"({"a\nb":"A"})"},
      {"\"\xD0\x9F\xD1\x80\xD0\xB8\"", "\"\xD0\x9F\xD1\x80\xD0\xB8\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    auto v = parse_canonical(c.in);
    ASSERT_TRUE(v.has_value()) << v.error();
    EXPECT_EQ(to_text(*v), c.out);
  }
}

TEST(JsonPassThrough, OutputReadsBackToTheSameForm) {
  const std::string_view input =
      R"({"x":[{"b":"\u0001","a":-0.0}],"w":"\/\"","v":{"2":2,"10":10,"1":1},"v":{"k":123456789012345678901}})";
  auto first = parse_canonical(input);
  ASSERT_TRUE(first.has_value()) << first.error();
  const std::string once = to_text(*first);
  auto second = parse_canonical(once);
  ASSERT_TRUE(second.has_value()) << once;
  EXPECT_EQ(to_text(*second), once);
  EXPECT_EQ(*second, *first);
}

}  // namespace
}  // namespace korvel::json
