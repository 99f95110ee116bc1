/*
 * Takes a page call's request apart: the command key from the URL path, headers under lowercase
 * names, and the body joined from its base64 parts. A malformed escape in the path is kept as
 * text, whereas a body that cannot be read in full is an error.
 */
#include "shell/browser/ipc_request.hpp"

#include "core/base/text.hpp"

#include "shell/browser/base64.hpp"

namespace korvel::shell {
namespace {

// Changes ASCII letters only, whatever the locale.
char ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string ipc_key_from_path(std::string_view path) {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  std::string key;
  key.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    // "a%3Ab" becomes "a:b" (3 * 16 + 10 = 58); "%zz" or a "%2" at the end stays as written.
    if (path[i] == '%' && i + 2 < path.size() && hex_digit_value(path[i + 1]) >= 0 &&
        hex_digit_value(path[i + 2]) >= 0) {
      key += static_cast<char>(hex_digit_value(path[i + 1]) * 16 + hex_digit_value(path[i + 2]));
      i += 2;
    } else {
      key += path[i];
    }
  }
  // Falls back to the undecoded path, less its leading "/": "/%FF" gives "%FF", not a lone invalid
  // byte.
  if (!is_valid_utf8(key)) return std::string(path);
  return key;
}

std::vector<Header> lowercase_headers(const nlohmann::json& headers) {
  std::vector<Header> out;
  if (!headers.is_object()) return out;
  for (const auto& [name, value] : headers.items()) {
    if (!value.is_string()) continue;
    Header h{name, value.get<std::string>()};
    for (char& c : h.name)
      c = ascii_lower(c);
    out.push_back(std::move(h));
  }
  return out;
}

// The first match wins. A missing header and one with an empty value look the same to the caller.
std::string_view find_header(const std::vector<Header>& headers, std::string_view lowercase_name) {
  for (const auto& h : headers) {
    if (h.name == lowercase_name) return h.value;
  }
  return {};
}

Expected<std::string, std::string> read_request_body(const nlohmann::json& request) {
  std::string body;
  const auto entries = request.find("postDataEntries");
  const auto flag = request.find("hasPostData");
  const bool has_body = flag != request.end() && flag->is_boolean() && flag->get<bool>();
  if (entries == request.end() || !entries->is_array()) {
    // Without this a call whose body went missing would run as if it had been sent empty.
    if (has_body) return fail(std::string("the request body was not handed over"));
    return body;
  }
  // Each part is base64 of its own, padding included, so parts are decoded one by one: "YWI=" and
  // "Yw==" give "abc".
  for (const auto& entry : *entries) {
    const auto bytes = entry.find("bytes");
    if (bytes == entry.end() || !bytes->is_string()) {
      return fail(std::string("a part of the request body was not handed over"));
    }
    if (!base64_decode_append(bytes->get_ref<const std::string&>(), body)) {
      return fail(std::string("the request body was not valid base64"));
    }
  }
  return body;
}

}  // namespace korvel::shell
