// The fast reader held to the reader it replaced, input by input: the same values, the same canonical text
// from both paths (a `Value` written, and the text written straight from the source), the same refusals with
// the same messages.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/canonical.hpp"
#include "core/json/parse.hpp"
#include "core/json/write.hpp"
#include "json_reference_reader.hpp"

namespace korvel::json {
namespace {

using reference::reference_parse;

std::string nested(std::size_t depth, std::string_view open, std::string_view inner, std::string_view close) {
  std::string s;
  for (std::size_t i = 0; i < depth; ++i)
    s += open;
  s += inner;
  for (std::size_t i = 0; i < depth; ++i)
    s += close;
  return s;
}

// Every path of the fast reader gives what the reference gives for `text`; returns whether it was read.
bool expect_agreement(std::string_view text) {
  SCOPED_TRACE(::testing::PrintToString(std::string(text.substr(0, 200))));
  const auto ref = reference_parse(text, false);
  const auto ref_canonical = reference_parse(text, true);
  const auto got = parse(text);
  const auto got_canonical = parse_canonical(text);
  const auto got_text = canonical_text(text);
  EXPECT_EQ(got.has_value(), ref.has_value()) << (ref ? got.error() : ref.error());
  EXPECT_EQ(got_canonical.has_value(), ref.has_value());
  EXPECT_EQ(got_text.has_value(), ref.has_value());
  if (::testing::Test::HasFailure()) return false;
  if (ref) {
    EXPECT_EQ(*got, *ref);
    EXPECT_EQ(*got_canonical, *ref_canonical);
    EXPECT_EQ(*got_text, to_text(*ref_canonical));
    Value ordered = *got;  // the page's own requests are put in order after reading
    canonicalize(ordered);
    EXPECT_EQ(ordered, *ref_canonical);
    return true;
  }
  EXPECT_EQ(got.error(), ref.error());
  EXPECT_EQ(got_canonical.error(), ref.error());
  EXPECT_EQ(got_text.error(), ref.error());
  return false;
}

TEST(JsonCanonicalText, WritesTheCanonicalForm) {
  struct Case {
    std::string_view text;
    std::string_view canonical;
  };
  const Case cases[] = {
      // Keys in byte order, the last of equal keys kept, whitespace gone.
      {R"({"b":1,"a":2,"b":3})", R"({"a":2,"b":3})"},
      {" {\n \"z\" : [ 1 , -0.0e+5 ] ,\t\"a\" : { \"y\":null, \"x\":true } }\r\n",
       R"({"a":{"x":true,"y":null},"z":[1,-0.0e+5]})"},
      // A duplicate's whole value goes, nested objects included; the kept one is sorted too.
      {R"({"k":{"b":1,"a":2},"k":{"d":[{"z":0,"y":1}],"c":2}})", R"({"k":{"c":2,"d":[{"y":1,"z":0}]}})"},
      {R"({"b":{},"a":[],"c":[{}]})", R"({"a":[],"b":{},"c":[{}]})"},
      // Keys compare as decoded bytes, not as written: "\u0001" sorts first although it is written with a
      // backslash, and "\u0041" is "A".
      {R"({"é":4,"\\":3,"A":2,"\u0001":1})", R"({"\u0001":1,"A":2,"\\":3,"é":4})"},
      {R"({"\u0041":1,"A":2})", R"({"A":2})"},
      {R"({"a\u0000b":1,"a":2})", R"({"a":2,"a\u0000b":1})"},
      // Strings: escapes decoded, then only the quote, the backslash and controls escaped again.
      {R"("\u00e9\/\ud83d\ude00\u001f\u0008\u007f\"")", "\"\xC3\xA9/\xF0\x9F\x98\x80\\u001f\\b\x7F\\\"\""},
      // Numbers as their source text, whatever their value.
      {"[-0,-0.0e+5,1E+2,1e-400,18446744073709551616,-9223372036854775809,0.1000]",
       "[-0,-0.0e+5,1E+2,1e-400,18446744073709551616,-9223372036854775809,0.1000]"},
      {"1.7976931348623157e308", "1.7976931348623157e308"},
      {"\"\"", "\"\""},
      {" null ", "null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto text = canonical_text(c.text);
    ASSERT_TRUE(text.has_value()) << text.error();
    EXPECT_EQ(*text, c.canonical);
    expect_agreement(c.text);
  }
}

TEST(JsonCanonicalText, AgreesWithTheReferenceOnTrickyInputs) {
  struct Case {
    std::string text;
    bool ok;
  };
  const std::string digits309 = "1" + std::string(308, '0');
  const std::string digits310 = "1" + std::string(309, '0');
  const Case cases[] = {
      {nested(127, "[", "", "]"), true},
      {nested(128, "[", "", "]"), false},
      {nested(127, "{\"a\":", "0", "}"), true},
      {nested(128, "{\"a\":", "0", "}"), false},
      {nested(126, "{\"b\":1,\"a\":", "[]", "}"), true},
      {nested(64, "[{\"a\":", "{}", "}]"), false},
      {std::string(100000, '['), false},
      // Numbers too large for a double are refused, too small ones are not.
      {"1e400", false},
      {"-1e400", false},
      {"[1.8e308]", false},
      {"1e308", true},
      {"-1.7976931348623157e308", true},
      {"1.7976931348623159e308", false},
      {digits309, true},
      {digits310, false},
      {"0." + std::string(400, '0') + "1e400", true},
      {"0.0e99999999999999999999", true},
      {"1e-99999999999999999999", true},
      {"1e99999999999999999999", false},
      {"-", false},
      {"-01", false},
      {"1.e5", false},
      {"1e", false},
      {"1e+", false},
      {"[.5]", false},
      // Strings.
      {R"(["\ud800\udc00","\udbff\udfff"])", true},
      {R"("\ud800")", false},
      {R"("\udc00\ud800")", false},
      {R"("\ud800\u0041")", false},
      {R"("\ud800\")", false},
      {R"("\u12")", false},
      {R"("\x")", false},
      {"\"\xF4\x8F\xBF\xBF\xEE\x80\x80\xE0\xA0\x80\"", true},
      {"\"\xE0\x9F\xBF\"", false},
      {"\"\xED\xBF\xBF\"", false},
      {"\"\xF0\x8F\xBF\xBF\"", false},
      {"\"\xC1\xBF\"", false},
      {"\"ab\xC3\"", false},
      {"{\"\xFE\":1}", false},
      {"\"a\tb\"", false},
      {"\"abc", false},
      {"\"abcdefghijklmnopqrstuvwxyz\\", false},
      // What may stand around one value.
      {"\xEF\xBB\xBF[]", false},
      {std::string("{\"a\":\"\0\"}", 9), false},
      {"[1] x", false},
      {"[1][2]", false},
      {"{} \n", true},
      {"\v[]", false},
      // Cut short after every kind of token.
      {"{\"k\"", false},
      {"{\"k\":", false},
      {"{\"k\":1", false},
      {"{\"k\":1,", false},
      {"[1,", false},
      {"[tru", false},
      {"", false},
      {"{\"k\" 1}", false},
      {"{1:2}", false},
      {"[1 2]", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    EXPECT_EQ(expect_agreement(c.text), c.ok);
  }
}

// Random documents with the features the rules care about, and damaged copies of them.
class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  std::string document() {
    std::string out;
    value(out, 0);
    return out;
  }

  std::string damaged(const std::string& text) {
    static constexpr std::string_view kBytes[] = {
        "\"", "\\", "{", "}", "[", "]",    ",",    ":",    " ",
        "0",  "-",  "e", ".", "u", "\x80", "\xC3", "\xED", "\xFF",
    };
    std::string out = text;
    const std::size_t at = pick(out.size() + 1);
    switch (pick(4)) {
      case 0:
        out.resize(at);
        break;
      case 1:
        if (at < out.size()) out.erase(at, 1);
        break;
      case 2:
        out.insert(at, kBytes[pick(std::size(kBytes))]);
        break;
      default:
        if (at < out.size()) out[at] = kBytes[pick(std::size(kBytes))][0];
        break;
    }
    return out;
  }

 private:
  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }

  void space(std::string& out) {
    static constexpr std::string_view kSpace[] = {"", "", "", " ", "\n", "\t ", "\r\n"};
    out += kSpace[pick(std::size(kSpace))];
  }

  void value(std::string& out, int depth) {
    space(out);
    switch (pick(depth > 5 ? 4 : 6)) {
      case 0:
        out += pick(3) == 0 ? "null" : pick(2) ? "true" : "false";
        break;
      case 1:
        number(out);
        break;
      case 2:
      case 3:
        string(out);
        break;
      case 4: {
        out += '[';
        const std::size_t n = pick(5);
        for (std::size_t i = 0; i < n; ++i) {
          if (i) out += ',';
          value(out, depth + 1);
        }
        space(out);
        out += ']';
        break;
      }
      default: {
        out += '{';
        // Now and then an object too large for the small objects' sort.
        const std::size_t n = pick(8) == 0 ? 17 + pick(8) : pick(6);
        for (std::size_t i = 0; i < n; ++i) {
          if (i) out += ',';
          space(out);
          key(out);
          space(out);
          out += ':';
          value(out, depth + 1);
        }
        space(out);
        out += '}';
        break;
      }
    }
    space(out);
  }

  // Few distinct keys, so that duplicates and unsorted objects are common; some spelled with escapes.
  void key(std::string& out) {
    static constexpr std::string_view kKeys[] = {
        R"("a")",       R"("b")",  R"("id")",      R"("\u0061")", R"("a\u0000")", R"("\u00e9")",
        "\"\xC3\xA9\"", R"("A")",  R"("\\")",      R"("")",       R"("\t")",      R"("\ud83d\ude00")",
        R"("ab")",      R"("aa")", R"("created")", R"("\/")",
    };
    out += kKeys[pick(std::size(kKeys))];
  }

  void number(std::string& out) {
    static constexpr std::string_view kNumbers[] = {
        "0",
        "-0",
        "7",
        "-12",
        "1.5",
        "-0.0e+5",
        "1e400",
        "-1e400",
        "1e-400",
        "2E+10",
        "0.10",
        "1.8e308",
        "1e308",
        "9223372036854775808",
        "-9223372036854775809",
        "18446744073709551616",
        "123456789012345678901234567890",
    };
    out += kNumbers[pick(std::size(kNumbers))];
  }

  void string(std::string& out) {
    static constexpr std::string_view kPieces[] = {
        "plain",
        " ",
        "\xD0\x9F\xD1\x80\xD0\xB8",
        "\xF0\x9F\x98\x80",
        R"(\")",
        R"(\\)",
        R"(\/)",
        R"(\n)",
        R"(\u0000)",
        R"(\u001f)",
        R"(\u00E9)",
        R"(\ud83d\ude00)",
        "\x7F",
        R"(\b)",
        "0123456789abcdef",
    };
    out += '"';
    const std::size_t n = pick(5);
    for (std::size_t i = 0; i < n; ++i)
      out += kPieces[pick(std::size(kPieces))];
    out += '"';
  }

  std::mt19937 rng_;
};

TEST(JsonCanonicalText, AgreesWithTheReferenceOnGeneratedInputs) {
  Generator gen(20240611);
  std::size_t read = 0;
  std::size_t refused = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string doc = gen.document();
    (expect_agreement(doc) ? read : refused) += 1;
    for (int d = 0; d < 6; ++d)
      (expect_agreement(gen.damaged(doc)) ? read : refused) += 1;
    if (HasFailure()) return;
  }
  // Both outcomes must have been exercised for the comparison to mean anything.
  EXPECT_GT(read, 1000u);
  EXPECT_GT(refused, 1000u);
}

}  // namespace
}  // namespace korvel::json
