#pragma once
// The strict JSON reader shared by the value builder and the canonical writer: one pass over the bytes that
// checks everything and hands each token to a handler, so that neither of them needs a tree it does not keep.
//
// A handler provides:
//   void null(); void boolean(bool); void number(std::string_view text, bool integral);
//   void string(std::string_view decoded, bool escaped); void key(std::string_view decoded, bool escaped);
//   void start_object(); void end_object(); void start_array(); void end_array();
// `escaped` is false when the text held no escape, in which case `decoded` is the source bytes between the
// quotes; otherwise it points into a buffer that the next string reuses.

#include <charconv>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "core/json/parse.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvel::json::detail {

class Scanner {
 public:
  explicit Scanner(std::string_view text) : begin_(text.data()), p_(text.data()), end_(p_ + text.size()) {}

  // Reads the whole text; false with `error()` set on the first fault.
  template <class H>
  bool run(H& h) {
    if (end_ - begin_ >= 3 && std::memcmp(begin_, "\xEF\xBB\xBF", 3) == 0)
      return fail_text("unexpected byte-order mark");
    // A NUL is valid nowhere in a JSON text (inside a string it must be escaped); refusing it first keeps
    // the messages of older readers, which stopped at one.
    if (const void* nul = std::memchr(begin_, 0, static_cast<std::size_t>(end_ - begin_))) {
      return fail_text("unexpected NUL byte at position " +
                       std::to_string(static_cast<const char*>(nul) - begin_ + 1));
    }
    if (!value(h, 0)) return false;
    skip_space();
    if (p_ != end_) return fail("trailing characters after the value");
    return true;
  }

  const std::string& error() const { return error_; }

 private:
  static bool is_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
  static bool is_digit(char c) { return c >= '0' && c <= '9'; }

  void skip_space() {
    while (p_ != end_ && is_space(*p_))
      ++p_;
  }

  bool fail_text(std::string text) {
    error_ = std::move(text);
    return false;
  }
  bool fail(std::string_view what) {
    std::string text = "syntax error at byte " + std::to_string(p_ - begin_ + 1) + ": ";
    text += what;
    if (p_ == end_) text += " (end of input)";
    return fail_text(std::move(text));
  }

  template <class H>
  bool value(H& h, std::size_t depth) {
    skip_space();
    if (p_ == end_) return fail("a value expected");
    switch (*p_) {
      case '{':
        return object(h, depth + 1);
      case '[':
        return array(h, depth + 1);
      case '"': {
        std::string_view s;
        bool escaped = false;
        if (!string(s, escaped)) return false;
        h.string(s, escaped);
        return true;
      }
      case 't':
        if (!literal("true")) return false;
        h.boolean(true);
        return true;
      case 'f':
        if (!literal("false")) return false;
        h.boolean(false);
        return true;
      case 'n':
        if (!literal("null")) return false;
        h.null();
        return true;
      default:
        if (*p_ == '-' || is_digit(*p_)) return number(h);
        return fail("a value expected");
    }
  }

  bool literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0)
      return fail("invalid literal");
    p_ += word.size();
    return true;
  }

  bool check_depth(std::size_t depth) {
    if (depth > kMaxDepth) return fail_text("recursion limit exceeded: more than 127 nested levels");
    return true;
  }

  template <class H>
  bool object(H& h, std::size_t depth) {
    if (!check_depth(depth)) return false;
    ++p_;
    h.start_object();
    skip_space();
    if (p_ != end_ && *p_ == '}') {
      ++p_;
      h.end_object();
      return true;
    }
    for (;;) {
      skip_space();
      if (p_ == end_ || *p_ != '"') return fail("an object key expected");
      std::string_view k;
      bool escaped = false;
      if (!string(k, escaped)) return false;
      h.key(k, escaped);
      skip_space();
      if (p_ == end_ || *p_ != ':') return fail("':' expected after an object key");
      ++p_;
      if (!value(h, depth)) return false;
      skip_space();
      if (p_ == end_) return fail("',' or '}' expected");
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ != '}') return fail("',' or '}' expected");
      ++p_;
      h.end_object();
      return true;
    }
  }

  template <class H>
  bool array(H& h, std::size_t depth) {
    if (!check_depth(depth)) return false;
    ++p_;
    h.start_array();
    skip_space();
    if (p_ != end_ && *p_ == ']') {
      ++p_;
      h.end_array();
      return true;
    }
    for (;;) {
      if (!value(h, depth)) return false;
      skip_space();
      if (p_ == end_) return fail("',' or ']' expected");
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ != ']') return fail("',' or ']' expected");
      ++p_;
      h.end_array();
      return true;
    }
  }

  template <class H>
  bool number(H& h) {
    const char* start = p_;
    if (*p_ == '-') ++p_;
    if (p_ == end_ || !is_digit(*p_)) return fail("a digit expected");
    const char* int_begin = p_;
    if (*p_ == '0') {
      ++p_;
    } else {
      while (p_ != end_ && is_digit(*p_))
        ++p_;
    }
    const char* int_end = p_;
    const char* frac_begin = p_;
    bool integral = true;
    if (p_ != end_ && *p_ == '.') {
      integral = false;
      frac_begin = ++p_;
      if (p_ == end_ || !is_digit(*p_)) return fail("a digit expected after the decimal point");
      while (p_ != end_ && is_digit(*p_))
        ++p_;
    }
    const char* frac_end = p_;
    long long exponent = 0;
    bool has_exponent = false;
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      integral = false;
      has_exponent = true;
      ++p_;
      bool negative = false;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) negative = *p_++ == '-';
      if (p_ == end_ || !is_digit(*p_)) return fail("a digit expected in the exponent");
      while (p_ != end_ && is_digit(*p_)) {
        // Saturates far beyond any double's range, which is all the overflow test below needs.
        if (exponent < 1'000'000'000) exponent = exponent * 10 + (*p_ - '0');
        ++p_;
      }
      if (negative) exponent = -exponent;
    }
    const std::string_view text(start, static_cast<std::size_t>(p_ - start));
    if ((has_exponent || int_end - int_begin > 300) &&
        overflows(text, int_begin, int_end, frac_begin, frac_end, exponent)) {
      return fail_text("number overflow parsing '" + std::string(text) + "'");
    }
    h.number(text, integral);
    return true;
  }

  // A number too large for a double is refused, as readers that hold numbers as doubles do; one too small
  // for it is not, since it reads as zero.
  static bool overflows(std::string_view text, const char* int_begin, const char* int_end,
                        const char* frac_begin, const char* frac_end, long long exponent) {
    // The power of ten of the first significant digit.
    long long magnitude = 0;
    if (*int_begin != '0') {
      magnitude = (int_end - int_begin) - 1 + exponent;
    } else {
      const char* q = frac_begin;
      while (q != frac_end && *q == '0')
        ++q;
      if (q == frac_end) return false;  // zero
      magnitude = -(q - frac_begin) - 1 + exponent;
    }
    if (magnitude < 308) return false;
    if (magnitude > 308) return true;
    double d = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
    (void)end;
    return ec == std::errc::result_out_of_range;
  }

  // From the opening quote; on success `p_` stands after the closing one.
  bool string(std::string_view& out, bool& escaped) {
    ++p_;
    const char* start = p_;
    for (;;) {
      skip_plain();
      if (p_ == end_) return fail("unterminated string");
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        out = std::string_view(start, static_cast<std::size_t>(p_ - start));
        escaped = false;
        ++p_;
        return true;
      }
      if (c == '\\') {
        decoded_.clear();
        decoded_.append(start, static_cast<std::size_t>(p_ - start));
        escaped = true;
        if (!escaped_rest()) return false;
        out = decoded_;
        return true;
      }
      if (c < 0x20) return fail("control character in a string");
      if (!utf8_sequence()) return false;
    }
  }

  // The rest of a string once it has shown an escape, decoded into `decoded_`.
  bool escaped_rest() {
    for (;;) {
      const char* run = p_;
      skip_plain();
      decoded_.append(run, static_cast<std::size_t>(p_ - run));
      if (p_ == end_) return fail("unterminated string");
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c == '\\') {
        if (!escape()) return false;
        continue;
      }
      if (c < 0x20) return fail("control character in a string");
      const char* seq = p_;
      if (!utf8_sequence()) return false;
      decoded_.append(seq, static_cast<std::size_t>(p_ - seq));
    }
  }

  // Past the bytes that stand for themselves: printable ASCII other than the quote and the backslash.
  void skip_plain() {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i space = _mm_set1_epi8(0x20);
    while (end_ - p_ >= 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p_));
      // Signed compare: bytes from 0x80 up count as below 0x20 and stop the run too.
      const __m128i stop = _mm_or_si128(_mm_cmplt_epi8(v, space),
                                        _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)));
      const int mask = _mm_movemask_epi8(stop);
      if (mask != 0) {
        p_ += __builtin_ctz(static_cast<unsigned>(mask));
        return;
      }
      p_ += 16;
    }
#endif
    while (p_ != end_) {
      const auto c = static_cast<unsigned char>(*p_);
      if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') return;
      ++p_;
    }
  }

  // One well-formed UTF-8 sequence of two to four bytes: no overlong forms, no surrogates, nothing past
  // U+10FFFF.
  bool utf8_sequence() {
    const auto b0 = static_cast<unsigned char>(*p_);
    std::size_t length = 0;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      length = 3;
      if (b0 == 0xE0) lo = 0xA0;
      if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      length = 4;
      if (b0 == 0xF0) lo = 0x90;
      if (b0 == 0xF4) hi = 0x8F;
    } else {
      return fail("invalid UTF-8 byte in a string");
    }
    if (static_cast<std::size_t>(end_ - p_) < length) return fail("truncated UTF-8 sequence in a string");
    const auto b1 = static_cast<unsigned char>(p_[1]);
    if (b1 < lo || b1 > hi) return fail("invalid UTF-8 sequence in a string");
    for (std::size_t i = 2; i < length; ++i) {
      const auto b = static_cast<unsigned char>(p_[i]);
      if (b < 0x80 || b > 0xBF) return fail("invalid UTF-8 sequence in a string");
    }
    p_ += length;
    return true;
  }

  bool escape() {
    ++p_;  // the backslash
    if (p_ == end_) return fail("unterminated string");
    const char c = *p_++;
    switch (c) {
      case '"':
      case '\\':
      case '/':
        decoded_ += c;
        return true;
      case 'b':
        decoded_ += '\b';
        return true;
      case 'f':
        decoded_ += '\f';
        return true;
      case 'n':
        decoded_ += '\n';
        return true;
      case 'r':
        decoded_ += '\r';
        return true;
      case 't':
        decoded_ += '\t';
        return true;
      case 'u':
        return unicode_escape();
      default:
        --p_;
        return fail("invalid escape in a string");
    }
  }

  bool hex4(unsigned& out) {
    if (end_ - p_ < 4) return fail("four hexadecimal digits expected after \\u");
    unsigned v = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = p_[i];
      unsigned d = 0;
      if (c >= '0' && c <= '9') {
        d = static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        d = static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        d = static_cast<unsigned>(c - 'A' + 10);
      } else {
        return fail("four hexadecimal digits expected after \\u");
      }
      v = v * 16 + d;
    }
    p_ += 4;
    out = v;
    return true;
  }

  // After "\u": one code unit, or a surrogate pair written as two escapes.
  bool unicode_escape() {
    unsigned cp = 0;
    if (!hex4(cp)) return false;
    if (cp >= 0xDC00 && cp <= 0xDFFF) return fail("low surrogate without a high one");
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return fail("high surrogate without a low one");
      p_ += 2;
      unsigned low = 0;
      if (!hex4(low)) return false;
      if (low < 0xDC00 || low > 0xDFFF) return fail("high surrogate without a low one");
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    if (cp < 0x80) {
      decoded_ += static_cast<char>(cp);
    } else if (cp < 0x800) {
      decoded_ += static_cast<char>(0xC0 | (cp >> 6));
      decoded_ += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      decoded_ += static_cast<char>(0xE0 | (cp >> 12));
      decoded_ += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      decoded_ += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      decoded_ += static_cast<char>(0xF0 | (cp >> 18));
      decoded_ += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      decoded_ += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      decoded_ += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return true;
  }

  const char* begin_;
  const char* p_;
  const char* end_;
  std::string decoded_;
  std::string error_;
};

}  // namespace korvel::json::detail
