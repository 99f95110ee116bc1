#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "shell/chromium/caller_reports.hpp"
#include "shell/chromium/main_world.hpp"

namespace korvel::shell::chromium {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

constexpr const char* kMain = "MAINFRAME";

TEST(CallReport, ReadsOnlyCallsToTheIpcOrigin) {
  const auto params = [](const char* method, const char* url) {
    return json{{"requestId", "7365.21"},
                {"frameId", kMain},
                {"documentURL", "http://korvel.localhost/"},
                {"request", {{"method", method}, {"url", url}}}};
  };
  const auto call = call_report(params("POST", "http://ipc.localhost/login"));
  ASSERT_TRUE(call);
  EXPECT_EQ(call->first, "7365.21");
  EXPECT_EQ(call->second.frame_id, kMain);
  EXPECT_EQ(call->second.document_url, "http://korvel.localhost/");

  const json others[] = {
      params("OPTIONS", "http://ipc.localhost/login"),  // the preflight
      params("GET", "http://ipc.localhost/login"),
      params("POST", "http://korvel.localhost/login"),
      params("POST", "http://ipc.localhost:8080/login"),
      params("POST", "https://ipc.localhost/login"),
      json{{"frameId", kMain}, {"request", {{"method", "POST"}, {"url", "http://ipc.localhost/login"}}}},
      json{{"requestId", "1"}},
  };
  for (const auto& p : others)
    EXPECT_FALSE(call_report(p)) << p.dump();
}

// The verdicts of the calls, in the order they were judged: the report's document, or "none".
struct Verdicts {
  std::vector<std::string> seen;
  CallerReports::Judge judge() {
    return [this](const RequestSender* r) { seen.push_back(r ? r->document_url : "none"); };
  }
};

TEST(CallerReports, PairsACallWithItsReportInEitherOrder) {
  boost::asio::io_context io;
  CallerReports reports(io.get_executor(), 50ms);
  Verdicts v;

  reports.reported("1", {kMain, "first"});
  reports.when_reported("1", v.judge());  // the report came first
  EXPECT_EQ(v.seen, std::vector<std::string>{"first"});

  reports.when_reported("2", v.judge());  // the call came first
  reports.reported("3", {kMain, "another request"});
  EXPECT_EQ(v.seen.size(), 1u);
  reports.reported("2", {kMain, "second"});
  EXPECT_EQ(v.seen, (std::vector<std::string>{"first", "second"}));

  reports.when_reported("", v.judge());  // without an id no report can come: at once
  EXPECT_EQ(v.seen.back(), "none");

  reports.when_reported("4", v.judge());  // never reported: after the patience
  EXPECT_EQ(v.seen.size(), 3u);
  io.run();
  EXPECT_EQ(v.seen, (std::vector<std::string>{"first", "second", "none", "none"}));

  // A report is claimed once; the same id again waits for a report of its own.
  reports.when_reported("1", v.judge());
  io.restart();
  io.run();
  EXPECT_EQ(v.seen.back(), "none");
  EXPECT_EQ(v.seen.size(), 5u);
}

TEST(CallerReports, EachCallIsJudgedOnce) {
  boost::asio::io_context io;
  CallerReports reports(io.get_executor(), 20ms);
  Verdicts v;
  reports.when_reported("1", v.judge());
  reports.when_reported("1", v.judge());  // a second call under the same id cannot take the first one's place
  EXPECT_EQ(v.seen, std::vector<std::string>{"none"});
  reports.reported("1", {kMain, "report"});
  io.run();  // the first call's patience was cancelled with its verdict
  EXPECT_EQ(v.seen, (std::vector<std::string>{"none", "report"}));

  reports.when_reported("2", v.judge());
  reports.abandon();  // the browser has gone
  io.restart();
  io.run();
  EXPECT_EQ(v.seen.size(), 2u);
}

TEST(CallerReports, KeepsOnlyTheRecentUnclaimedReports) {
  boost::asio::io_context io;
  CallerReports reports(io.get_executor(), 1ms);
  Verdicts v;
  for (int i = 0; i < 1000; ++i)
    reports.reported(std::to_string(i), {kMain, std::to_string(i)});
  reports.when_reported("999", v.judge());
  reports.when_reported("0", v.judge());
  io.run();
  EXPECT_EQ(v.seen, (std::vector<std::string>{"999", "none"}));
}

json created(std::int64_t id, const char* frame, bool is_default) {
  return {{"context", {{"id", id}, {"auxData", {{"frameId", frame}, {"isDefault", is_default}}}}}};
}
json binding_from(std::int64_t id) {
  return {{"name", "__korvelResize"}, {"payload", "se"}, {"executionContextId", id}};
}

TEST(MainWorld, OnlyTheTopFramesPageWorldAsksForAResize) {
  MainWorld world;
  EXPECT_FALSE(world.sent(binding_from(1))) << "no context known yet";

  world.on_created(created(1, kMain, true), kMain);
  world.on_created(created(2, kMain, false), kMain);   // an isolated world of the top frame
  world.on_created(created(3, "CHILD", true), kMain);  // an about:blank frame's page world
  EXPECT_TRUE(world.sent(binding_from(1)));
  EXPECT_FALSE(world.sent(binding_from(2)));
  EXPECT_FALSE(world.sent(binding_from(3)));
  EXPECT_FALSE(world.sent(json{{"name", "__korvelResize"}, {"payload", "se"}}));

  world.on_destroyed(json{{"executionContextId", 3}});
  EXPECT_TRUE(world.sent(binding_from(1)));
  // A new document: its world may be created before the old one is reported gone.
  world.on_created(created(4, kMain, true), kMain);
  world.on_destroyed(json{{"executionContextId", 1}});
  EXPECT_FALSE(world.sent(binding_from(1)));
  EXPECT_TRUE(world.sent(binding_from(4)));

  world.on_cleared();
  EXPECT_FALSE(world.sent(binding_from(4)));
  world.on_created(created(5, kMain, true), "");  // before the page target is known
  EXPECT_FALSE(world.sent(binding_from(5)));
}

}  // namespace
}  // namespace korvel::shell::chromium
