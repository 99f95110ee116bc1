#include "shell/chromium/caller_reports.hpp"

#include "shell/chromium/json_fields.hpp"
#include "shell/host/origins.hpp"
#include "shell/host/url_parts.hpp"

namespace korvel::shell::chromium {
namespace {

// Far more than the calls that a page has on their way at once.
constexpr std::size_t kMaxReports = 256;

}  // namespace

std::optional<std::pair<std::string, RequestSender>> call_report(const nlohmann::json& params) {
  const nlohmann::json* request = json_member(params, "request");
  if (!request || json_string(*request, "method") != "POST") return std::nullopt;
  const auto url = parse_url(json_string(*request, "url"));
  if (!url || url->scheme != "http" || url->host != kIpcHost || url->port) return std::nullopt;
  std::string id = json_string(params, "requestId");
  if (id.empty()) return std::nullopt;
  return std::pair{std::move(id),
                   RequestSender{json_string(params, "frameId"), json_string(params, "documentURL")}};
}

CallerReports::CallerReports(boost::asio::any_io_executor strand, std::chrono::milliseconds patience)
    : strand_(std::move(strand)), patience_(patience) {}

void CallerReports::reported(std::string request_id, RequestSender report) {
  if (const auto it = waiting_.find(request_id); it != waiting_.end()) {
    Judge judge = std::move(it->second.judge);
    waiting_.erase(it);  // cancels its timer
    judge(&report);
    return;
  }
  report_order_.push_back(request_id);
  reports_.insert_or_assign(std::move(request_id), std::move(report));
  while (report_order_.size() > kMaxReports) {
    reports_.erase(report_order_.front());
    report_order_.pop_front();
  }
}

void CallerReports::when_reported(std::string request_id, Judge judge) {
  if (request_id.empty()) {
    judge(nullptr);
    return;
  }
  if (const auto it = reports_.find(request_id); it != reports_.end()) {
    const RequestSender report = std::move(it->second);
    reports_.erase(it);
    judge(&report);
    return;
  }
  if (waiting_.contains(request_id)) {
    // The browser's ids are unique; a second call under one id cannot be paired with any report, and must
    // not take the first one's place, which would then never be answered.
    judge(nullptr);
    return;
  }
  auto timer = std::make_unique<boost::asio::steady_timer>(strand_, patience_);
  timer->async_wait([this, request_id](boost::system::error_code ec) {
    if (!ec) give_up(request_id);
  });
  waiting_.emplace(std::move(request_id), Waiting{std::move(timer), std::move(judge)});
}

void CallerReports::give_up(const std::string& request_id) {
  const auto it = waiting_.find(request_id);
  if (it == waiting_.end()) return;
  Judge judge = std::move(it->second.judge);
  waiting_.erase(it);
  judge(nullptr);
}

void CallerReports::abandon() {
  waiting_.clear();
  reports_.clear();
  report_order_.clear();
}

}  // namespace korvel::shell::chromium
