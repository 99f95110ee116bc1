#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "shell/chromium/post_data_filter.hpp"

namespace korvel::shell::chromium {
namespace {

using nlohmann::json;
using ordered = nlohmann::ordered_json;

// A paused request in Chromium's key order: headers, then the lossy copy, then the flag and the real body.
std::string paused(const ordered& headers, const std::string& lossy) {
  return ordered{{"method", "Fetch.requestPaused"},
                 {"params",
                  {{"requestId", "interception-job-3.0"},
                   {"request",
                    {{"url", "http://ipc.localhost/chat_send_file"},
                     {"headers", headers},
                     {"postData", lossy},
                     {"hasPostData", true},
                     {"postDataEntries", ordered::array({{{"bytes", "AAEC/w=="}}})}}}}}}
      .dump();
}

TEST(DropLossyPostData, EmptiesOnlyTheBrowsersCopyAndKeepsTheRest) {
  const struct {
    const char* name;
    ordered headers;
    std::string lossy;
  } cases[] = {
      {"plain", {{"Content-Type", "application/octet-stream"}}, std::string("\x01\x02 text", 7)},
      {"quotes and backslashes", ordered::object(), "a\"b\\\\\"c\\"},
      // Headers are the page's to choose; none of them may be taken for the copy.
      {"a header named postData",
       {{"postData", "x"}, {"hasPostData", "true"}, {"Content-Type", "application/octet-stream"}},
       "lossy"},
      {"a header ending in a backslash", {{"x-chat-peer", "peer\\"}}, "lossy"},
  };
  for (const auto& c : cases) {
    std::string message = paused(c.headers, c.lossy);
    ASSERT_TRUE(drop_lossy_post_data(message)) << c.name;
    const ordered parsed = ordered::parse(message);
    const ordered& request = parsed["params"]["request"];
    EXPECT_EQ(request["postData"], "") << c.name;
    EXPECT_EQ(request["headers"], c.headers) << c.name;
    EXPECT_EQ(request["postDataEntries"][0]["bytes"], "AAEC/w==") << c.name;
    EXPECT_EQ(request["hasPostData"], true) << c.name;
  }
}

TEST(DropLossyPostData, LeavesAnyOtherMessageAlone) {
  const std::string untouched[] = {
      json{{"method", "Fetch.requestPaused"},
           {"params", {{"request", {{"url", "http://korvel.localhost/"}}}}}}
          .dump(),
      // A "postData" key whose next key is not the flag: not the browser's copy.
      R"({"params":{"request":{"postData":"abc","other":true}}})",
      R"({"params":{"request":{"postData":"unterminated)",
  };
  for (std::string message : untouched) {
    const std::string before = message;
    EXPECT_FALSE(drop_lossy_post_data(message)) << before;
    EXPECT_EQ(message, before);
  }
}

}  // namespace
}  // namespace korvel::shell::chromium
