#pragma once
// Server JSON passed on unread: from the source text straight to its canonical form, without a tree.

#include <string>
#include <string_view>

#include "core/base/expected.hpp"
#include "core/json/canonical_writer.hpp"
#include "core/json/refusal.hpp"
#include "core/json/scan.hpp"

namespace korvel::json {

// What `to_text(*parse_canonical(text))` gives, under the same rules and with the same errors: compact, the
// keys of every object in ascending byte order, the last of equal keys kept, numbers as their source text.
Expected<std::string, std::string> canonical_text(std::string_view text);

namespace detail {

// Hands every token to both handlers, the writer first.
template <class A, class B>
struct Tee {
  A& a;
  B& b;
  void null() { a.null(), b.null(); }
  void boolean(bool v) { a.boolean(v), b.boolean(v); }
  void number(std::string_view text, bool integral) { a.number(text, integral), b.number(text, integral); }
  void string(std::string_view s, bool escaped) { a.string(s, escaped), b.string(s, escaped); }
  void key(std::string_view k, bool escaped) { a.key(k, escaped), b.key(k, escaped); }
  void start_object() { a.start_object(), b.start_object(); }
  void end_object() { a.end_object(), b.end_object(); }
  void start_array() { a.start_array(), b.start_array(); }
  void end_array() { a.end_array(), b.end_array(); }
};

}  // namespace detail

// The same, with `watch` (a handler as scan.hpp describes) shown every token of the source in its order, so
// that a caller can pick fields out of the same pass. Duplicate keys reach it as they stand in the source: a
// watcher that wants the canonical value of a key keeps the last one.
template <class Watch>
Expected<std::string, std::string> canonical_text(std::string_view text, Watch& watch) {
  detail::Scanner scanner(text);
  detail::CanonicalWriter writer(text);
  detail::Tee<detail::CanonicalWriter, Watch> both{writer, watch};
  if (!scanner.run(both)) return fail(detail::refusal_text(text, scanner.error()));
  return writer.take();
}

}  // namespace korvel::json
