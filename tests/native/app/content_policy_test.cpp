/*
 * Pins the content policies of the application's page as whole strings, so a changed source, order
 * or separator fails. Nonces and a media host are the values put into a policy from outside; the
 * tests show where each lands and which texts are refused before they can become part of it. The
 * random nonces are fed back through the same check that refuses the bad ones.
 */
#include "app/config/content_policy.hpp"

#include <gtest/gtest.h>

#include <set>

#include "app/config/build_settings.hpp"
#include "app/config/csp_nonce.hpp"

namespace korvel::app {
namespace {

// Has to be a string literal, since the tests join it to its neighbours at compile time.
#define CHAT_HOST KORVEL_BUILD_CHAT_HOST

TEST(ContentPolicy, ProductionIsExactlyTheTable) {
  EXPECT_EQ(production_policy(),
            "default-src 'self'; "
            "script-src 'self' 'wasm-unsafe-eval'; "
            "connect-src 'self' ipc: http://ipc.localhost https://" CHAT_HOST " wss://" CHAT_HOST
            "; "
            "img-src 'self' data: blob:; "
            "media-src 'self' blob:; "
            "style-src 'self'; "
            "object-src 'none'; "
            "frame-src 'none'; "
            "base-uri 'none'; "
            "form-action 'none'");
}

TEST(ContentPolicy, DevelopmentPutsConnectSecondAndAllowsInline) {
  EXPECT_EQ(development_policy(),
            "default-src 'self'; "
            "connect-src 'self' ipc: http://ipc.localhost https://" CHAT_HOST " wss://" CHAT_HOST
            " ws://localhost:1420; "
            "script-src 'self' 'wasm-unsafe-eval' 'unsafe-inline'; "
            "img-src 'self' data: blob:; "
            "media-src 'self' blob:; "
            "style-src 'self' 'unsafe-inline'; "
            "object-src 'none'; "
            "frame-src 'none'; "
            "base-uri 'none'; "
            "form-action 'none'");
  // Browsers ignore 'unsafe-inline' in a directive that also has a nonce, so a nonce here would
  // switch off the inline code that this policy allows.
  EXPECT_EQ(development_policy().find("nonce"), std::string::npos);
}

TEST(ContentPolicy, NoncesGoToScriptAndStyleOnly) {
  auto policy = production_policy_with_nonces("c2NyaXB0", "c3R5bGU=");
  ASSERT_TRUE(policy) << policy.error();
  EXPECT_EQ(*policy,
            "default-src 'self'; "
            "script-src 'self' 'wasm-unsafe-eval' 'nonce-c2NyaXB0'; "
            "connect-src 'self' ipc: http://ipc.localhost https://" CHAT_HOST " wss://" CHAT_HOST
            "; "
            "img-src 'self' data: blob:; "
            "media-src 'self' blob:; "
            "style-src 'self' 'nonce-c3R5bGU='; "
            "object-src 'none'; "
            "frame-src 'none'; "
            "base-uri 'none'; "
            "form-action 'none'");
}

// A nonce is pasted into the header; one that could close its quote or its directive must never get there.
TEST(ContentPolicy, NonceMustBeBase64) {
  struct Case {
    std::string_view nonce;
    bool ok;
  };
  // Accepted are letters, digits and + / - _, then up to two = signs at the very end. Something
  // must stand before the padding, so === is refused, as is abc=== with one sign too many. The
  // length need not be a multiple of four: x= passes.
  const Case cases[] = {
      {"abcXYZ019", true}, {"a+b/c==", true},    {"url-safe_", true}, {"x=", true},
      {"", false},         {"===", false},       {"abc===", false},   {"a'b", false},
      {"ab;c", false},     {"a b", false},       {"ab=c", false},     {"'unsafe-inline'", false},
      {"é", false},        {"nonce\r\n", false},
  };
  // Each text is tried in both places beside a good one, so neither check can stand in for the
  // other.
  for (const Case& c : cases) {
    EXPECT_EQ(production_policy_with_nonces(c.nonce, "c3R5bGU=").has_value(), c.ok) << "script " << c.nonce;
    EXPECT_EQ(production_policy_with_nonces("c2NyaXB0", c.nonce).has_value(), c.ok) << "style " << c.nonce;
  }
  EXPECT_EQ(production_policy_with_nonces("a'b", "x").error(), "the script nonce is not Base64 text");
  EXPECT_EQ(production_policy_with_nonces("x", "a'b").error(), "the style nonce is not Base64 text");
}

// A test build's media server is one more connect source over https and wss, on its own port only.
TEST(ContentPolicy, AMediaHostJoinsConnectOnly) {
  auto policy = production_policy_with_media_host("c2NyaXB0", "c3R5bGU=", "127.0.0.1:40123");
  ASSERT_TRUE(policy) << policy.error();
  auto plain = production_policy_with_nonces("c2NyaXB0", "c3R5bGU=");
  const std::string connect = "wss://" CHAT_HOST;
  std::string expected = *plain;
  // Puts the two sources right behind the last connect source of the plain policy and leaves the
  // rest alone, so a media host showing up in another directive fails.
  expected.insert(expected.find(connect) + connect.size(), " https://127.0.0.1:40123 wss://127.0.0.1:40123");
  EXPECT_EQ(*policy, expected);

  // A missing host or port, a wildcard, a path, a capital, a port that is no number or is over
  // 65535, and a space or semicolon that would start another source or directive.
  const char* refused[] = {"127.0.0.1",
                           "127.0.0.1:",
                           ":40123",
                           "127.0.0.1:4x",
                           "127.0.0.1:123456",
                           "*:40123",
                           "127.0.0.1:1 'unsafe-eval'",
                           "a;b:1",
                           "host/path:1",
                           "Host:1",
                           "127.0.0.1:1:2"};
  for (const char* host : refused)
    EXPECT_FALSE(production_policy_with_media_host("c2NyaXB0", "c3R5bGU=", host)) << host;
  EXPECT_FALSE(production_policy_with_media_host("a'b", "c3R5bGU=", "127.0.0.1:1"))
      << "the nonces still count";
}

TEST(ContentPolicy, RandomNoncesAreFreshAndUsable) {
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) {
    std::string nonce = random_csp_nonce();
    // 24 characters are six whole Base64 groups of four. The set drops repeats, so 64 entries
    // after 64 draws mean that no two were equal.
    EXPECT_EQ(nonce.size(), 24u);
    EXPECT_TRUE(production_policy_with_nonces(nonce, nonce)) << nonce;
    seen.insert(nonce);
  }
  EXPECT_EQ(seen.size(), 64u);
}

}  // namespace
}  // namespace korvel::app
