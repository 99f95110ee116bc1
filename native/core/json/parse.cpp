#include "core/json/parse.hpp"

#include <iterator>
#include <vector>

#include "core/json/key_order.hpp"
#include "core/json/refusal.hpp"
#include "core/json/scan.hpp"

// GCC 12 takes the moves of a freshly built variant-holding `Value` for reads of uninitialised storage
// (a known false positive of -Wmaybe-uninitialized with std::variant at -O2).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

namespace korvel::json {
namespace {

// Builds the tree bottom-up: the members and items of every open container wait on two shared stacks and
// move into a vector of exactly their size when it closes, so that no container grows in place.
class Builder {
 public:
  explicit Builder(bool canonical) : canonical_(canonical) {}

  void null() { put(Value()); }
  void boolean(bool b) { put(Value::boolean(b)); }
  void number(std::string_view text, bool integral) { put(Value::number(std::string(text), integral)); }
  void string(std::string_view s, bool) { put(Value::string(std::string(s))); }
  void key(std::string_view k, bool) { key_.assign(k); }
  void start_object() { open(true, members_.size()); }
  void start_array() { open(false, items_.size()); }
  void end_object() {
    const std::size_t base = close();
    const std::size_t n = members_.size() - base;
    Member* pending = members_.data() + base;
    auto key_at = [&](std::size_t i) -> std::string_view { return pending[i].first; };
    Object members;
    // Ordering the pending members and moving them once, in order, spares the object a sort in place.
    if (canonical_ && !detail::in_canonical_order(n, key_at)) {
      detail::canonical_order(order_, n, key_at);
      members.reserve(order_.size());
      for (std::size_t i : order_)
        members.push_back(std::move(pending[i]));
    } else {
      members.assign(std::make_move_iterator(pending), std::make_move_iterator(pending + n));
    }
    members_.resize(base);
    put(Value::object(std::move(members)));
  }
  void end_array() {
    const std::size_t base = close();
    Array items(std::make_move_iterator(items_.begin() + static_cast<std::ptrdiff_t>(base)),
                std::make_move_iterator(items_.end()));
    items_.resize(base);
    put(Value::array(std::move(items)));
  }

  Value take() { return std::move(root_); }

 private:
  struct Frame {
    bool object;
    std::size_t base;
  };

  void open(bool object, std::size_t base) {
    // The scanner refuses a level past the limit before calling here.
    frames_[depth_] = Frame{object, base};
    keys_[depth_] = std::move(key_);
    ++depth_;
  }
  // The key under which the closing container goes into its parent, kept aside while its own keys came.
  std::size_t close() {
    --depth_;
    key_ = std::move(keys_[depth_]);
    return frames_[depth_].base;
  }
  void put(Value v) {
    if (depth_ == 0) {
      root_ = std::move(v);
    } else if (frames_[depth_ - 1].object) {
      members_.emplace_back(std::move(key_), std::move(v));
    } else {
      items_.push_back(std::move(v));
    }
  }

  bool canonical_;
  std::size_t depth_ = 0;
  Frame frames_[kMaxDepth];
  std::string keys_[kMaxDepth];
  std::string key_;
  std::vector<Member> members_;
  std::vector<std::size_t> order_;
  Array items_;
  Value root_;
};

Expected<Value, std::string> parse_with(std::string_view text, bool canonical) {
  detail::Scanner scanner(text);
  Builder builder(canonical);
  if (!scanner.run(builder)) return fail(detail::refusal_text(text, scanner.error()));
  return builder.take();
}

}  // namespace

Expected<Value, std::string> parse(std::string_view text) {
  return parse_with(text, false);
}

Expected<Value, std::string> parse_canonical(std::string_view text) {
  return parse_with(text, true);
}

}  // namespace korvel::json
