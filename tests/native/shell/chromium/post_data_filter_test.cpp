#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "shell/chromium/paused_request.hpp"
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

ordered paused_entries(const ordered& headers, const ordered& entries) {
  return ordered{{"method", "Fetch.requestPaused"},
                 {"params",
                  {{"requestId", "interception-job-4.0"},
                   {"request",
                    {{"url", "http://ipc.localhost/chat_send_file"},
                     {"headers", headers},
                     {"postData", "lossy"},
                     {"hasPostData", true},
                     {"postDataEntries", entries}}}}}};
}

// The parts moved out before parsing must come back as the same body the message held, through the same
// reader, whatever the page put in its headers.
TEST(CutPostDataEntries, MovesThePartsOutAndTheBodyReadsTheSame) {
  const struct {
    const char* name;
    ordered headers;
    ordered entries;
    std::size_t moved;
    std::string body;
  } cases[] = {
      {"one part", ordered::object(), ordered::array({{{"bytes", "AAEC/w=="}}}), 1,
       std::string("\0\1\2\xff", 4)},
      {"three parts",
       {{"Content-Type", "application/octet-stream"}},
       ordered::array({{{"bytes", "Zm9v"}}, {{"bytes", "YmFy"}}, {{"bytes", "IQ=="}}}),
       3,
       "foobar!"},
      {"a header imitating the entries",
       {{"x-chat-peer", R"("postDataEntries":[{"bytes":"QUFB"}])"}},
       ordered::array({{{"bytes", "Zm9v"}}}),
       1,
       "foo"},
      // A part that is not bytes (a file the browser did not read) stops the cut there.
      {"a part without bytes", ordered::object(), ordered::array({{{"bytes", "Zm9v"}}, ordered::object()}), 1,
       ""},
  };
  for (const auto& c : cases) {
    std::string message = paused_entries(c.headers, c.entries).dump();
    const auto cut = cut_post_data_entries(message);
    EXPECT_EQ(cut.size(), c.moved) << c.name;
    drop_lossy_post_data(message);
    const json parsed = json::parse(message);
    const json& request = parsed["params"]["request"];
    EXPECT_EQ(request["headers"], json(c.headers)) << c.name;
    const auto body = read_request_body(request, cut);
    if (c.body.empty()) {
      EXPECT_FALSE(body) << c.name;
      continue;
    }
    ASSERT_TRUE(body) << c.name << ": " << body.error();
    EXPECT_EQ(*body, c.body) << c.name;
  }
}

TEST(CutPostDataEntries, LeavesOtherMessagesAndOtherLayoutsAlone) {
  const std::string untouched[] = {
      // Not a paused request: a network report has entries too.
      R"({"method":"Network.requestWillBeSent","params":{"request":{"postDataEntries":[{"bytes":"Zm9v"}]}}})",
      // Entries whose first key is not the bytes.
      R"({"method":"Fetch.requestPaused","params":{"request":{"postDataEntries":[{"other":1,"bytes":"Zm9v"}]}}})",
      // Text with an escape is not base64 as the browser writes it.
      R"({"method":"Fetch.requestPaused","params":{"request":{"postDataEntries":[{"bytes":"Zm\\"9v"}]}}})",
  };
  for (std::string message : untouched) {
    const std::string before = message;
    EXPECT_TRUE(cut_post_data_entries(message).empty()) << before;
    EXPECT_EQ(message, before);
  }
  // A stand-in with no part behind it is a body not handed over, never an empty one.
  const json request = {{"hasPostData", true}, {"postDataEntries", json::array({{{"bytes", kCutEntry}}})}};
  EXPECT_FALSE(read_request_body(request, {}));
}

}  // namespace
}  // namespace korvel::shell::chromium
