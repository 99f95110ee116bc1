// The control route that hands an end-to-end test a media grant, as the test calls it over HTTPS.

#include "fake_server/media_grant_route.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "curl_client.hpp"
#include "fake_server/fake_server.hpp"
#include "test_certificates.hpp"

namespace korvel::fake {
namespace {

using nlohmann::json;
using testing::CurlClient;
using testing::Reply;

class MediaGrantRouteTest : public ::testing::Test {
 protected:
  // Each call starts its own server on its own port and a client that trusts its test certificate,
  // so no case sees another's state. A null grants pointer is passed on as it is and stands for a
  // server without media.
  Reply ask(std::shared_ptr<const MediaGrants> grants, const std::string& query) {
    FakeServer server(testing::test_certificates());
    install_media_grant_route(server, std::move(grants));
    CurlClient client(testing::test_certificates().ca_file);
    return client.send("GET",
                       "https://127.0.0.1:" + std::to_string(server.port()) + "/test/media-grant" + query);
  }
  std::shared_ptr<const MediaGrants> grants_ =
      std::make_shared<const MediaGrants>("wss://127.0.0.1:7443", "key");
};

TEST_F(MediaGrantRouteTest, AnswersAJoinResultForTheRoomAndIdentity) {
  const struct {
    const char* query;
    bool channel;
  } cases[] = {{"?room=call-1&identity=u1&name=%D0%90", false},
               {"?room=call-1&identity=u1&bitrate=96", true}};
  // The two queries differ in the bitrate: without one the answer has no "channel" key, with
  // bitrate=96 it has.
  for (const auto& c : cases) {
    Reply reply = ask(grants_, c.query);
    ASSERT_EQ(reply.status, 200) << c.query << " " << reply.body;
    const json result = json::parse(reply.body);
    EXPECT_EQ(result.at("url"), "wss://127.0.0.1:7443");
    // These 36 characters are the token's first segment, up to the dot. The rest depends on the
    // claims, so it is not compared here.
    EXPECT_EQ(result.at("token").get<std::string>().substr(0, 36), "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9")
        << c.query;
    EXPECT_EQ(result.contains("channel"), c.channel) << reply.body;
  }
}

TEST_F(MediaGrantRouteTest, RefusesWhatGrantsNothing) {
  const struct {
    bool configured;
    const char* query;
    long status;
    const char* body;
  } cases[] = {
      {true, "?identity=u1", 400, R"({"error":"bad_request"})"},
      {true, "?room=&identity=u1", 400, R"({"error":"bad_request"})"},
      {true, "?room=r", 400, R"({"error":"bad_request"})"},
      {true, "?room=r&identity=u1&bitrate=0", 400, R"({"error":"bad_request"})"},
      {true, "?room=r&identity=u1&bitrate=513", 400, R"({"error":"bad_request"})"},
      {true, "?room=r&identity=u1&bitrate=6x", 400, R"({"error":"bad_request"})"},
      {false, "?room=r&identity=u1", 503, R"({"error":"no_media_server"})"},
  };
  // The bitrate rows sit just outside what is accepted, 0 below and 513 above, and "6x" shows that
  // a number with trailing text is refused whole. The last row repeats a valid query without
  // grants, so its 503 can only come from the missing configuration.
  for (const auto& c : cases) {
    Reply reply = ask(c.configured ? grants_ : nullptr, c.query);
    EXPECT_EQ(reply.status, c.status) << c.query;
    EXPECT_EQ(reply.body, c.body) << c.query;
  }
}

}  // namespace
}  // namespace korvel::fake
