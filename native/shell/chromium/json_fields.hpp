/*
 * Each typed reader looks its key up through json_member and checks the type before converting, so
 * callers can chain reads on messages of any shape.
 */
#pragma once
// Type-checked reads of DevTools message fields: a missing or mistyped field reads as absent, never throws.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace korvel::shell::chromium {

// The pointer refers into object and lasts only as long as that does. A key holding JSON null
// gives a non-null pointer.
inline const nlohmann::json* json_member(const nlohmann::json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

inline std::string json_string(const nlohmann::json& object, std::string_view key) {
  const auto* v = json_member(object, key);
  return v && v->is_string() ? v->get<std::string>() : std::string();
}

inline bool json_bool(const nlohmann::json& object, std::string_view key) {
  const auto* v = json_member(object, key);
  return v && v->is_boolean() && v->get<bool>();
}

// No conversion from floating point: 5 is read, 5.0 counts as absent.
inline std::optional<std::int64_t> json_int(const nlohmann::json& object, std::string_view key) {
  const auto* v = json_member(object, key);
  if (!v || !v->is_number_integer()) return std::nullopt;
  return v->get<std::int64_t>();
}

}  // namespace korvel::shell::chromium
