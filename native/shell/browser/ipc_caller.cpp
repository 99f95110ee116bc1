/*
 * Works in two steps: call_report() picks page calls out of the network events and keeps who sent
 * them under the request id, and identify_caller() later weighs such a report against the top
 * frame and the Origin header.
 */
#include "shell/browser/ipc_caller.hpp"

#include "shell/browser/json_fields.hpp"
#include "shell/browser/local_page.hpp"
#include "shell/browser/origins.hpp"
#include "shell/browser/page_state.hpp"
#include "shell/browser/url_parts.hpp"

namespace korvel::shell {

Caller identify_caller(std::string_view main_frame_id, const RequestReport* report, std::string_view origin) {
  // An empty main frame id matches nobody, not even a report whose own frame id is empty.
  if (main_frame_id.empty() || !report || report->frame_id != main_frame_id) return {};
  return {kMainLabel, is_local_page(report->document_url) && origin == kAppOrigin};
}

std::optional<std::pair<std::string, RequestReport>> call_report(const nlohmann::json& params) {
  const nlohmann::json* request = json_member(params, "request");
  if (!request || json_string(*request, "method") != "POST") return std::nullopt;
  const auto url = parse_url(json_string(*request, "url"));
  // The IPC origin has no port, so a URL that parses with one is another origin.
  if (!url || url->scheme != "http" || url->host != kIpcHost || url->port) return std::nullopt;
  std::string id = json_string(params, "requestId");
  if (id.empty()) return std::nullopt;
  return std::pair{std::move(id),
                   RequestReport{json_string(params, "frameId"), json_string(params, "documentURL")}};
}

}  // namespace korvel::shell
