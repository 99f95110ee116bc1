/*
 * Looks up object members and puts values into canonical key order. Canonicalizing recurses into
 * nested values first and then orders the object's own members, replacing the list only when it is
 * not already in order.
 */
#include "core/json/value.hpp"

#include <vector>

#include "core/json/key_order.hpp"

namespace korvel::json {
// The value must be an object: members() throws std::bad_variant_access for any other kind.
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
  auto key_at = [&](std::size_t i) -> std::string_view { return members[i].first; };
  if (detail::in_canonical_order(members.size(), key_at)) return;
  std::vector<std::size_t> order;
  detail::canonical_order(order, members.size(), key_at);
  Object sorted;
  sorted.reserve(order.size());
  // The indexes refer to the old list, so members move into a second one. Those whose index is not
  // in `order` are dropped with the old list.
  for (std::size_t i : order)
    sorted.push_back(std::move(members[i]));
  members = std::move(sorted);
}

}  // namespace korvel::json
