#include "core/json/refusal.hpp"

#include <iterator>
#include <nlohmann/json.hpp>

#include "core/json/parse.hpp"

namespace korvel::json::detail {
namespace {

// Keeps nothing: only the nesting limit is ours, the rest of the message is the library's.
class Checker {
 public:
  using json = nlohmann::json;

  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(json::number_integer_t) { return true; }
  bool number_unsigned(json::number_unsigned_t) { return true; }
  bool number_float(json::number_float_t, const json::string_t&) { return true; }
  bool string(json::string_t&) { return true; }
  bool binary(json::binary_t&) { return false; }
  bool key(json::string_t&) { return true; }
  bool start_object(std::size_t) { return open(); }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    error_ = e.what();
    return false;
  }

  const std::string& error() const { return error_; }

 private:
  bool open() {
    if (depth_ >= kMaxDepth) {
      error_ = "recursion limit exceeded: more than 127 nested levels";
      return false;
    }
    ++depth_;
    return true;
  }
  bool close() {
    --depth_;
    return true;
  }

  std::size_t depth_ = 0;
  std::string error_;
};

}  // namespace

std::string refusal_text(std::string_view text, std::string fallback) {
  // The byte-order mark and the NUL byte are refused before the library sees them (it would skip the one
  // and stop at the other); the fast reader words those two itself.
  if (text.starts_with("\xEF\xBB\xBF") || text.find('\0') != std::string_view::npos) return fallback;
  Checker checker;
  const bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &checker,
                                            nlohmann::json::input_format_t::json, true, false);
  if (ok) return fallback;
  return checker.error().empty() ? std::string("invalid JSON") : checker.error();
}

}  // namespace korvel::json::detail
