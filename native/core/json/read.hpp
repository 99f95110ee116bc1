#pragma once
// Typed records: read from a `Value` with the error texts of a strict JSON deserializer, and written by the
// same tables.
//
// A record is described by a table of fields; `read_record` handles the object form (members in the order the
// value holds them: source order for answers, ascending key order for canonical command arguments) and the
// array form, and `write_record` writes the compact object form in the table's order. Field types are read by
// the `read_into` overloads and written by the `write_into` ones, which records extend for nested use.

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/expected.hpp"
#include "core/json/enum_names.hpp"
#include "core/json/uuid.hpp"
#include "core/json/value.hpp"
#include "core/json/write.hpp"

namespace korvel::json {

using ReadResult = Expected<void, std::string>;

// "null", "integer `3`", "floating point `3.0`", "string \"x\"", "sequence", "map"...
std::string describe(const Value& found);
Unexpected<std::string> invalid_type(const Value& found, std::string_view expected);
Unexpected<std::string> invalid_value(const Value& found, std::string_view expected);
// "`a`", "`a` or `b`", "one of `a`, `b`, `c`"
std::string expected_list(const std::string_view* names, std::size_t count);

ReadResult read_into(const Value& v, std::string& out);
ReadResult read_into(const Value& v, bool& out);
ReadResult read_into(const Value& v, std::uint8_t& out);
ReadResult read_into(const Value& v, std::int16_t& out);
ReadResult read_into(const Value& v, std::int64_t& out);
ReadResult read_into(const Value& v, Uuid& out);
// Any value at all, kept as it came: a field the host passes on without looking inside.
ReadResult read_into(const Value& v, Value& out);

// An integer written without fraction or exponent, within [min, max]; `expected` names the type ("u8").
Expected<std::int64_t, std::string> read_integer(const Value& v, std::int64_t min, std::int64_t max,
                                                 std::string_view expected);

// A bare name, or an object whose only key is the name and whose value is null.
ReadResult read_enum_index(const Value& v, const std::string_view* names, std::size_t count,
                           std::size_t& index);

template <NamedEnum E>
ReadResult read_into(const Value& v, E& out) {
  constexpr auto& names = EnumNames<E>::names;
  std::size_t index = 0;
  auto r = read_enum_index(v, names.data(), names.size(), index);
  if (r) out = static_cast<E>(index);
  return r;
}

template <class T>
ReadResult read_into(const Value& v, std::optional<T>& out) {
  if (v.is_null()) {
    out.reset();
    return {};
  }
  T inner{};
  auto r = read_into(v, inner);
  if (r) out = std::move(inner);
  return r;
}

template <class T>
ReadResult read_into(const Value& v, std::vector<T>& out) {
  if (!v.is_array()) return invalid_type(v, "a sequence");
  out.clear();
  out.reserve(v.items().size());
  for (const auto& item : v.items()) {
    T element{};
    if (auto r = read_into(item, element); !r) return r;
    out.push_back(std::move(element));
  }
  return {};
}

enum class Presence : std::uint8_t {
  required,   // absent: missing-field error
  optional,   // absent or null: no value
  defaulted,  // absent: the record's default; may also be left off the end of the array form
};

enum class UnknownKeys : std::uint8_t { skip, reject };

template <class R>
struct Field {
  std::string_view key;
  Presence presence;
  ReadResult (*read)(const Value&, R&);
  void (*write)(std::string&, const R&);
};

template <class R, std::size_t N>
struct RecordSpec {
  std::string_view expecting;   // "struct User"
  std::string_view with_count;  // "struct User with 5 elements"
  UnknownKeys unknown;
  std::array<Field<R>, N> fields;
};

namespace detail {
template <class M>
struct MemberOf;
template <class R, class T>
struct MemberOf<T R::*> {
  using record = R;
  using type = T;
};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
}  // namespace detail

// A field read into `Member` by its type's `read_into` and written by its `write_into`; std::optional members
// are optional fields.
template <auto Member>
constexpr auto field(std::string_view key, Presence presence = Presence::required) {
  using R = typename detail::MemberOf<decltype(Member)>::record;
  using T = typename detail::MemberOf<decltype(Member)>::type;
  if constexpr (detail::IsOptional<T>::value) presence = Presence::optional;
  return Field<R>{key, presence, [](const Value& v, R& r) -> ReadResult { return read_into(v, r.*Member); },
                  [](std::string& out, const R& r) { write_into(out, r.*Member); }};
}

// The same with a reader of its own, `ReadResult Read(const Value&, T&)`, for a member that takes more than
// its type's check (a range, say). What it accepts is written back by the member's type.
template <auto Member, auto Read>
constexpr auto field(std::string_view key, Presence presence = Presence::required) {
  auto f = field<Member>(key, presence);
  using R = typename detail::MemberOf<decltype(Member)>::record;
  f.read = [](const Value& v, R& r) -> ReadResult { return Read(v, r.*Member); };
  return f;
}

namespace detail {
Unexpected<std::string> unknown_field(std::string_view key, const std::string_view* keys, std::size_t count);
Unexpected<std::string> invalid_length(std::size_t found, std::string_view expected);
Unexpected<std::string> missing_field(std::string_view key);
Unexpected<std::string> duplicate_field(std::string_view key);
}  // namespace detail

template <class R, std::size_t N>
ReadResult read_record(const Value& v, const RecordSpec<R, N>& spec, R& out) {
  const auto& fields = spec.fields;
  auto read_one = [&](std::size_t i, const Value& item) -> ReadResult {
    if (fields[i].presence == Presence::optional && item.is_null()) return {};
    return fields[i].read(item, out);
  };
  if (v.is_object()) {
    std::bitset<N> seen;
    for (const auto& [key, item] : v.members()) {
      std::size_t i = 0;
      while (i < N && fields[i].key != key)
        ++i;
      if (i == N) {
        if (spec.unknown == UnknownKeys::skip) continue;
        std::array<std::string_view, N> keys;
        for (std::size_t k = 0; k < N; ++k)
          keys[k] = fields[k].key;
        return detail::unknown_field(key, keys.data(), N);
      }
      if (seen[i]) return detail::duplicate_field(key);
      seen[i] = true;
      if (auto r = read_one(i, item); !r) return r;
    }
    for (std::size_t i = 0; i < N; ++i) {
      if (!seen[i] && fields[i].presence == Presence::required) return detail::missing_field(fields[i].key);
    }
    return {};
  }
  if (v.is_array()) {
    const auto& items = v.items();
    if (items.size() > N) return detail::invalid_length(items.size(), "fewer elements in array");
    for (std::size_t i = 0; i < N; ++i) {
      if (i >= items.size()) {
        if (fields[i].presence != Presence::defaulted)
          return detail::invalid_length(items.size(), spec.with_count);
        continue;
      }
      if (auto r = read_one(i, items[i]); !r) return r;
    }
    return {};
  }
  return invalid_type(v, spec.expecting);
}

// Every field in the table's order, whatever order the record was read in; an absent optional is null.
template <class R, std::size_t N>
void write_record(std::string& out, const RecordSpec<R, N>& spec, const R& record) {
  ObjectWriter w(out);
  for (const auto& f : spec.fields)
    f.write(w.key(f.key), record);
}

// Reads a whole value as T through its `read_into`.
template <class T>
Expected<T, std::string> read_as(const Value& v) {
  T out{};
  if (auto r = read_into(v, out); !r) return fail(std::move(r).error());
  return out;
}

}  // namespace korvel::json
