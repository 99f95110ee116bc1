// The reader as it was before the fast one: nlohmann's SAX parser building a `Value`. Kept only so that tests
// can hold the fast reader to it, input by input.

#include "json_reference_reader.hpp"

#include "core/json/parse.hpp"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <iterator>
#include <nlohmann/json.hpp>
#include <vector>

namespace korvel::json::reference {
namespace {

// The ordering as it was, so that the fast readers are held to it and not to code they share.
void sort_members_as_before(Object& members) {
  constexpr std::size_t kInsertionSortLimit = 16;
  if (members.size() < 2) return;
  auto by_key = [](const Member& a, const Member& b) { return a.first < b.first; };
  if (std::is_sorted(members.begin(), members.end(), by_key) &&
      std::adjacent_find(members.begin(), members.end(), [](const Member& a, const Member& b) {
        return a.first == b.first;
      }) == members.end()) {
    return;
  }
  if (members.size() <= kInsertionSortLimit) {
    // Objects are mostly small: a stable insertion sort avoids stable_sort's temporary buffer.
    for (std::size_t i = 1; i < members.size(); ++i) {
      std::size_t j = i;
      while (j > 0 && by_key(members[i], members[j - 1]))
        --j;
      if (j != i)
        std::rotate(members.begin() + static_cast<std::ptrdiff_t>(j),
                    members.begin() + static_cast<std::ptrdiff_t>(i),
                    members.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
  } else {
    std::stable_sort(members.begin(), members.end(), by_key);
  }
  // Of equal keys, stable sorting leaves the last occurrence last; keep that one.
  auto out = members.begin();
  for (auto it = members.begin(); it != members.end(); ++it) {
    auto next = std::next(it);
    if (next != members.end() && next->first == it->first) continue;
    if (out != it) *out = std::move(*it);
    ++out;
  }
  members.erase(out, members.end());
}

// nlohmann's SAX interface hands integers over as binary values, which loses the sign of "-0". The parser
// reads through this iterator so that the handler can look at the source text around the current position.
class TrackedIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  explicit TrackedIterator(const char** cursor) : cursor_(cursor) {}
  reference operator*() const { return **cursor_; }
  TrackedIterator& operator++() {
    ++*cursor_;
    return *this;
  }
  TrackedIterator operator++(int) {
    TrackedIterator old = *this;
    ++*cursor_;
    return old;
  }
  friend bool operator==(const TrackedIterator& a, const TrackedIterator& b) {
    return *a.cursor_ == *b.cursor_;
  }

 private:
  const char** cursor_;
};

class Builder {
 public:
  using json = nlohmann::json;

  Builder(const char* begin, const char* const* cursor, bool canonical)
      : begin_(begin), cursor_(cursor), canonical_(canonical) {
    // Read as the lexer reads it, once per parse.
    const char* point = std::localeconv()->decimal_point;
    if (point && *point) decimal_point_ = *point;
  }

  bool null() { return put(Value()); }
  bool boolean(bool b) { return put(Value::boolean(b)); }
  bool number_integer(json::number_integer_t n) {
    if (n == 0 && negative_zero()) return put(Value::number("-0", true));
    return put_integer(n);
  }
  bool number_unsigned(json::number_unsigned_t n) { return put_integer(n); }
  bool number_float(json::number_float_t, const json::string_t& lexed) {
    // The lexer stores the current locale's decimal point in place of '.' so that strtod reads it; the
    // desktop toolkit may have set a locale that writes a comma, and the number must keep the point it
    // arrived with.
    std::string text = lexed;
    if (decimal_point_ != '.') std::replace(text.begin(), text.end(), decimal_point_, '.');
    // Integers beyond 64 bits arrive here too; they keep their integral form.
    const bool integral = text.find_first_of(".eE") == std::string::npos;
    return put(Value::number(std::move(text), integral));
  }
  bool string(json::string_t& s) { return put(Value::string(std::move(s))); }
  bool binary(json::binary_t&) { return false; }
  bool start_object(std::size_t) { return open(Value::object()); }
  bool key(json::string_t& k) {
    key_ = std::move(k);
    return true;
  }
  bool end_object() {
    // Sorting each object as it closes keeps its members hot in the cache.
    if (canonical_) sort_members_as_before(stack_.back()->members());
    return close();
  }
  bool start_array(std::size_t) { return open(Value::array()); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    error_ = e.what();
    return false;
  }

  Value take() { return std::move(root_); }
  const std::string& error() const { return error_; }

 private:
  template <class N>
  bool put_integer(N n) {
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
    (void)ec;
    return put(Value::number(std::string(buf, end), true));
  }

  // Called for a zero: the lexer has consumed the number and at most one character after it.
  bool negative_zero() const {
    const char* p = *cursor_;
    while (p > begin_ && p[-1] != '0')
      --p;
    return p - 1 > begin_ && p[-2] == '-';
  }

  Value* place(Value v) {
    if (stack_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Value* top = stack_.back();
    if (top->is_array()) {
      top->items().push_back(std::move(v));
      return &top->items().back();
    }
    top->members().emplace_back(std::move(key_), std::move(v));
    return &top->members().back().second;
  }
  bool put(Value v) {
    place(std::move(v));
    return true;
  }
  bool open(Value v) {
    if (stack_.size() >= kMaxDepth) {
      error_ = "recursion limit exceeded: more than 127 nested levels";
      return false;
    }
    stack_.push_back(place(std::move(v)));
    return true;
  }
  bool close() {
    stack_.pop_back();
    return true;
  }

  const char* begin_;
  const char* const* cursor_;
  char decimal_point_ = '.';
  bool canonical_;
  Value root_;
  std::vector<Value*> stack_;
  std::string key_;
  std::string error_;
};

Expected<Value, std::string> parse_with(std::string_view text, bool canonical) {
  // A byte-order mark is no whitespace; nlohmann would skip it silently.
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
    return fail(std::string("unexpected byte-order mark"));
  // nlohmann ends the input at a NUL byte, which would let anything behind one pass unread. A NUL is valid
  // nowhere in a JSON text (inside a string it must be escaped), so refusing it first changes nothing else.
  if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
    return fail("unexpected NUL byte at position " + std::to_string(nul + 1));
  }
  const char* cursor = text.data();
  const char* end = text.data() + text.size();
  Builder builder(text.data(), &cursor, canonical);
  const bool ok = nlohmann::json::sax_parse(TrackedIterator(&cursor), TrackedIterator(&end), &builder,
                                            nlohmann::json::input_format_t::json, true, false);
  if (!ok) return fail(builder.error().empty() ? std::string("invalid JSON") : builder.error());
  return builder.take();
}

}  // namespace

Expected<Value, std::string> reference_parse(std::string_view text, bool canonical) {
  return parse_with(text, canonical);
}

}  // namespace korvel::json::reference
