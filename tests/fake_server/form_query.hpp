#pragma once
// Reading a query string the way a form-handling server does.

#include <optional>
#include <string>
#include <string_view>

namespace korvel::fake {

// The first value of `key` in an application/x-www-form-urlencoded query, decoded ("+" is a space, "%XX" a
// byte), or nothing when the key is absent or a value holds a broken escape.
std::optional<std::string> form_value(std::string_view query, std::string_view key);

}  // namespace korvel::fake
