#pragma once
// The canonical writer of canonical.hpp as a scan handler, for callers that watch the same pass.

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/key_order.hpp"
#include "core/json/parse.hpp"
#include "core/json/write.hpp"

namespace korvel::json::detail {

// Writes each token as it is read. An object's members are written in source order and noted as spans of
// the output; when the object closes and its keys were not already ascending and distinct, the spans are
// copied back in key order. Nested objects are canonical by then, so each object is reordered at most once.
//
// The canonical form of any prefix of the source is never longer than that prefix (whitespace goes, escapes
// only shrink, each bracket, comma and colon stands for one of the source), so the output is sized once and
// written through a plain pointer, even for a text that turns out to be malformed.
class CanonicalWriter {
 public:
  explicit CanonicalWriter(std::string_view source) {
    out_.resize(source.size());
    base_ = out_.data();
    w_ = base_;
  }

  void null() { put("null", 4); }
  void boolean(bool b) { b ? put("true", 4) : put("false", 5); }
  void number(std::string_view text, bool) { put(text.data(), text.size()); }
  void string(std::string_view s, bool escaped) {
    before_value();
    if (escaped) {
      write_escaped(s);
    } else {
      // Unescaped source bytes hold no quote, backslash or control character: they are their own form.
      quoted(s);
    }
  }
  void key(std::string_view k, bool escaped) {
    Frame& f = frames_[depth_ - 1];
    if (f.count++ != 0) {
      spans_.back().end = offset();
      *w_++ = ',';
    }
    Span span{offset(), 0, nullptr, 0, k.size()};
    if (escaped) {
      span.stored = keys_.size() + 1;
      keys_.append(k);
      write_escaped(k);
    } else {
      span.key = k.data();
      quoted(k);
    }
    spans_.push_back(span);
  }
  void start_object() { open('{', spans_.size()); }
  void start_array() { open('[', 0); }
  void end_object() {
    const Frame f = frames_[--depth_];
    if (f.count != 0) {
      spans_.back().end = offset();
      order(f.base);
      spans_.resize(f.base);
      if (f.base == 0) keys_.clear();
    }
    *w_++ = '}';
  }
  void end_array() {
    --depth_;
    *w_++ = ']';
  }

  std::string take() {
    out_.resize(offset());
    return std::move(out_);
  }

 private:
  struct Frame {
    bool object;
    std::size_t base;   // the first of its members in `spans_`
    std::size_t count;  // members or items written so far
  };
  // One member as written: `[begin, end)` of the output, and its decoded key, either in the source or, for
  // a key that held escapes, at `stored - 1` in `keys_`.
  struct Span {
    std::size_t begin;
    std::size_t end;
    const char* key;
    std::size_t stored;
    std::size_t key_size;
  };

  std::size_t offset() const { return static_cast<std::size_t>(w_ - base_); }

  // The colon waits for the value, so that nothing is ever written ahead of the source read so far.
  void before_value() {
    if (depth_ == 0) return;
    Frame& f = frames_[depth_ - 1];
    if (f.object) {
      *w_++ = ':';
    } else if (f.count++ != 0) {
      *w_++ = ',';
    }
  }
  void put(const char* s, std::size_t n) {
    before_value();
    std::memcpy(w_, s, n);
    w_ += n;
  }
  void quoted(std::string_view s) {
    *w_++ = '"';
    std::memcpy(w_, s.data(), s.size());
    w_ += s.size();
    *w_++ = '"';
  }
  void write_escaped(std::string_view s) { w_ = detail::write_string_to(w_, s); }
  void open(char bracket, std::size_t base) {
    before_value();
    frames_[depth_++] = Frame{bracket == '{', base, 0};
    *w_++ = bracket;
  }

  std::string_view key_of(const Span& s) const {
    if (s.stored == 0) return {s.key, s.key_size};
    return std::string_view(keys_).substr(s.stored - 1, s.key_size);
  }

  // Rewrites the members from `spans_[base]` on in canonical order, if they are not in it already.
  void order(std::size_t base) {
    const std::size_t n = spans_.size() - base;
    const Span* spans = spans_.data() + base;
    auto key_at = [&](std::size_t i) { return key_of(spans[i]); };
    if (detail::in_canonical_order(n, key_at)) return;
    detail::canonical_order(index_, n, key_at);

    const std::size_t from = spans[0].begin;
    const std::size_t to = spans[n - 1].end;
    held_.assign(base_ + from, base_ + to);
    w_ = base_ + from;
    bool first = true;
    for (std::size_t i : index_) {
      const Span& s = spans[i];
      if (!first) *w_++ = ',';
      first = false;
      std::memcpy(w_, held_.data() + (s.begin - from), s.end - s.begin);
      w_ += s.end - s.begin;
    }
  }

  std::string out_;
  char* base_;
  char* w_;
  std::size_t depth_ = 0;
  Frame frames_[kMaxDepth];
  std::vector<Span> spans_;
  std::string keys_;
  std::vector<std::size_t> index_;
  std::string held_;
};

}  // namespace korvel::json::detail
