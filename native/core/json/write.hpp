#pragma once
// Compact JSON writing. Texts escape only the quote, the backslash and the control characters; everything
// else, the slash, 0x7F and UTF-8 included, is written as it is.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/enum_names.hpp"
#include "core/json/uuid.hpp"
#include "core/json/value.hpp"

namespace korvel::json {

void write_string(std::string& out, std::string_view text);
namespace detail {
// `write_string` into a buffer with room for six bytes per byte of `text` and two; returns the end.
char* write_string_to(char* w, std::string_view text);
}  // namespace detail
void write_integer(std::string& out, std::int64_t n);
void write_bool(std::string& out, bool b);
inline void write_null(std::string& out) {
  out += "null";
}

// Writes a value as it is held; pass a canonical value (see `canonicalize`) for the sorted form.
void write_value(std::string& out, const Value& value);
std::string to_text(const Value& value);

// Field types are written by the `write_into` overloads, the mirror of `read_into`, which records extend for
// nested use: a value written by one reads back through the other as the same value.
void write_into(std::string& out, const std::string& text);
void write_into(std::string& out, bool b);
void write_into(std::string& out, std::uint8_t n);
void write_into(std::string& out, std::int16_t n);
void write_into(std::string& out, std::int64_t n);
void write_into(std::string& out, const Uuid& id);      // hyphenated, lowercase
void write_into(std::string& out, const Value& value);  // as held: canonical when read as an argument
// A text literal would otherwise be taken for a bool.
void write_into(std::string& out, const char* text) = delete;

template <class T>
void write_into(std::string& out, const std::vector<T>& items);

template <NamedEnum E>
void write_into(std::string& out, E e) {
  write_string(out, enum_name(e));
}

// An absent optional is written as null, never left out.
template <class T>
void write_into(std::string& out, const std::optional<T>& v) {
  if (v) {
    write_into(out, *v);
  } else {
    write_null(out);
  }
}

// Writes `{"a":…,"b":…}` with the commas in place: `key` writes the separator and the key, the caller the
// value.
class ObjectWriter {
 public:
  explicit ObjectWriter(std::string& out) : out_(out) { out_ += '{'; }
  ObjectWriter(const ObjectWriter&) = delete;
  ObjectWriter& operator=(const ObjectWriter&) = delete;
  ~ObjectWriter() { out_ += '}'; }

  std::string& key(std::string_view name);

 private:
  std::string& out_;
  bool first_ = true;
};

// The same for `[…]`: `next` writes the separator before each element.
class ArrayWriter {
 public:
  explicit ArrayWriter(std::string& out) : out_(out) { out_ += '['; }
  ArrayWriter(const ArrayWriter&) = delete;
  ArrayWriter& operator=(const ArrayWriter&) = delete;
  ~ArrayWriter() { out_ += ']'; }

  std::string& next() {
    if (!first_) out_ += ',';
    first_ = false;
    return out_;
  }

 private:
  std::string& out_;
  bool first_ = true;
};

template <class T>
void write_into(std::string& out, const std::vector<T>& items) {
  ArrayWriter w(out);
  for (const auto& item : items)
    write_into(w.next(), item);
}

}  // namespace korvel::json
