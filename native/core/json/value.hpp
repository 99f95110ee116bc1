#pragma once
// A generic JSON value that keeps every number as the text it arrived in, so that values passed on to the
// page are written back exactly as the server sent them.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace korvel::json {

class Value;
using Member = std::pair<std::string, Value>;
using Array = std::vector<Value>;
using Object = std::vector<Member>;

// The number as written in the source. `integral` is false when the text has a fraction or an exponent.
struct Number {
  std::string text;
  bool integral = true;
};

class Value {
 public:
  enum class Kind : std::uint8_t { null, boolean, number, string, array, object };

  Value() = default;
  static Value boolean(bool b) { return Value(Storage(std::in_place_index<1>, b)); }
  static Value number(std::string text, bool integral) {
    return Value(Storage(std::in_place_index<2>, Number{std::move(text), integral}));
  }
  static Value string(std::string s) { return Value(Storage(std::in_place_index<3>, std::move(s))); }
  static Value array(Array items = {}) { return Value(Storage(std::in_place_index<4>, std::move(items))); }
  static Value object(Object members = {}) {
    return Value(Storage(std::in_place_index<5>, std::move(members)));
  }

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool is_null() const { return kind() == Kind::null; }
  bool is_bool() const { return kind() == Kind::boolean; }
  bool is_number() const { return kind() == Kind::number; }
  bool is_string() const { return kind() == Kind::string; }
  bool is_array() const { return kind() == Kind::array; }
  bool is_object() const { return kind() == Kind::object; }

  bool as_bool() const { return std::get<1>(v_); }
  const Number& as_number() const { return std::get<2>(v_); }
  const std::string& as_string() const { return std::get<3>(v_); }
  std::string& as_string() { return std::get<3>(v_); }
  const Array& items() const { return std::get<4>(v_); }
  Array& items() { return std::get<4>(v_); }
  const Object& members() const { return std::get<5>(v_); }
  Object& members() { return std::get<5>(v_); }

  // The member named `key`, or nullptr. Takes the last of equal keys, as a canonical object holds only one.
  const Value* find(std::string_view key) const;

  friend bool operator==(const Value&, const Value&) = default;

 private:
  using Storage = std::variant<std::monostate, bool, Number, std::string, Array, Object>;
  explicit Value(Storage v) : v_(std::move(v)) {}
  Storage v_;
};

inline bool operator==(const Number& a, const Number& b) {
  return a.text == b.text && a.integral == b.integral;
}

// Sorts the keys of every object in ascending byte order and keeps only the last of equal keys.
void canonicalize(Value& value);
// The same for one object's own members, not those of nested values.
void sort_members(Object& members);

}  // namespace korvel::json
