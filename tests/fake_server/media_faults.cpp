/*
 * Keeps a table from path to fault, filled through a control route and turned into answers on
 * demand. The route handler reads the query with form_value and checks all it needs before it
 * stores or erases an entry; find hands out a copy, from which fault_answer builds the Response.
 * The handler shares ownership of the table, and the table's mutex lets faults be set and looked
 * up from different threads.
 */
#include "fake_server/media_faults.hpp"

#include <array>
#include <charconv>
#include <string_view>
#include <utility>

#include "fake_server/form_query.hpp"

namespace korvel::fake {
namespace {

constexpr const char* kBadRequest = "bad_request";
constexpr std::string_view kApiPrefix = "/v1/";
// A short body behind a longer declaration: enough to show that it was never read.
constexpr std::size_t kDeclaredBody = 1024;
// A prime period does not line up with power-of-two buffer sizes: byte 256 is 5, not 0, so a shift
// by 256 bytes is visible.
constexpr std::size_t kPatternPeriod = 251;
// Above every cap the host has, below what a test machine holds comfortably.
constexpr std::size_t kLargestFault = 64u << 20;

// "none" has no entry because it names no kind: the route handles it before the lookup by clearing
// the path's fault.
constexpr std::array<std::pair<std::string_view, MediaFaultKind>, 5> kKinds{{
    {"declare", MediaFaultKind::declare},
    {"body", MediaFaultKind::body},
    {"chunked", MediaFaultKind::chunked},
    {"empty", MediaFaultKind::empty},
    {"unavailable", MediaFaultKind::unavailable},
}};

std::optional<MediaFaultKind> kind_of(std::string_view name) {
  for (const auto& [text, kind] : kKinds) {
    if (text == name) return kind;
  }
  return std::nullopt;
}

std::optional<std::size_t> count_of(std::string_view text) {
  std::size_t n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // Parsing stops at the first non-digit, so the end check refuses "12x"; a number too large for
  // size_t comes back in `ec`. The largest count accepted is 64 * 1024 * 1024 = 67108864.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || n > kLargestFault)
    return std::nullopt;
  return n;
}

Response binary(std::string body) {
  Response r;
  r.headers.emplace_back("Content-Type", "application/octet-stream");
  r.body = std::move(body);
  return r;
}

}  // namespace

void MediaFaults::set(std::string path, MediaFault fault) {
  std::lock_guard lock(mutex_);
  faults_[std::move(path)] = fault;
}

void MediaFaults::clear(const std::string& path) {
  std::lock_guard lock(mutex_);
  faults_.erase(path);
}

std::optional<MediaFault> MediaFaults::find(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto it = faults_.find(path);
  if (it == faults_.end()) return std::nullopt;
  // A copy, so the caller can build its answer after the lock is released, even if the entry is
  // replaced meanwhile.
  return it->second;
}

std::string media_pattern(std::size_t bytes) {
  std::string out(bytes, '\0');
  for (std::size_t i = 0; i < bytes; ++i)
    out[i] = static_cast<char>(i % kPatternPeriod);
  return out;
}

Response fault_answer(const MediaFault& fault) {
  switch (fault.kind) {
    case MediaFaultKind::declare: {
      Response r = binary(media_pattern(kDeclaredBody));
      // With 5000 bytes asked for, the answer declares 5000 and carries 1024. The body falls short
      // only for counts above 1024.
      r.declared_length = fault.bytes;
      return r;
    }
    case MediaFaultKind::body:
      return binary(media_pattern(fault.bytes));
    case MediaFaultKind::chunked: {
      Response r = binary(media_pattern(fault.bytes));
      r.chunked = true;
      return r;
    }
    case MediaFaultKind::empty:
      return binary("");
    case MediaFaultKind::unavailable:
      break;
  }
  return Response::error(404, "chat_unavailable");
}

void install_media_fault_route(FakeServer& server, std::shared_ptr<MediaFaults> faults) {
  server.on("POST", "/test/media-fault", [faults](const Request& request) {
    auto path = form_value(request.query, "path");
    auto name = form_value(request.query, "fault");
    // The prefix is tested on the decoded path, so "%2Fv1%2Fchats" passes as "/v1/chats" and is
    // stored in that form.
    if (!path || !path->starts_with(kApiPrefix) || !name) return Response::error(400, kBadRequest);
    if (*name == "none") {
      faults->clear(*path);
      return Response::empty(204);
    }
    auto kind = kind_of(*name);
    if (!kind) return Response::error(400, kBadRequest);
    MediaFault fault{*kind, 0};
    // Only these kinds need a count, and 0 is a valid one; for the others a given `bytes` is
    // ignored and stays 0.
    if (*kind == MediaFaultKind::declare || *kind == MediaFaultKind::body ||
        *kind == MediaFaultKind::chunked) {
      auto text = form_value(request.query, "bytes");
      auto bytes = text ? count_of(*text) : std::nullopt;
      if (!bytes) return Response::error(400, kBadRequest);
      fault.bytes = *bytes;
    }
    faults->set(std::move(*path), fault);
    return Response::empty(204);
  });
}

}  // namespace korvel::fake
