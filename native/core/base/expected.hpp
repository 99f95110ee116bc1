/*
 * Holds either a value or an error and makes the caller ask which before reading. A function
 * returns a plain T for success or the result of `fail` for failure, and both convert to Expected.
 * Reading the side that is not held trips an assert. The void form keeps a flag beside its error
 * instead of a variant.
 */
#pragma once
// A small value-or-error result: C++20 has no std::expected, and errors must never travel as exceptions.

#include <cassert>
#include <type_traits>
#include <utility>
#include <variant>

namespace korvel {

template <class E>
struct Unexpected {
  E error;
};

// The decayed type makes the result own its error: a string literal is held as a const char*, an
// lvalue is copied.
template <class E>
Unexpected<std::decay_t<E>> fail(E&& error) {
  return {std::forward<E>(error)};
}

template <class T, class E>
class [[nodiscard]] Expected {
 public:
  using value_type = T;
  using error_type = E;

  Expected() requires std::is_default_constructible_v<T> : state_(std::in_place_index<0>) {}
  // Built by index, not by type, so T and E may be the same, as in Expected<std::string,
  // std::string>.
  Expected(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT(implicit)
  template <class G>
  requires std::is_constructible_v<E, G&&> Expected(Unexpected<G> failure)
      : state_(std::in_place_index<1>, std::move(failure.error)) {}  // NOLINT

  bool has_value() const { return state_.index() == 0; }
  explicit operator bool() const { return has_value(); }

  T& value() & {
    assert(has_value());
    return std::get<0>(state_);
  }
  const T& value() const& {
    assert(has_value());
    return std::get<0>(state_);
  }
  // Moving the value out leaves the index at 0, so has_value() still answers true afterwards.
  T&& value() && {
    assert(has_value());
    return std::get<0>(std::move(state_));
  }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  E& error() & {
    assert(!has_value());
    return std::get<1>(state_);
  }
  const E& error() const& {
    assert(!has_value());
    return std::get<1>(state_);
  }
  E&& error() && {
    assert(!has_value());
    return std::get<1>(std::move(state_));
  }

 private:
  std::variant<T, E> state_;
};

template <class E>
class [[nodiscard]] Expected<void, E> {
 public:
  using value_type = void;
  using error_type = E;

  Expected() = default;
  template <class G>
  requires std::is_constructible_v<E, G&&> Expected(Unexpected<G> failure)
      : error_(std::move(failure.error)), failed_(true) {}  // NOLINT

  bool has_value() const { return !failed_; }
  explicit operator bool() const { return has_value(); }
  void value() const { assert(has_value()); }

  E& error() & {
    assert(failed_);
    return error_;
  }
  const E& error() const& {
    assert(failed_);
    return error_;
  }
  E&& error() && {
    assert(failed_);
    return std::move(error_);
  }

 private:
  // Exists on success too, so E must be default-constructible here, which the general template
  // does not ask.
  E error_{};
  bool failed_ = false;
};

}  // namespace korvel
