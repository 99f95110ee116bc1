/*
 * Turns already parsed JSON values into typed fields and words the refusal when a value does not
 * fit. The scalar readers check the kind first and write their output only on success, so a
 * refused value leaves the caller's variable as it was. Integers of every width go through one
 * range-checked path that differs only in bounds and type name. The header's templates build on
 * these functions for enums, lists and whole records, and pass the first error up unchanged.
 */
#include "core/json/read.hpp"

#include <charconv>
#include <limits>

namespace korvel::json {

std::string describe(const Value& found) {
  switch (found.kind()) {
    case Value::Kind::null:
      return "null";
    case Value::Kind::boolean:
      return found.as_bool() ? "boolean `true`" : "boolean `false`";
    case Value::Kind::number:
      // Quotes the number's held text instead of a converted one, so digits too large for 64 bits
      // can still be shown.
      return (found.as_number().integral ? "integer `" : "floating point `") + found.as_number().text + "`";
    case Value::Kind::string:
      return "string \"" + found.as_string() + "\"";
    case Value::Kind::array:
      return "sequence";
    case Value::Kind::object:
      return "map";
  }
  return "value";
}

Unexpected<std::string> invalid_type(const Value& found, std::string_view expected) {
  return fail("invalid type: " + describe(found) + ", expected " + std::string(expected));
}

Unexpected<std::string> invalid_value(const Value& found, std::string_view expected) {
  return fail("invalid value: " + describe(found) + ", expected " + std::string(expected));
}

std::string expected_list(const std::string_view* names, std::size_t count) {
  auto quoted = [](std::string_view n) { return "`" + std::string(n) + "`"; };
  if (count == 0) return "nothing";
  if (count == 1) return quoted(names[0]);
  if (count == 2) return quoted(names[0]) + " or " + quoted(names[1]);
  std::string s = "one of ";
  for (std::size_t i = 0; i < count; ++i) {
    if (i) s += ", ";
    s += quoted(names[i]);
  }
  return s;
}

ReadResult read_into(const Value& v, std::string& out) {
  if (!v.is_string()) return invalid_type(v, "a string");
  out = v.as_string();
  return {};
}

ReadResult read_into(const Value& v, Value& out) {
  out = v;
  return {};
}

ReadResult read_into(const Value& v, bool& out) {
  if (!v.is_bool()) return invalid_type(v, "a boolean");
  out = v.as_bool();
  return {};
}

// A fraction or exponent makes the kind wrong, while a whole number out of range makes the value
// wrong: for "u8", 3.0 gives "invalid type" and 300 gives "invalid value: integer `300`, expected
// u8".
Expected<std::int64_t, std::string> read_integer(const Value& v, std::int64_t min, std::int64_t max,
                                                 std::string_view expected) {
  if (!v.is_number() || !v.as_number().integral) return invalid_type(v, expected);
  const std::string& text = v.as_number().text;
  std::int64_t n = 0;
  // On overflow from_chars leaves `n` at 0, which could pass the range test, so `ec` has to be
  // checked as well.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // Out of the 64-bit range, or inside it but outside the field's.
  if (ec != std::errc() || end != text.data() + text.size() || n < min || n > max) {
    return invalid_value(v, expected);
  }
  return n;
}

namespace {
// T's limits must fit in std::int64_t, since they are passed as such; the cast back then loses
// nothing.
template <class T>
ReadResult read_bounded(const Value& v, T& out, std::string_view expected) {
  auto n = read_integer(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), expected);
  if (!n) return fail(std::move(n).error());
  out = static_cast<T>(*n);
  return {};
}
}  // namespace

ReadResult read_into(const Value& v, std::uint8_t& out) {
  return read_bounded(v, out, "u8");
}
ReadResult read_into(const Value& v, std::int16_t& out) {
  return read_bounded(v, out, "i16");
}
ReadResult read_into(const Value& v, std::int64_t& out) {
  return read_bounded(v, out, "i64");
}

ReadResult read_into(const Value& v, Uuid& out) {
  if (!v.is_string()) return invalid_type(v, "a UUID string");
  auto id = Uuid::parse(v.as_string());
  if (!id) return fail("UUID parsing failed: " + id.error());
  out = *id;
  return {};
}

// `index` doubles as the loop counter and equals `count` after an unknown name, so it is usable
// only on success. The name is checked before the payload: {"a": 1} with a known "a" fails on the
// 1, with an unknown "a" on the name.
ReadResult read_enum_index(const Value& v, const std::string_view* names, std::size_t count,
                           std::size_t& index) {
  const std::string* name = nullptr;
  if (v.is_string()) {
    name = &v.as_string();
  } else if (v.is_object()) {
    if (v.members().size() != 1) return invalid_value(v, "map with a single key");
    name = &v.members().front().first;
  } else {
    return invalid_type(v, "string or map");
  }
  for (index = 0; index < count; ++index) {
    if (names[index] == *name) break;
  }
  if (index == count) return fail("unknown variant `" + *name + "`, expected " + expected_list(names, count));
  if (v.is_object() && !v.members().front().second.is_null()) {
    return invalid_type(v.members().front().second, "unit variant");
  }
  return {};
}

namespace detail {

Unexpected<std::string> unknown_field(std::string_view key, const std::string_view* keys, std::size_t count) {
  return fail("unknown field `" + std::string(key) + "`, expected " + expected_list(keys, count));
}

// Serves both directions: with five fields, six items are too many, and four are too few unless
// the fifth is defaulted.
Unexpected<std::string> invalid_length(std::size_t found, std::string_view expected) {
  return fail("invalid length " + std::to_string(found) + ", expected " + std::string(expected));
}

Unexpected<std::string> missing_field(std::string_view key) {
  return fail("missing field `" + std::string(key) + "`");
}

Unexpected<std::string> duplicate_field(std::string_view key) {
  return fail("duplicate field `" + std::string(key) + "`");
}

}  // namespace detail
}  // namespace korvel::json
