/*
 * Resolves request paths against a small table made by hand, so the outcome does not depend on the
 * real page. ResolveAsset covers the whole way from a raw request to an entry: normalising, trying
 * the candidates and falling back to the page. FindAsset covers the exact lookup by key. Where an
 * entry is found, the result is a pointer to it, and null stands for nothing found.
 */
#include "shell/assets/resolve.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace korvel::shell {
namespace {

// Sorted by path, as the packer writes it; the bytes do not matter for resolving.
constexpr std::array<EmbeddedAsset, 9> kTable{{
    {"/100%", "application/octet-stream", {}, 0},
    {"/about.html", "text/html; charset=utf-8", {}, 0},
    {"/art/face-1.svg", "image/svg+xml", {}, 0},
    {"/art/roof.svg", "image/svg+xml", {}, 0},
    {"/assets/rnnoise-lVVwgm0Y.wasm", "application/wasm", {}, 0},
    {"/caf\xEF\xBF\xBD", "application/octet-stream", {}, 0},
    {"/docs/index.html", "text/html; charset=utf-8", {}, 0},
    {"/index.html", "text/html; charset=utf-8", {}, 0},
    {"/\xD0\xBA\xD0\xBE\xD1\x82.svg", "image/svg+xml", {}, 0},
}};

// The request is written as it arrives, escapes included, while served is a table key with its
// leading "/".
struct Case {
  std::string request;
  std::string served;
};

class ResolveAsset : public testing::TestWithParam<Case> {};

// A path is tried as it stands, with ".html" and with "/index.html", before the page is served.
// "/docs/" loses its last "/" and finds "/docs/index.html". "/art/" becomes "art", for which the
// table has none of the three, so it ends at the page.
TEST_P(ResolveAsset, ServesTheFirstCandidateInTheTable) {
  const auto* asset = resolve_asset(kTable, GetParam().request);
  // The table holds "/index.html", so even an unknown path must give an entry.
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(asset->path, GetParam().served);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ResolveAsset,
    testing::Values(
        // The page itself, however it is asked for.
        Case{"/", "/index.html"}, Case{"", "/index.html"}, Case{"/index.html", "/index.html"},
        Case{"/index", "/index.html"}, Case{"/index.html/", "/index.html"},
        // Files by their own path, with escapes, a trailing "/" or a query.
        Case{"/art/face-1.svg", "/art/face-1.svg"}, Case{"/art/face%2D1.svg", "/art/face-1.svg"},
        Case{"/art/roof.svg", "/art/roof.svg"}, Case{"/art/roof.svg/", "/art/roof.svg"},
        Case{"/art/roof.svg?v=3", "/art/roof.svg"},
        Case{"/assets/rnnoise-lVVwgm0Y.wasm", "/assets/rnnoise-lVVwgm0Y.wasm"},
        Case{"/%D0%BA%D0%BE%D1%82.svg", "/\xD0\xBA\xD0\xBE\xD1\x82.svg"},
        Case{"/100%", "/100%"},               // a stray "%" stays
        Case{"/caf%E9", "/caf\xEF\xBF\xBD"},  // invalid UTF-8 becomes U+FFFD
        // ".html" and "/index.html" candidates.
        Case{"/about", "/about.html"}, Case{"/docs", "/docs/index.html"}, Case{"/docs/", "/docs/index.html"},
        // Anything else is a deep link into the page.
        Case{"/chat/0b6f2d2e-8c1f-4a57-9a57-3a5b8d2c9e11", "/index.html"}, Case{"/art/", "/index.html"},
        Case{"/art/roof.svg//", "/index.html"}, Case{"/ART/ROOF.SVG", "/index.html"},
        Case{"/../index.html", "/index.html"}, Case{"/art/../art/roof.svg", "/index.html"},
        Case{"//", "/index.html"}, Case{"/%", "/index.html"}, Case{"/%00", "/index.html"}));

// The fallback page is itself looked up in the table, so without "/index.html" an unknown path
// gives null, and so does "/". A file asked for by its own path is still found.
TEST(ResolveAsset, FindsNothingWhenTheTableHasNoPage) {
  const std::array<EmbeddedAsset, 1> table{{{"/art/roof.svg", "image/svg+xml", {}, 0}}};
  EXPECT_EQ(resolve_asset(table, "/chat"), nullptr);
  EXPECT_EQ(resolve_asset(table, "/"), nullptr);
  EXPECT_EQ(resolve_asset({}, "/"), nullptr);
  EXPECT_NE(resolve_asset(table, "/art/roof.svg"), nullptr);
}

TEST(FindAsset, MatchesWholePathsOnly) {
  // Comparing addresses shows that the entry is the caller's own and not a copy. Index 3 depends
  // on the order of kTable, so a row added before it shifts this number.
  EXPECT_EQ(find_asset(kTable, "/art/roof.svg"), &kTable[3]);
  EXPECT_EQ(find_asset(kTable, "/art/roof"), nullptr);
  EXPECT_EQ(find_asset(kTable, "/art/roof.svg.gz"), nullptr);
  EXPECT_EQ(find_asset(kTable, "art/roof.svg"), nullptr);
  // Sorts between "/index.html" and the last key, whose bytes are above those of ASCII letters, so
  // this miss falls inside the table and not past its end.
  EXPECT_EQ(find_asset(kTable, "/zzz"), nullptr);
  // Sorts before the first key, which makes it the miss at the front of the table.
  EXPECT_EQ(find_asset(kTable, ""), nullptr);
}

}  // namespace
}  // namespace korvel::shell
