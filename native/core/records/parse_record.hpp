#pragma once
// Reads a whole answer body as one record.

#include <string>
#include <string_view>

#include "core/json/parse.hpp"
#include "core/json/read.hpp"

namespace korvel::json {

template <class T>
Expected<T, std::string> parse_record(std::string_view body) {
  auto value = parse(body);
  if (!value) return fail(std::move(value).error());
  return read_as<T>(*value);
}

}  // namespace korvel::json
