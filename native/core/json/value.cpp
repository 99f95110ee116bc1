#include "core/json/value.hpp"

#include <algorithm>

namespace korvel::json {
namespace {
constexpr std::size_t kInsertionSortLimit = 16;
}  // namespace

const Value* Value::find(std::string_view key) const {
  const auto& m = members();
  for (auto it = m.rbegin(); it != m.rend(); ++it) {
    if (it->first == key) return &it->second;
  }
  return nullptr;
}

void canonicalize(Value& value) {
  // Depth is bounded by the parser (127 levels), so recursion is safe here.
  if (value.is_array()) {
    for (auto& item : value.items())
      canonicalize(item);
    return;
  }
  if (!value.is_object()) return;
  for (auto& member : value.members())
    canonicalize(member.second);
  sort_members(value.members());
}

void sort_members(Object& members) {
  if (members.size() < 2) return;
  auto by_key = [](const Member& a, const Member& b) { return a.first < b.first; };
  if (std::is_sorted(members.begin(), members.end(), by_key) &&
      std::adjacent_find(members.begin(), members.end(), [](const Member& a, const Member& b) {
        return a.first == b.first;
      }) == members.end()) {
    return;
  }
  if (members.size() <= kInsertionSortLimit) {
    // Objects are mostly small: a stable insertion sort avoids stable_sort's temporary buffer.
    for (std::size_t i = 1; i < members.size(); ++i) {
      std::size_t j = i;
      while (j > 0 && by_key(members[i], members[j - 1]))
        --j;
      if (j != i)
        std::rotate(members.begin() + static_cast<std::ptrdiff_t>(j),
                    members.begin() + static_cast<std::ptrdiff_t>(i),
                    members.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
  } else {
    std::stable_sort(members.begin(), members.end(), by_key);
  }
  // Of equal keys, stable sorting leaves the last occurrence last; keep that one.
  auto out = members.begin();
  for (auto it = members.begin(); it != members.end(); ++it) {
    auto next = std::next(it);
    if (next != members.end() && next->first == it->first) continue;
    if (out != it) *out = std::move(*it);
    ++out;
  }
  members.erase(out, members.end());
}

}  // namespace korvel::json
