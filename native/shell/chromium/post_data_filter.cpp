#include "shell/chromium/post_data_filter.hpp"

#include <cstring>
#include <string_view>

namespace korvel::shell::chromium {
namespace {

constexpr std::string_view kKey = "\"postData\":\"";
constexpr std::string_view kFollower = ",\"hasPostData\":true";
constexpr std::string_view kPausedStart = "{\"method\":\"Fetch.requestPaused\"";
// A quote cannot stand unescaped inside a JSON string, so these match only the message's own structure.
constexpr std::string_view kFirstEntry = "\"postDataEntries\":[{\"bytes\":\"";
constexpr std::string_view kNextEntry = "\"},{\"bytes\":\"";

// The position of the quote that ends the JSON string whose text starts at `from`, or npos.
std::size_t string_end(const std::string& text, std::size_t from) {
  std::size_t i = from;
  while (i < text.size()) {
    const void* hit = std::memchr(text.data() + i, '"', text.size() - i);
    if (!hit) return std::string::npos;
    const std::size_t quote = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
    std::size_t backslashes = 0;
    while (quote - backslashes > from && text[quote - backslashes - 1] == '\\')
      ++backslashes;
    if (backslashes % 2 == 0) return quote;
    i = quote + 1;
  }
  return std::string::npos;
}

}  // namespace

bool drop_lossy_post_data(std::string& message) {
  for (std::size_t at = message.find(kKey); at != std::string::npos; at = message.find(kKey, at + 1)) {
    const std::size_t start = at + kKey.size();
    const std::size_t end = string_end(message, start);
    if (end == std::string::npos) return false;
    if (std::string_view(message).substr(end + 1, kFollower.size()) == kFollower) {
      message.erase(start, end - start);
      return true;
    }
  }
  return false;
}

std::vector<std::string> cut_post_data_entries(std::string& message) {
  std::vector<std::string> cut;
  if (!message.starts_with(kPausedStart)) return cut;
  std::size_t at = message.find(kFirstEntry);
  if (at == std::string::npos) return cut;
  at += kFirstEntry.size();
  while (true) {
    const void* hit = std::memchr(message.data() + at, '"', message.size() - at);
    if (!hit) return cut;
    const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(hit) - message.data());
    // Base64 carries no escapes; a backslash means this is not the text the browser writes.
    if (std::memchr(message.data() + at, '\\', end - at)) return cut;
    cut.emplace_back(message, at, end - at);
    message.replace(at, end - at, kCutEntry);
    at += kCutEntry.size();
    if (std::string_view(message).substr(at, kNextEntry.size()) != kNextEntry) return cut;
    at += kNextEntry.size();
  }
}

}  // namespace korvel::shell::chromium
