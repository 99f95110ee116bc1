/*
 * Checks the text steps between a raw request target and a table key: repairing bad UTF-8,
 * decoding percent escapes, and cutting the path down to its key. Each step has its own
 * parameterised suite, and all of them share Case, a pair of input and expected output. Decoding
 * also repairs its result, so the replacement rules of the first suite show up again in the
 * second.
 */
#include "shell/assets/request_path.hpp"

#include <gtest/gtest.h>

#include <string>

namespace korvel::shell {
namespace {

// The three UTF-8 bytes of U+FFFD, the replacement character.
const std::string kFffd = "\xEF\xBF\xBD";

struct Case {
  std::string input;
  std::string expected;
};

class ReplaceInvalidUtf8 : public testing::TestWithParam<Case> {};

// Bytes that begin a valid sequence and are then cut short count as one fault: E2 82 gives one
// replacement. A byte that cannot continue what came before starts a new fault: after ED, A0 is
// not allowed, so ED A0 80 gives three. The count matters, because a different one would yield
// another table key.
TEST_P(ReplaceInvalidUtf8, KeepsValidTextAndReplacesEachMaximalBadSubsequence) {
  EXPECT_EQ(replace_invalid_utf8(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, ReplaceInvalidUtf8,
    testing::Values(Case{"face-1.svg", "face-1.svg"},
                    Case{"\xD0\xBA\xD0\xBE\xD1\x82", "\xD0\xBA\xD0\xBE\xD1\x82"},  // "кот"
                    Case{"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},                  // U+1F600
                    Case{"\xEF\xBF\xBD", "\xEF\xBF\xBD"},                          // U+FFFD itself
                    Case{"caf\xE9", "caf" + kFffd},                                // Latin-1 é
                    Case{"\xC3(", kFffd + "("},   // lead, then no continuation
                    Case{"\xE2\x82", kFffd},      // cut short: one replacement
                    Case{"\xF0\x9F\x98", kFffd},  // cut short: one replacement
                    Case{"\xF0\x9F\x98x", kFffd + "x"}, Case{"\xC0\xAF", kFffd + kFffd},  // overlong "/"
                    Case{"\xE0\x80\xAF", kFffd + kFffd + kFffd},                          // overlong, 3 bytes
                    Case{"\xED\xA0\x80", kFffd + kFffd + kFffd},                          // surrogate U+D800
                    Case{"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},              // above U+10FFFF
                    Case{"\x80\xBF", kFffd + kFffd},  // lone continuations
                    Case{"\xFF\xFE", kFffd + kFffd}, Case{std::string("a\0b", 3), std::string("a\0b", 3)}));

class PercentDecode : public testing::TestWithParam<Case> {};

// An escape needs two hex digits after the "%", in either case; otherwise the "%" stays as text.
// In "%%41" the first "%" is followed by "%4", so it stays, and the second one decodes to "A".
// UTF-8 is repaired after decoding, which is why "%E9t%E9" turns into two replacements around the
// "t". A "+" is not a space here, and ".." is left as it is.
TEST_P(PercentDecode, DecodesEscapesAndKeepsStrayPercentSigns) {
  EXPECT_EQ(percent_decode_lossy(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Escapes, PercentDecode,
                         testing::Values(Case{"/art/face%2D1.svg", "/art/face-1.svg"},
                                         Case{"/art/face%2d1.svg", "/art/face-1.svg"},
                                         Case{"%D0%BA%D0%BE%D1%82", "\xD0\xBA\xD0\xBE\xD1\x82"},
                                         Case{"100%", "100%"}, Case{"100%2", "100%2"}, Case{"%zz1", "%zz1"},
                                         Case{"%%41", "%A"}, Case{"%2541", "%41"},  // decoded once only
                                         Case{"%E9t%E9", kFffd + "t" + kFffd},
                                         Case{"%2F..%2Fsecret", "/../secret"},
                                         Case{"%00", std::string(1, '\0')}, Case{"a+b", "a+b"}));

class NormalizeRequestPath : public testing::TestWithParam<Case> {};

// The query or fragment is cut off before decoding, so the "?" that comes from "%3F" in "/a%3Fb"
// stays part of the name. It is also cut before the test for an empty path: "/?x=1" becomes "/",
// then nothing, and so index.html.
TEST_P(NormalizeRequestPath, GivesTheTableKeyWithoutItsLeadingSlash) {
  EXPECT_EQ(normalize_request_path(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, NormalizeRequestPath,
    testing::Values(Case{"", "index.html"}, Case{"/", "index.html"}, Case{"/index.html", "index.html"},
                    Case{"/art/roof.svg", "art/roof.svg"},
                    Case{"/art/roof.svg/", "art/roof.svg"},    // one trailing "/" dropped
                    Case{"/art/roof.svg//", "art/roof.svg/"},  // only one
                    Case{"//", ""},                            // "/" left after the trailing one: not empty
                    Case{"//x", "/x"},                         // only one leading "/" dropped
                    Case{"art/roof.svg", "art/roof.svg"},
                    Case{"/art%2F", "art/"},  // the trailing "/" is dropped before decoding
                    Case{"/art/roof.svg?v=2", "art/roof.svg"}, Case{"/chat#m-12", "chat"},
                    Case{"/?x=1", "index.html"}, Case{"/a%3Fb", "a?b"}));

}  // namespace
}  // namespace korvel::shell
