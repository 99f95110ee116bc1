/*
 * Turns the JSON of a paused request into typed values: its kind, its headers and its decoded
 * body. The three functions share no state and can be called in any order. Only the body reader
 * can fail; the other two answer odd input with a fallback kind or with fewer headers. It also
 * undoes cut_post_data_entries, putting each moved part back where its marker stands.
 */
#include "shell/chromium/paused_request.hpp"

#include <array>
#include <utility>

#include "shell/chromium/base64.hpp"
#include "shell/chromium/post_data_filter.hpp"

namespace korvel::shell::chromium {
namespace {

// Every other type (Script, Stylesheet, Image, Font, Prefetch, Ping, ...) is `other`.
constexpr std::array<std::pair<std::string_view, RequestKind>, 7> kKinds = {{
    {"Document", RequestKind::document},
    {"Fetch", RequestKind::fetch},
    {"XHR", RequestKind::fetch},
    {"Preflight", RequestKind::preflight},
    {"WebSocket", RequestKind::connection},
    {"EventSource", RequestKind::connection},
    {"Media", RequestKind::connection},
}};

// Changes A to Z only, whatever the locale; bytes of 0x80 and above pass through untouched.
char ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

RequestKind request_kind(std::string_view resource_type) {
  for (const auto& [type, kind] : kKinds) {
    if (type == resource_type) return kind;
  }
  return RequestKind::other;
}

std::vector<Header> lowercase_headers(const nlohmann::json& headers) {
  std::vector<Header> out;
  if (!headers.is_object()) return out;
  for (const auto& [name, value] : headers.items()) {
    // get<std::string>() throws on any other JSON type, so such a header is left out.
    if (!value.is_string()) continue;
    Header h{name, value.get<std::string>()};
    for (char& c : h.name)
      c = ascii_lower(c);
    out.push_back(std::move(h));
  }
  return out;
}

Expected<std::string, std::string> read_request_body(const nlohmann::json& request,
                                                     const std::vector<std::string>& cut) {
  std::string body;
  const auto entries = request.find("postDataEntries");
  const auto flag = request.find("hasPostData");
  // The type is checked before get<bool>(), which would throw on a value that is not a boolean.
  const bool has_body = flag != request.end() && flag->is_boolean() && flag->get<bool>();
  if (entries == request.end() || !entries->is_array()) {
    // Without entries, only the flag tells a request with no body from one whose body is missing.
    if (has_body) return fail(std::string("the request body was not handed over"));
    return body;
  }
  std::size_t next_cut = 0;
  for (const auto& entry : *entries) {
    const auto bytes = entry.find("bytes");
    if (bytes == entry.end() || !bytes->is_string()) {
      return fail(std::string("a part of the request body was not handed over"));
    }
    std::string_view text = bytes->get_ref<const std::string&>();
    // Markers take the cut parts in order: entries "*", "QUJD", "*" decode cut[0], then "ABC",
    // then cut[1]. A marker with no part left is an error.
    if (text == kCutEntry) {
      if (next_cut == cut.size()) return fail(std::string("a part of the request body was not handed over"));
      text = cut[next_cut++];
    }
    // Each entry is decoded on its own and appended, so padding at the end of one does not disturb
    // the next.
    if (!base64_decode_append(text, body)) {
      return fail(std::string("the request body was not valid base64"));
    }
  }
  return body;
}

}  // namespace korvel::shell::chromium
