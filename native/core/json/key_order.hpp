#pragma once
// The canonical order of one object's members, as a list of their positions.

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

namespace korvel::json::detail {

// Whether the keys are ascending and distinct already, the common case, which needs no reordering.
template <class KeyOf>
bool in_canonical_order(std::size_t n, KeyOf key_of) {
  for (std::size_t i = 1; i < n; ++i) {
    if (!(key_of(i - 1) < key_of(i))) return false;
  }
  return true;
}

// Fills `order` with the positions of the `n` members to keep, ascending by key; of equal keys only the last
// one stays. `key_of(i)` is the decoded key of member i.
template <class KeyOf>
void canonical_order(std::vector<std::size_t>& order, std::size_t n, KeyOf key_of) {
  order.resize(n);
  for (std::size_t i = 0; i < n; ++i)
    order[i] = i;
  auto less = [&](std::size_t a, std::size_t b) { return key_of(a) < key_of(b); };
  // Objects are mostly small: an insertion sort, stable like the library's, spares it its buffer.
  if (n <= 16) {
    for (std::size_t i = 1; i < n; ++i) {
      const std::size_t moving = order[i];
      std::size_t j = i;
      for (; j > 0 && less(moving, order[j - 1]); --j)
        order[j] = order[j - 1];
      order[j] = moving;
    }
  } else {
    std::stable_sort(order.begin(), order.end(), less);
  }
  // Stable sorting leaves the last of equal keys last among them.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (i + 1 < n && key_of(order[i]) == key_of(order[i + 1])) continue;
    order[kept++] = order[i];
  }
  order.resize(kept);
}

}  // namespace korvel::json::detail
