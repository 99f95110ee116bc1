/*
 * Appends compact JSON to a string supplied by the caller. Lone strings are escaped straight into
 * it, while whole values are measured, the string is resized once, and the text is then filled in
 * through a raw pointer. Both passes rest on the same escape table, and the measuring and writing
 * switches must agree for each kind, since the writer checks no bounds. The `write_into` overloads
 * and the object writer build on these functions.
 */
#include "core/json/write.hpp"

#include <array>
#include <charconv>
#include <cstring>

namespace korvel::json {
namespace {

// For each byte: 0 = copy, 'u' = \u00XX, otherwise the letter after the backslash.
constexpr std::array<char, 256> kEscapes = [] {
  std::array<char, 256> t{};
  for (int c = 0; c < 0x20; ++c)
    t[c] = 'u';
  // The short forms come after the loop because they overwrite its 'u'; set earlier, they would be
  // lost.
  t['\b'] = 'b';
  t['\t'] = 't';
  t['\n'] = 'n';
  t['\f'] = 'f';
  t['\r'] = 'r';
  t['"'] = '"';
  t['\\'] = '\\';
  return t;
}();

constexpr char kHex[] = "0123456789abcdef";

}  // namespace

void write_string(std::string& out, std::string_view text) {
  out += '"';
  std::size_t run = 0;  // start of the pending run of bytes copied as they are
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The cast keeps UTF-8 bytes from becoming negative indexes where char is signed.
    const char esc = kEscapes[static_cast<unsigned char>(text[i])];
    if (esc == 0) continue;
    out.append(text.data() + run, i - run);
    // The next run starts behind the escaped byte. For a"b the loop appends a, then \", and the b
    // is left to the append after the loop.
    run = i + 1;
    out += '\\';
    if (esc == 'u') {
      const auto c = static_cast<unsigned char>(text[i]);
      out += "u00";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += esc;
    }
  }
  out.append(text.data() + run, text.size() - run);
  out += '"';
}

void write_integer(std::string& out, std::int64_t n) {
  // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
  // room and its error code can be ignored.
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
  (void)ec;
  out.append(buf, end);
}

void write_bool(std::string& out, bool b) {
  out += b ? "true" : "false";
}

namespace {

// The length of each byte as written inside a text.
constexpr std::array<std::uint8_t, 256> kWrittenLength = [] {
  std::array<std::uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c)
    t[c] = kEscapes[c] == 0 ? 1 : kEscapes[c] == 'u' ? 6 : 2;
  return t;
}();

// Values are written in two passes, measuring and then writing through a pointer, since appending byte by
// byte to a string costs more than the measuring does.
std::size_t written_size(std::string_view text) {
  // Starts with the two quotes; a"b measures 2 + 1 + 2 + 1 = 6.
  std::size_t n = 2;
  for (char c : text)
    n += kWrittenLength[static_cast<unsigned char>(c)];
  return n;
}

// Must return exactly the number of characters write_value_to produces. Too small a result would
// let the writer run past the buffer, and too large a one would leave zero bytes at the end of the
// text.
std::size_t written_size(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::null:
      return 4;
    case Value::Kind::boolean:
      return value.as_bool() ? 4 : 5;
    case Value::Kind::number:
      return value.as_number().text.size();
    case Value::Kind::string:
      return written_size(value.as_string());
    case Value::Kind::array: {
      const auto& items = value.items();
      // Two brackets and one comma fewer than items, so [1,true] gives 2 + 1 + 1 + 4 = 8. The
      // empty case is split off because size() - 1 would wrap around.
      std::size_t n = 2 + (items.empty() ? 0 : items.size() - 1);
      for (const auto& item : items)
        n += written_size(item);
      return n;
    }
    case Value::Kind::object: {
      const auto& members = value.members();
      std::size_t n = 2 + (members.empty() ? 0 : members.size() - 1);
      // The extra 1 is the colon: {"a":null} is 2 + 3 + 1 + 4 = 10.
      for (const auto& [k, v] : members)
        n += written_size(k) + 1 + written_size(v);
      return n;
    }
  }
  return 0;
}

// Returns the position after the copied bytes, so that calls can be chained; the caller guarantees
// the room.
char* copy(char* w, std::string_view s) {
  std::memcpy(w, s.data(), s.size());
  return w + s.size();
}

}  // namespace

// The same run-by-run scan as `write_string`, but nothing here can grow the buffer. The returned
// pointer is just past the closing quote.
char* detail::write_string_to(char* w, std::string_view text) {
  *w++ = '"';
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char esc = kEscapes[static_cast<unsigned char>(text[i])];
    if (esc == 0) continue;
    w = copy(w, text.substr(run, i - run));
    run = i + 1;
    *w++ = '\\';
    if (esc == 'u') {
      const auto c = static_cast<unsigned char>(text[i]);
      w = copy(w, "u00");
      *w++ = kHex[c >> 4];
      *w++ = kHex[c & 0xF];
    } else {
      *w++ = esc;
    }
  }
  w = copy(w, text.substr(run));
  *w++ = '"';
  return w;
}

namespace {

char* write_value_to(char* w, const Value& value) {
  switch (value.kind()) {
    case Value::Kind::null:
      return copy(w, "null");
    case Value::Kind::boolean:
      return copy(w, value.as_bool() ? "true" : "false");
    case Value::Kind::number:
      return copy(w, value.as_number().text);
    case Value::Kind::string:
      return detail::write_string_to(w, value.as_string());
    case Value::Kind::array: {
      *w++ = '[';
      bool first = true;
      for (const auto& item : value.items()) {
        if (!first) *w++ = ',';
        first = false;
        w = write_value_to(w, item);
      }
      *w++ = ']';
      return w;
    }
    case Value::Kind::object: {
      *w++ = '{';
      bool first = true;
      for (const auto& [k, v] : value.members()) {
        if (!first) *w++ = ',';
        first = false;
        w = detail::write_string_to(w, k);
        *w++ = ':';
        w = write_value_to(w, v);
      }
      *w++ = '}';
      return w;
    }
  }
  return w;
}

}  // namespace

void write_value(std::string& out, const Value& value) {
  // Text already in `out` is kept, and the value starts behind it.
  const std::size_t at = out.size();
  out.resize(at + written_size(value));
  // data() is taken after the resize, which may have moved the buffer.
  write_value_to(out.data() + at, value);
}

std::string to_text(const Value& value) {
  std::string out;
  write_value(out, value);
  return out;
}

void write_into(std::string& out, const std::string& text) {
  write_string(out, text);
}
void write_into(std::string& out, bool b) {
  write_bool(out, b);
}
void write_into(std::string& out, std::uint8_t n) {
  // Going through the integer writer matters: appended directly, a std::uint8_t would become a
  // single character instead of digits.
  write_integer(out, n);
}
void write_into(std::string& out, std::int16_t n) {
  write_integer(out, n);
}
void write_into(std::string& out, std::int64_t n) {
  write_integer(out, n);
}
void write_into(std::string& out, const Uuid& id) {
  write_string(out, id.hyphenated());
}

void write_into(std::string& out, const Value& value) {
  write_value(out, value);
}

// Returns the buffer so the caller can write the value at once; exactly one value must follow
// before the next key. The closing brace comes from the destructor, so the text is complete only
// when the writer is gone.
std::string& ObjectWriter::key(std::string_view name) {
  if (!first_) out_ += ',';
  first_ = false;
  write_string(out_, name);
  out_ += ':';
  return out_;
}

}  // namespace korvel::json
