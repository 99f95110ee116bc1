#pragma once
// Pairs each paused page call with the page session's network report of the same request, which names the
// frame that sent it (host/caller.hpp): Fetch names the top frame for every request of the page, also for one
// sent from an about:blank frame or a dedicated worker. Both carry the browser's request id and either may
// come first; a call that no report follows within the patience was sent by no frame of the page, a dedicated
// worker's, and is judged without one.
//
// Runs on the DevTools strand.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

#include "shell/host/caller.hpp"

namespace korvel::shell::chromium {

// From the params of Network.requestWillBeSent: the request id and the sender of a call to the IPC origin;
// none for every other request (a preflight included: it carries no call).
std::optional<std::pair<std::string, RequestSender>> call_report(const nlohmann::json& params);

class CallerReports {
 public:
  using Judge = std::function<void(const RequestSender* report)>;

  CallerReports(boost::asio::any_io_executor strand, std::chrono::milliseconds patience);

  void reported(std::string request_id, RequestSender report);
  // Runs `judge` exactly once: at once when the report is there (or `request_id` is empty: none can come),
  // when the report comes, or with none after the patience.
  void when_reported(std::string request_id, Judge judge);
  // The browser has gone: the waiting calls have nobody left to answer, and no timer may keep the run alive.
  void abandon();

 private:
  struct Waiting {
    std::unique_ptr<boost::asio::steady_timer> timer;
    Judge judge;
  };
  void give_up(const std::string& request_id);

  boost::asio::any_io_executor strand_;
  std::chrono::milliseconds patience_;
  std::map<std::string, RequestSender> reports_;
  // Oldest first; bounds the reports that no call claims (a fetch cancelled before it was sent).
  std::deque<std::string> report_order_;
  std::map<std::string, Waiting> waiting_;
};

}  // namespace korvel::shell::chromium
