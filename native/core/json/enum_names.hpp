#pragma once
// The names an enumeration is read from and written as.

#include <cstddef>
#include <string_view>

namespace korvel::json {

// Specialise EnumNames<E> with `static constexpr std::array names` in declared order.
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = requires {
  EnumNames<E>::names;
};

template <NamedEnum E>
std::string_view enum_name(E e) {
  return EnumNames<E>::names[static_cast<std::size_t>(e)];
}

}  // namespace korvel::json
