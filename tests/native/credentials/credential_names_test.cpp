// The marker's file name and the keyring target, and the UTF-8 check that guards what comes back from the
// keyring.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/base/text.hpp"
#include "core/credentials/credential_names.hpp"

namespace korvel {
namespace {

using namespace std::string_literals;

TEST(RememberMarkerPath, FlattensTheOriginIntoOneFileNameInTheDataDirectory) {
  const struct {
    std::string_view origin;
    std::string_view name;
  } cases[] = {
      {"https://chat.example", "remember-https___chat.example"},
      {"https://chat.example:8443", "remember-https___chat.example_8443"},
      {"http://[::1]:8080", "remember-http___[__1]_8080"},
      {"https://a/b/../c", "remember-https___a_b_.._c"},
  };
  const std::filesystem::path dir = "/var/lib/korvel data";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.origin);
    const auto path = remember_marker_path(dir, c.origin);
    EXPECT_EQ(path.filename().string(), c.name);
    EXPECT_EQ(path.parent_path(), dir);
  }
}

TEST(CredentialTarget, IsTheIdentifierThenTheOrigin) {
  EXPECT_EQ(credential_target("app.korvelzari.client", "https://chat.example"),
            "app.korvelzari.client/https://chat.example");
}

TEST(Utf8, AcceptsWellFormedText) {
  const std::string valid[] = {
      ""s,
      "token-ABC_123"s,
      "\0"s,
      "\xC3\xA9"s,
      "\xE2\x82\xAC"s,
      "\xF0\x9D\x84\x9E"s,
      "\xC2\x80"s,
      "\xED\x9F\xBF"s /* U+D7FF */,
      "\xEE\x80\x80"s /* U+E000 */,
      "\xF4\x8F\xBF\xBF"s /* U+10FFFF */,
  };
  for (const auto& text : valid) {
    SCOPED_TRACE(::testing::PrintToString(text));
    EXPECT_TRUE(is_valid_utf8(text));
  }
}

TEST(Utf8, RefusesMalformedText) {
  const std::string invalid[] = {
      "\x80"s,  // continuation without lead
      "\xC0\xAF"s,
      "\xC1\xBF"s,  // overlong two-byte forms
      "\xE0\x80\xAF"s,
      "\xF0\x80\x80\xAF"s,  // overlong three- and four-byte forms
      "\xED\xA0\x80"s,
      "\xED\xBF\xBF"s,  // surrogates
      "\xF4\x90\x80\x80"s,
      "\xF5\x80\x80\x80"s,  // above U+10FFFF
      "\xFE"s,
      "\xFF"s,  // never valid
      "\xE2\x82"s,
      "ok\xF0\x9D\x84"s,  // cut off at the end
      "\xC3\x28"s,
      "\xE2\x28\xA1"s,  // bad continuation
  };
  for (const auto& text : invalid) {
    SCOPED_TRACE(::testing::PrintToString(text));
    EXPECT_FALSE(is_valid_utf8(text));
  }
}

// Quoted outside input keeps its whole characters and turns every piece of a broken one into one U+FFFD.
TEST(Utf8, QuotesWholeCharactersOnly) {
  const std::string r = "\xEF\xBF\xBD";
  const struct {
    std::string bytes;
    std::string quoted;
  } cases[] = {
      {"ok \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"s, "ok \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"s},
      {"\0"s, "\0"s},
      {"'\xC3"s, "'" + r},           // cut after the lead byte
      {"'\xE2\x82"s, "'" + r},       // cut one byte short, one replacement
      {"\xF0\x9F\x98'"s, r + "'"},   // cut in the middle of the text
      {"\xC3\x28"s, r + "("},        // the byte that does not continue stays itself
      {"\x80\x80"s, r + r},          // stray continuations
      {"\xED\xA0\x80"s, r + r + r},  // a surrogate's second byte is already out of range
      {"\xFF\xC3\xA9"s, r + "\xC3\xA9"s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    const std::string quoted = whole_characters(c.bytes);
    EXPECT_EQ(quoted, c.quoted);
    EXPECT_TRUE(is_valid_utf8(quoted));
  }
}

}  // namespace
}  // namespace korvel
