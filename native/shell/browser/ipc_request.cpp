#include "shell/browser/ipc_request.hpp"

#include "shell/browser/base64.hpp"

namespace korvel::shell {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_utf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t len = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + len > s.size()) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = cp << 6 | (cc & 0x3F);
    }
    const bool overlong = (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

char ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string ipc_key_from_path(std::string_view path) {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  std::string key;
  key.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '%' && i + 2 < path.size() && hex_value(path[i + 1]) >= 0 && hex_value(path[i + 2]) >= 0) {
      key += static_cast<char>(hex_value(path[i + 1]) * 16 + hex_value(path[i + 2]));
      i += 2;
    } else {
      key += path[i];
    }
  }
  if (!is_utf8(key)) return std::string(path);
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
    if (has_body) return fail(std::string("the request body was not handed over"));
    return body;
  }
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
