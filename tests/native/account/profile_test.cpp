// get_profile, update_profile and change_password against the fake chat server.

#include <gmock/gmock.h>

#include "account_fixture.hpp"
#include "fake_server/message.hpp"

namespace korvel::testing {
namespace {

using ::testing::HasSubstr;

// Drives the profile and password commands from their JSON arguments to the request the fake
// server logs and the answer the page receives. Some tests let the stateful server reply, while
// others script a reply with answer to reach statuses and bodies it would not normally give. Each
// test signs in first, and the checks on sent requests filter the log by path.
class ProfileTest : public AccountTest {
 protected:
  // The input is pasted in unescaped, so it must already be JSON; tests use this to pass extra
  // fields, missing fields or even an array.
  static std::string update_args(std::string_view input) { return R"({"input":)" + std::string(input) + "}"; }
};

// Answers are compared with this as plain text, so the field order and the absence of spaces
// matter as much as the values.
constexpr const char* kServerUser =
    R"({"id":"5b1f0a3e-1c2d-4e5f-8a9b-0c1d2e3f4a5b","nickname":"heron","display_name":"Цапля",)"
    R"("avatar_id":4,"status":"busy"})";

TEST_F(ProfileTest, GetProfileWritesTheUserAndDropsWhatTheServerAdded) {
  sign_in_me("heron");
  // The scripted user has its fields in reverse order, plus an email and an outer extra field.
  // Matching kServerUser therefore shows that the answer is written anew from the known fields and
  // not passed through.
  answer("GET", "/v1/profile",
         fake::Response::json(200, R"({"extra":1,"user":{"email":"h@example.org","status":"busy",)"
                                   R"("avatar_id":4,"display_name":"Цапля","nickname":"heron",)"
                                   R"("id":"5b1f0a3e-1c2d-4e5f-8a9b-0c1d2e3f4a5b"}})"));
  Answer a = command("get_profile");
  ASSERT_EQ(a.kind, Answer::Kind::json) << a.data;
  EXPECT_EQ(a.data, kServerUser);
  auto sent = requests_to("/v1/profile");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "GET");
  EXPECT_EQ(sent[0].body, "");
  EXPECT_EQ(sent[0].header("authorization"), "Bearer " + state_copy()->token);
}

TEST_F(ProfileTest, UpdateSendsTheWholeProfileInDeclaredOrderAndTheServerKeepsIt) {
  const std::string id = sign_in_me("tern");
  // Three field orders meet here. The page gives status first, the request body starts with
  // display_name, and the answer starts with id and nickname, so neither output can be a copy of
  // the input text.
  Answer a =
      command("update_profile",
              update_args(R"({"status":"away","avatar_id":5,"nickname":"Tern_2","display_name":"Крачка"})"));
  ASSERT_EQ(a.kind, Answer::Kind::json) << a.data;
  const std::string expected =
      R"({"id":")" + id + R"(","nickname":"Tern_2","display_name":"Крачка","avatar_id":5,"status":"away"})";
  EXPECT_EQ(a.data, expected);

  auto sent = requests_to("/v1/profile");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "PATCH");
  EXPECT_EQ(sent[0].header("content-type"), "application/json");
  EXPECT_EQ(sent[0].body, R"({"display_name":"Крачка","nickname":"Tern_2","avatar_id":5,"status":"away"})");

  // A second read comes from the server's stored record, so it proves the change was kept and not
  // merely echoed in the PATCH reply.
  Answer again = command("get_profile");
  EXPECT_EQ(again.data, expected);
}

TEST_F(ProfileTest, UpdateReturnsTheServersRecordNotWhatWasSent) {
  sign_in_me("heron");
  for (int status : {200, 202}) {
    SCOPED_TRACE(status);
    answer("PATCH", "/v1/profile",
           fake::Response::json(status, std::string(R"({"user":)") + kServerUser + "}"));
    // All four values differ from those in kServerUser, so an answer built from the input would be
    // noticed whichever field it took.
    Answer a = command("update_profile", update_args(R"({"display_name":"Другое","nickname":"other",)"
                                                     R"("avatar_id":1,"status":"online"})"));
    ASSERT_EQ(a.kind, Answer::Kind::json) << a.data;
    EXPECT_EQ(a.data, kServerUser);
  }
}

// Nothing is judged before sending: odd values reach the server, whose code comes back.
TEST_F(ProfileTest, TheServerJudgesTheValues) {
  sign_in_me("plover");
  add_user("taken_nick");
  const struct {
    const char* input;
    const char* sent_part;
    const char* code;
  } cases[] = {
      {R"({"display_name":"Зуёк","nickname":"plover","avatar_id":40,"status":"dancing"})",
       R"("avatar_id":40,"status":"dancing")", "invalid_avatar"},
      {R"({"display_name":"Зуёк","nickname":"plover","avatar_id":-5,"status":"online"})", R"("avatar_id":-5)",
       "invalid_avatar"},
      {R"({"display_name":"Зуёк","nickname":"plover","avatar_id":3,"status":"sleeping"})",
       R"("status":"sleeping")", "invalid_status"},
      {R"({"display_name":"Зуёк","nickname":"TAKEN_nick","avatar_id":3,"status":"online"})",
       R"("nickname":"TAKEN_nick")", "nickname_taken"},
      {R"({"display_name":"","nickname":"plover","avatar_id":3,"status":"online"})", R"("display_name":"")",
       "invalid_display_name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    // The log would otherwise grow over the cases, and the check for exactly one request would
    // fail from the second case on.
    server.clear_log();
    Answer a = command("update_profile", update_args(c.input));
    EXPECT_EQ(a.kind, Answer::Kind::failure);
    EXPECT_EQ(a.data, c.code);
    auto sent = requests_to("/v1/profile");
    ASSERT_EQ(sent.size(), 1u);
    // Seeing the odd value in the body proves the refusal came from the server and not from a
    // check made before sending.
    EXPECT_THAT(sent[0].body, HasSubstr(c.sent_part));
  }
}

TEST_F(ProfileTest, AnUnreadableUpdateSendsNothing) {
  sign_in_me("avocet");
  const struct {
    const char* input;
    const char* text;
  } cases[] = {
      {R"({"display_name":"d","nickname":"n","avatar_id":1,"status":"online","bio":"x"})",
       "unknown field `bio`, expected one of `display_name`, `nickname`, `avatar_id`, `status`"},
      {R"({"display_name":"d","nickname":"n","avatar_id":40000,"status":"online"})", "invalid args `input`"},
      {R"({"display_name":"d","nickname":"n","avatar_id":2.5,"status":"online"})", "invalid args `input`"},
      {R"({"display_name":"d","nickname":"n","avatar_id":1})", "missing field `status`"},
      {R"(["d","n",1])", "struct ProfileUpdate with 4 elements"},
  };
  // These inputs fail while the arguments are being read. An avatar_id of 40 or -5 can be read and
  // is left to the server, but 40000 and 2.5 cannot be read as that field at all.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    Answer a = command("update_profile", update_args(c.input));
    EXPECT_EQ(a.kind, Answer::Kind::failure);
    EXPECT_THAT(a.data, HasSubstr(c.text));
  }
  // One check after the loop covers every case, because the log is not cleared in between.
  EXPECT_TRUE(requests_to("/v1/profile").empty());
}

TEST_F(ProfileTest, ProfileAnswersThatCarryNoProfile) {
  sign_in_me("stilt");
  const std::string profile = std::string(R"({"user":)") + kServerUser + "}";
  // The cap counts bytes of the body. Spaces after a JSON value are legal, so padding to 16384 or
  // 16385 bytes changes only the size, and the size alone decides between the profile and
  // "internal". The error body shows that the cap is applied before its code is looked at.
  const std::size_t cap = 16384;
  const struct {
    const char* name;
    fake::Response response;
    std::string result;
  } cases[] = {
      {"a body of exactly the cap",
       fake::Response::json(200, profile + std::string(cap - profile.size(), ' ')), kServerUser},
      {"one byte over the cap",
       fake::Response::json(200, profile + std::string(cap - profile.size() + 1, ' ')), "internal"},
      {"an error body over the cap",
       fake::Response::json(409, R"({"error":"nickname_taken"})" + std::string(cap, ' ')), "internal"},
      {"avatar outside 1 to 6",
       fake::Response::json(200, R"({"user":{"id":"u","nickname":"n","display_name":"d","avatar_id":0}})"),
       "internal"},
      {"an empty success", fake::Response::empty(200), "internal"},
      {"a server code", fake::Response::error(418, "teapot_mode"), "teapot_mode"},
      {"a malformed server code", fake::Response::error(400, "Bad-Code"), "internal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answer("GET", "/v1/profile", c.response);
    Answer a = command("get_profile");
    // Comparing the data is enough to tell the outcomes apart, since a success yields the user's
    // JSON and a failure a bare code.
    EXPECT_EQ(a.data, c.result);
  }
}

TEST_F(ProfileTest, APasswordChangeSucceedsOnlyWithNoContent) {
  sign_in_me("curlew");
  const struct {
    const char* name;
    fake::Response response;
    Answer::Kind kind;
    const char* data;
  } cases[] = {
      {"204", fake::Response::empty(204), Answer::Kind::json, "null"},
      {"200 with a code", fake::Response::error(200, "weird_code"), Answer::Kind::failure, "weird_code"},
      {"200 without a code", fake::Response::json(200, "{}"), Answer::Kind::failure, "internal"},
      {"200 empty", fake::Response::empty(200), Answer::Kind::failure, "internal"},
      {"201", fake::Response::empty(201), Answer::Kind::failure, "internal"},
      {"refused", fake::Response::error(403, "invalid_credentials"), Answer::Kind::failure,
       "invalid_credentials"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only 204 counts as success. Under any other status tried here, a code in the body is passed
    // on, even with 200, and a body without one becomes "internal".
    answer("POST", "/v1/auth/password", c.response);
    Answer a = command("change_password", R"({"input":{"current_password":"old","new_password":"new-one"}})");
    EXPECT_EQ(a.kind, c.kind);
    EXPECT_EQ(a.data, c.data);
  }
  // None of the failures, the 403 included, may sign the user out.
  EXPECT_TRUE(state_copy());
}

TEST_F(ProfileTest, APasswordChangeAgainstTheServer) {
  sign_in_me("godwit");
  Answer wrong =
      command("change_password", R"({"input":{"current_password":"nope","new_password":"brand-new"}})");
  EXPECT_EQ(wrong.data, "invalid_credentials");
  EXPECT_TRUE(state_copy()) << "a refused change is no expired session";

  // A confirmation field the page might add is not sent.
  Answer done = command("change_password", R"({"input":{"new_password":"brand-new","confirm":"brand-new",)"
                                           R"("current_password":"password-godwit"}})");
  ASSERT_EQ(done.kind, Answer::Kind::json) << done.data;
  EXPECT_EQ(done.data, "null");
  // The refused attempt was sent too, so the successful change is the second entry, with its
  // fields in a fixed order and without confirm.
  auto sent = requests_to("/v1/auth/password");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].body, R"({"current_password":"password-godwit","new_password":"brand-new"})");

  // A separate client has to log in with a password, so it shows what the server now holds: the
  // old one is refused and the new one works.
  auto other = new_client();
  EXPECT_EQ(command(*other, "login", login_args("godwit", "password-godwit", false)).data,
            "invalid_credentials");
  EXPECT_EQ(command(*other, "login", login_args("godwit", "brand-new", false)).kind, Answer::Kind::json);
}

}  // namespace
}  // namespace korvel::testing
