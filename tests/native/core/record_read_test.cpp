// The record framework, reading and writing, on small records of its own, apart from the program's records.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/parse.hpp"
#include "core/json/read.hpp"
#include "core/records/parse_record.hpp"

namespace korvel::json {
namespace {

// The enumerators and the names below must keep the same order: "dark" is second in both, and the
// tests expect it to read as Shade::dark.
enum class Shade : std::uint8_t { light, dark };

}  // namespace

// An explicit specialization has to stand in a namespace enclosing its template, so the unnamed
// namespace is closed before it and opened again after it. It must also come before the first use
// that would instantiate EnumNames<Shade>.
template <>
struct EnumNames<Shade> {
  static constexpr std::array<std::string_view, 2> names{"light", "dark"};
};

namespace {

// One field of every presence.
struct Sample {
  std::string name;
  // A missing key and an explicit null both leave this empty in the object form. In the array form
  // its place can't be left out, so ["a",null] is read and ["a"] is refused.
  std::optional<std::int64_t> size;
  // The initializer is the value a record has when the key is absent. It is the second enumerator,
  // so a default that was applied can be told from a value that was merely zeroed.
  Shade shade = Shade::dark;
  friend bool operator==(const Sample&, const Sample&) = default;
};

// One table per policy for undeclared keys, alike in everything else. The order of the fields is
// the order of places in the array form, of keys when written, and of names in the "unknown field"
// message. The length 3 and the text "with 3 elements" have to change along with the list.
template <UnknownKeys Unknown>
const RecordSpec<Sample, 3> kSampleSpec{"struct Sample",
                                        "struct Sample with 3 elements",
                                        Unknown,
                                        {field<&Sample::name>("name"), field<&Sample::size>("size"),
                                         field<&Sample::shade>("shade", Presence::defaulted)}};

// Parses and then reads the record, giving the first failure as text. The "parse: " prefix sets
// malformed JSON apart from a well-formed value that the table refuses.
template <UnknownKeys Unknown>
Expected<Sample, std::string> read_sample(std::string_view text) {
  auto v = parse(text);
  if (!v) return fail("parse: " + v.error());
  Sample out;
  if (auto r = read_record(*v, kSampleSpec<Unknown>, out); !r) return fail(std::move(r).error());
  return out;
}

// As an answer record: undeclared keys skipped.
ReadResult read_into(const Value& v, Sample& out) {
  // The list and the optional of Sample in Kinds are read through this overload, so a nested
  // Sample skips undeclared keys even though the table of Kinds rejects them at its own level.
  return read_record(v, kSampleSpec<UnknownKeys::skip>, out);
}
void write_into(std::string& out, const Sample& sample) {
  write_record(out, kSampleSpec<UnknownKeys::skip>, sample);
}

// A member of every type a field can hold, nested records included, and one with a reader of its own.
struct Kinds {
  bool flag = false;
  std::uint8_t small = 0;
  std::int16_t medium = 0;
  std::int64_t large = 0;
  Uuid id;
  std::optional<Uuid> peer;
  std::vector<std::string> tags;
  std::vector<Sample> samples;
  std::optional<Sample> extra;
  // Starts at 1 rather than 0, so a default Kinds passes read_level when it is read back.
  std::uint8_t level = 1;  // 1 to 3
  friend bool operator==(const Kinds&, const Kinds&) = default;
};

// Reads the number with the ordinary u8 reader first, so a wrong type or a value such as 256 fails
// with the general message, and then narrows the range. A 4 passes the first step and fails the
// second. By then level already holds the 4, so its value means nothing after a failure.
ReadResult read_level(const Value& v, std::uint8_t& level) {
  if (auto r = read_into(v, level); !r) return r;
  if (level < 1 || level > 3) return fail(std::string("level out of range"));
  return {};
}

// level names read_level as its reader but no writer, so it is written as a plain number. The
// fields stand in member order, which the expected JSON in the tests follows, and the count 10
// appears both as the template argument and in the text for short arrays.
const RecordSpec<Kinds, 10> kKindsSpec{
    "struct Kinds",
    "struct Kinds with 10 elements",
    UnknownKeys::reject,
    {field<&Kinds::flag>("flag"), field<&Kinds::small>("small"), field<&Kinds::medium>("medium"),
     field<&Kinds::large>("large"), field<&Kinds::id>("id"), field<&Kinds::peer>("peer"),
     field<&Kinds::tags>("tags"), field<&Kinds::samples>("samples"), field<&Kinds::extra>("extra"),
     field<&Kinds::level, read_level>("level")}};

Expected<Kinds, std::string> read_kinds(std::string_view text) {
  auto v = parse(text);
  if (!v) return fail("parse: " + v.error());
  Kinds out;
  if (auto r = read_record(*v, kKindsSpec, out); !r) return fail(std::move(r).error());
  return out;
}

template <class R, std::size_t N>
std::string written(const RecordSpec<R, N>& spec, const R& record) {
  std::string out;
  write_record(out, spec, record);
  return out;
}

struct RecordCase {
  std::string_view text;
  std::string_view error;  // empty: read
};

void expect_cases(const RecordCase* begin, const RecordCase* end, auto read) {
  for (auto c = begin; c != end; ++c) {
    SCOPED_TRACE(c->text);
    auto r = read(c->text);
    if (c->error.empty()) {
      EXPECT_TRUE(r.has_value()) << r.error();
    } else {
      // ASSERT leaves the function here, so r.error() isn't asked of a result that holds a value.
      // The cases after it are then not run.
      ASSERT_FALSE(r.has_value());
      EXPECT_EQ(r.error(), c->error);
    }
  }
}

TEST(RecordRead, ObjectForm) {
  // Keys may come in any order, and undeclared ones are passed over. A repeated key is refused
  // even when the second value is null, as with size, so the last one doesn't quietly win.
  const RecordCase cases[] = {
      {R"({"name":"a","size":1,"shade":"light"})", ""},
      {R"({"shade":"light","size":null,"name":"a"})", ""},
      {R"({"name":"a"})", ""},
      {R"({"name":"a","extra":[1,{"x":null}]})", ""},
      {R"({"size":1})", "missing field `name`"},
      {R"({})", "missing field `name`"},
      {R"({"name":"a","name":"b"})", "duplicate field `name`"},
      {R"({"name":"a","size":1,"size":null})", "duplicate field `size`"},
      {R"({"name":1})", "invalid type: integer `1`, expected a string"},
      {R"({"name":"a","size":"1"})", "invalid type: string \"1\", expected i64"},
      {R"({"name":"a","shade":"grey"})", "unknown variant `grey`, expected `light` or `dark`"},
      // The first failure in the order the value holds its members ends the reading.
      {R"({"size":true,"name":2})", "invalid type: boolean `true`, expected i64"},
  };
  expect_cases(std::begin(cases), std::end(cases), read_sample<UnknownKeys::skip>);
}

TEST(RecordRead, UnknownKeysRejectedNameTheKeyAndTheDeclaredKeys) {
  // Names are matched by exact case: `Name` is reported as unknown, and that comes before the
  // missing `name` is noticed.
  const RecordCase cases[] = {
      {R"({"name":"a"})", ""},
      {R"({"name":"a","colour":1})", "unknown field `colour`, expected one of `name`, `size`, `shade`"},
      {R"({"Name":"a"})", "unknown field `Name`, expected one of `name`, `size`, `shade`"},
  };
  expect_cases(std::begin(cases), std::end(cases), read_sample<UnknownKeys::reject>);
}

TEST(RecordRead, ArrayForm) {
  // The two length errors differ: too few elements quotes the table's text with its count, too
  // many says "expected fewer elements in array". Skipping undeclared keys doesn't extend to
  // surplus elements, so the fourth one is refused under this policy too.
  const RecordCase cases[] = {
      {R"(["a",1,"light"])", ""},
      {R"(["a",null,"light"])", ""},
      // Only a defaulted field may be left off the end.
      {R"(["a",null])", ""},
      {R"(["a"])", "invalid length 1, expected struct Sample with 3 elements"},
      {R"([])", "invalid length 0, expected struct Sample with 3 elements"},
      {R"(["a",null,"light",4])", "invalid length 4, expected fewer elements in array"},
      {R"([1,null])", "invalid type: integer `1`, expected a string"},
  };
  expect_cases(std::begin(cases), std::end(cases), read_sample<UnknownKeys::skip>);
}

TEST(RecordRead, OtherValuesQuoteTheExpectationName) {
  const RecordCase cases[] = {
      {"null", "invalid type: null, expected struct Sample"},
      {"5", "invalid type: integer `5`, expected struct Sample"},
      {"-2.5", "invalid type: floating point `-2.5`, expected struct Sample"},
      {R"("x")", "invalid type: string \"x\", expected struct Sample"},
      {"false", "invalid type: boolean `false`, expected struct Sample"},
  };
  expect_cases(std::begin(cases), std::end(cases), read_sample<UnknownKeys::skip>);
}

TEST(RecordRead, DefaultsAndAbsentOptionals) {
  auto s = read_sample<UnknownKeys::skip>(R"({"name":"a","size":null})");
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->shade, Shade::dark);
  EXPECT_FALSE(s->size.has_value());
  s = read_sample<UnknownKeys::skip>(R"(["b",-7,{"light":null}])");
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->name, "b");
  EXPECT_EQ(s->size, -7);
  EXPECT_EQ(s->shade, Shade::light);
}

TEST(RecordRead, IntegersMustBeWrittenAsIntegersWithinRange) {
  struct Case {
    std::string_view text;
    std::string_view error;
  };
  // read_integer over the u8 range, as the narrow fields use it.
  const Case cases[] = {
      {"0", ""},
      {"255", ""},
      {"-0", ""},
      {"256", "invalid value: integer `256`, expected u8"},
      {"-1", "invalid value: integer `-1`, expected u8"},
      {"3.0", "invalid type: floating point `3.0`, expected u8"},
      {"3e0", "invalid type: floating point `3e0`, expected u8"},
      {"18446744073709551616", "invalid value: integer `18446744073709551616`, expected u8"},
      {"\"3\"", "invalid type: string \"3\", expected u8"},
      {"null", "invalid type: null, expected u8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto v = parse(c.text);
    ASSERT_TRUE(v.has_value());
    auto n = read_integer(*v, 0, 255, "u8");
    if (c.error.empty()) {
      EXPECT_TRUE(n.has_value()) << n.error();
    } else {
      ASSERT_FALSE(n.has_value());
      EXPECT_EQ(n.error(), c.error);
    }
  }
}

TEST(RecordRead, SignedSixtyFourBitBounds) {
  struct Case {
    std::string_view text;
    bool ok;
  };
  // The accepted pair is 2^63-1 and -2^63, each followed below by its neighbour one step outside.
  // 18446744073709551615 is 2^64-1, which fits an unsigned 64-bit integer but not a signed one.
  const Case cases[] = {
      {"9223372036854775807", true},   {"-9223372036854775808", true},
      {"9223372036854775808", false},  {"-9223372036854775809", false},
      {"18446744073709551615", false}, {"123456789012345678901234567890", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto n = read_as<std::int64_t>(*parse(c.text));
    ASSERT_EQ(n.has_value(), c.ok);
    if (c.ok) {
      EXPECT_EQ(std::to_string(*n), c.text);
    } else {
      EXPECT_EQ(n.error(), "invalid value: integer `" + std::string(c.text) + "`, expected i64");
    }
  }
}

TEST(RecordRead, EnumerationForms) {
  struct Case {
    std::string_view text;
    std::string_view error;
  };
  // Each text without an error denotes dark, which the loop relies on. A map must have exactly one
  // key, and its value must be null; {} and two keys share one message.
  const Case cases[] = {
      {R"("dark")", ""},
      {R"({"dark":null})", ""},
      {R"({"dark":1})", "invalid type: integer `1`, expected unit variant"},
      {R"({"dark":{}})", "invalid type: map, expected unit variant"},
      {R"({})", "invalid value: map, expected map with a single key"},
      {R"({"dark":null,"light":null})", "invalid value: map, expected map with a single key"},
      {R"({"Dark":null})", "unknown variant `Dark`, expected `light` or `dark`"},
      {R"("")", "unknown variant ``, expected `light` or `dark`"},
      {"null", "invalid type: null, expected string or map"},
      {"0", "invalid type: integer `0`, expected string or map"},
      {R"(["dark"])", "invalid type: sequence, expected string or map"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto shade = read_as<Shade>(*parse(c.text));
    if (c.error.empty()) {
      ASSERT_TRUE(shade.has_value()) << shade.error();
      EXPECT_EQ(*shade, Shade::dark);
    } else {
      ASSERT_FALSE(shade.has_value());
      EXPECT_EQ(shade.error(), c.error);
    }
  }
}

TEST(RecordRead, ListsReadEveryElement) {
  auto names = read_as<std::vector<std::string>>(*parse(R"(["a","",""])"));
  ASSERT_TRUE(names.has_value());
  EXPECT_EQ(names->size(), 3u);
  auto bad = read_as<std::vector<std::string>>(*parse(R"(["a",1])"));
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error(), "invalid type: integer `1`, expected a string");
  EXPECT_EQ(read_as<std::vector<std::string>>(*parse("{}")).error(),
            "invalid type: map, expected a sequence");
}

TEST(RecordRead, ExpectedLists) {
  const std::string_view names[] = {"a", "b", "c"};
  // The second argument is how many names from the front to list, so one array serves for all
  // three wordings: a bare name, two joined by "or", and "one of" with commas.
  EXPECT_EQ(expected_list(names, 1), "`a`");
  EXPECT_EQ(expected_list(names, 2), "`a` or `b`");
  EXPECT_EQ(expected_list(names, 3), "one of `a`, `b`, `c`");
}

// Whole answer bodies: the nesting limit counts skipped values too, and only whitespace may follow.
TEST(RecordRead, AnswerBodies) {
  // The outer object counts as one level: 126 arrays inside it make 127 and are read, 127 make 128
  // and are refused.
  const std::string deep_ok = R"({"name":"a","skip":)" + std::string(126, '[') + std::string(126, ']') + "}";
  const std::string deep_bad = R"({"name":"a","skip":)" + std::string(127, '[') + std::string(127, ']') + "}";
  const std::string cases_ok[] = {
      R"( {"name":"a"} )",
      "\n\t{\"name\":\"a\"}\r\n",
      deep_ok,
      R"({"name":"a","skip":{"x":[{"y":[null,true,1e5,"\u00e9"]}]}})",
  };
  // Some broken parts sit under the undeclared key "skip", and skipping a value doesn't excuse it
  // from being valid JSON: a trailing comma, an unknown escape and a leading zero each fail the
  // whole body.
  const std::string cases_bad[] = {
      R"({"name":"a"} x)",
      R"({"name":"a"}{"name":"b"})",
      R"({"name":"a"} {})",
      deep_bad,
      R"({"name":"a","skip":[1,})",
      R"({"name":"a","skip":"\x"})",
      R"({"name":"a","skip":01})",
      "",
      "  ",
  };
  for (const auto& body : cases_ok) {
    SCOPED_TRACE(body.substr(0, 60));
    EXPECT_TRUE(parse_record<Sample>(body).has_value());
  }
  for (const auto& body : cases_bad) {
    SCOPED_TRACE(body.substr(0, 60));
    EXPECT_FALSE(parse_record<Sample>(body).has_value());
  }
}

TEST(RecordWrite, EveryFieldTypeReadsBackAsWritten) {
  // Upper case here and no hyphens in peer, while the expected JSON has both in lower case with
  // hyphens: a Uuid doesn't keep the spelling it was parsed from.
  const Uuid id = *Uuid::parse("67E55044-10B1-426F-9247-BB680E5FE0C8");
  const Uuid peer = *Uuid::parse("00112233445566778899aabbccddeeff");
  struct Case {
    Kinds kinds;
    std::string_view json;
  };
  // The initializers are positional and must follow the member order of Kinds. The second case
  // holds the lowest medium and large with the highest small, the third the highest medium and
  // large.
  const Case cases[] = {
      {Kinds{}, R"({"flag":false,"small":0,"medium":0,"large":0,"id":"00000000-0000-0000-0000-000000000000",)"
                R"("peer":null,"tags":[],"samples":[],"extra":null,"level":1})"},
      {Kinds{true,
             255,
             -32768,
             std::numeric_limits<std::int64_t>::min(),
             id,
             peer,
             {"a", "", "\"q\"\n"},
             {Sample{"s", 7, Shade::light}, Sample{"t", std::nullopt, Shade::dark}},
             Sample{"x", -1, Shade::dark},
             3},
       R"({"flag":true,"small":255,"medium":-32768,"large":-9223372036854775808,)"
       R"("id":"67e55044-10b1-426f-9247-bb680e5fe0c8","peer":"00112233-4455-6677-8899-aabbccddeeff",)"
       R"("tags":["a","","\"q\"\n"],"samples":[{"name":"s","size":7,"shade":"light"},)"
       R"({"name":"t","size":null,"shade":"dark"}],"extra":{"name":"x","size":-1,"shade":"dark"},"level":3})"},
      {Kinds{false,
             1,
             32767,
             std::numeric_limits<std::int64_t>::max(),
             peer,
             std::nullopt,
             {},
             {},
             std::nullopt,
             2},
       R"({"flag":false,"small":1,"medium":32767,"large":9223372036854775807,)"
       R"("id":"00112233-4455-6677-8899-aabbccddeeff","peer":null,"tags":[],"samples":[],"extra":null,"level":2})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(written(kKindsSpec, c.kinds), c.json);
    auto back = read_kinds(c.json);
    ASSERT_TRUE(back.has_value()) << back.error();
    EXPECT_TRUE(*back == c.kinds);
  }
}

TEST(RecordWrite, TheOwnReaderStillDecidesWhatIsRead) {
  // 4 fits a u8 and the rest is a default Kinds, so read_level alone can refuse this body.
  const std::string_view body =
      R"({"flag":false,"small":0,"medium":0,"large":0,"id":"00000000-0000-0000-0000-000000000000",)"
      R"("peer":null,"tags":[],"samples":[],"extra":null,"level":4})";
  EXPECT_EQ(read_kinds(body).error(), "level out of range");
}

// Whatever form and order a record was read in, it is written in the table's order with every key.
TEST(RecordWrite, TableOrderWithEveryKeyWhateverTheFormRead) {
  struct Case {
    std::string_view read;
    std::string_view written;
  };
  // The written text is built from the record, not from the text read: an absent size becomes
  // null, an absent shade becomes dark, and the undeclared extra is gone.
  const Case cases[] = {
      {R"({"shade":"light","size":2,"name":"a"})", R"({"name":"a","size":2,"shade":"light"})"},
      {R"({"name":"a"})", R"({"name":"a","size":null,"shade":"dark"})"},
      {R"({"size":null,"name":"","extra":1})", R"({"name":"","size":null,"shade":"dark"})"},
      {R"(["b",5])", R"({"name":"b","size":5,"shade":"dark"})"},
      {R"(["b",null,{"light":null}])", R"({"name":"b","size":null,"shade":"light"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.read);
    auto sample = read_sample<UnknownKeys::skip>(c.read);
    ASSERT_TRUE(sample.has_value()) << sample.error();
    EXPECT_EQ(written(kSampleSpec<UnknownKeys::skip>, *sample), c.written);
  }
}

}  // namespace
}  // namespace korvel::json
