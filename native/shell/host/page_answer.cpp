#include "shell/host/page_answer.hpp"

#include "shell/host/origins.hpp"

namespace korvel::shell {
namespace {

constexpr int kOk = 200;
constexpr int kNoContent = 204;
constexpr int kBadRequest = 400;

constexpr std::string_view kJsonType = "application/json";
constexpr std::string_view kBytesType = "application/octet-stream";
constexpr std::string_view kFailureType = "text/plain; charset=utf-8";

struct HeaderConstant {
  std::string_view name;
  std::string_view value;
};

// Carried by every answer to a call: the page may read it, and no cache ever keeps one.
constexpr HeaderConstant kCallHeaders[] = {
    {"Access-Control-Allow-Origin", kAppOrigin},
    {"Cache-Control", "no-store"},
};

constexpr HeaderConstant kPreflightHeaders[] = {
    {"Access-Control-Allow-Origin", kAppOrigin},
    {"Access-Control-Allow-Methods", "POST"},
    {"Access-Control-Allow-Headers", "content-type, x-chat-peer"},
    {"Access-Control-Max-Age", "600"},
};

void add(std::vector<HttpHeader>& headers, std::string_view name, std::string_view value) {
  headers.push_back({std::string(name), std::string(value)});
}

std::string_view content_type_of(Answer::Kind kind) {
  switch (kind) {
    case Answer::Kind::json:
      return kJsonType;
    case Answer::Kind::bytes:
      return kBytesType;
    case Answer::Kind::failure:
      break;
  }
  return kFailureType;
}

bool is_html(const ServedFile& file) {
  return file.path.ends_with(".html");
}

}  // namespace

PageAnswer asset_answer(ServedFile file, std::string_view policy) {
  PageAnswer answer{kOk, {}, std::move(file.body)};
  add(answer.headers, "Content-Type", file.content_type);
  if (is_html(file)) add(answer.headers, "Content-Security-Policy", policy);
  return answer;
}

// Refused rather than served under the policy: any other file of the app origin in the window's place
// (an SVG, a script, the text of a miss) would be a page of that origin, so its calls would pass for the
// app page's own, while the app page and all its state would be gone and the navigation guard, which only
// sends the window back from other origins, would not bring it back. Refused, the navigation simply does
// not happen.
std::optional<PageAnswer> page_file_answer(Expected<ServedFile, AssetMiss> file, bool as_document,
                                           const HtmlPolicy& policy) {
  if (!file) {
    if (as_document) return std::nullopt;
    return asset_miss_answer(file.error());
  }
  if (!is_html(*file)) {
    if (as_document) return std::nullopt;
    return asset_answer(std::move(*file), {});
  }
  return asset_answer(std::move(*file), policy());
}

PageAnswer asset_miss_answer(const AssetMiss& miss) {
  PageAnswer answer{miss.status, {}, miss.reason};
  add(answer.headers, "Content-Type", kFailureType);
  return answer;
}

PageAnswer ipc_answer(Answer answer) {
  PageAnswer out{answer.kind == Answer::Kind::failure ? kBadRequest : kOk, {}, std::move(answer.data)};
  add(out.headers, "Content-Type", content_type_of(answer.kind));
  for (const auto& h : kCallHeaders)
    add(out.headers, h.name, h.value);
  return out;
}

PageAnswer ipc_preflight_answer() {
  PageAnswer out{kNoContent, {}, {}};
  for (const auto& h : kPreflightHeaders)
    add(out.headers, h.name, h.value);
  return out;
}

}  // namespace korvel::shell
