// The program's records: what each reader takes from answers and arguments, and what each writer sends.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/json/parse.hpp"
#include "core/records/account.hpp"
#include "core/records/chat.hpp"
#include "core/records/friends.hpp"
#include "core/records/parse_record.hpp"

namespace korvel {
namespace {

// Command arguments reach the readers in canonical form, as the dispatcher holds them.
template <class T>
Expected<T, std::string> read_arg(std::string_view text) {
  auto v = json::parse_canonical(text);
  if (!v) return fail("parse: " + v.error());
  return json::read_as<T>(*v);
}

// write is one of the serialize functions, which append to a string they are given. Starting from
// an empty one makes the result the exact bytes written.
template <class T, class Write>
std::string written(const T& record, Write write) {
  std::string out;
  write(out, record);
  return out;
}

struct Case {
  std::string_view text;
  std::string_view error;  // empty: read
};

// Several callers build their texts with +, which leaves the views in Case pointing into temporary
// strings. Those live until the end of the full expression, here the whole call, so such a list
// has to be written inside the call. Kept in a named variable first, it would hold dangling views.
template <class Read>
void expect_cases(std::initializer_list<Case> cases, Read read) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto r = read(c.text);
    if (c.error.empty()) {
      EXPECT_TRUE(r.has_value()) << r.error();
    } else {
      // A failure here returns from the function, so later cases in the list don't run; the two
      // EXPECT checks let the loop go on.
      ASSERT_FALSE(r.has_value());
      EXPECT_EQ(r.error(), c.error);
    }
  }
}

// Leaves out status, so a User read from it gets the default. Text written from that User
// therefore ends in "status":"online" and differs from this one.
constexpr std::string_view kUserJson = R"({"id":"u1","nickname":"nick","display_name":"Nick","avatar_id":3})";

// ---- User, SignedIn, Profile ----

TEST(UserRecord, AnswerForms) {
  // The avatar is checked in two steps. The number must first be an integer that fits a u8, so
  // 256, -1 and 3.0 get the general messages; then 0 and 7 are refused as invalid_avatar, while 1
  // and 6 are read. status is defaulted, so an array may stop after four elements but not after
  // three. The undeclared bio is skipped along with all that is nested in it.
  expect_cases(
      {
          {kUserJson, ""},
          {R"({"id":"u1","nickname":"n","display_name":"d","avatar_id":1,"status":"away"})", ""},
          {R"({"id":"u1","nickname":"n","display_name":"d","avatar_id":6,"status":{"busy":null}})", ""},
          {R"({"id":"","nickname":"","display_name":"","avatar_id":2,"bio":{"deep":[[{"x":null}]]}})", ""},
          {R"(["u1","n","d",3])", ""},
          {R"(["u1","n","d",3,"busy"])", ""},
          {R"({"id":"u1","nickname":"n","display_name":"d","avatar_id":0})", "invalid_avatar"},
          {R"({"id":"u1","nickname":"n","display_name":"d","avatar_id":7})", "invalid_avatar"},
          {R"({"id":"u1","nickname":"n","display_name":"d","avatar_id":3.0})",
           "invalid type: floating point `3.0`, expected u8"},
          {R"({"id":"u1","nickname":"n","display_name":"d","avatar_id":256})",
           "invalid value: integer `256`, expected u8"},
          {R"({"id":"u1","nickname":"n","display_name":"d","avatar_id":-1})",
           "invalid value: integer `-1`, expected u8"},
          {R"({"id":"u1","nickname":"n","display_name":"d","avatar_id":3,"status":"offline"})",
           "unknown variant `offline`, expected one of `online`, `busy`, `away`"},
          {R"({"avatar_id":3,"id":"u1","display_name":"d"})", "missing field `nickname`"},
          {R"({"id":"u1","id":"u2","nickname":"n","display_name":"d","avatar_id":3})",
           "duplicate field `id`"},
          {R"(["u1","n","d"])", "invalid length 3, expected struct User with 5 elements"},
          {R"(["u1","n","d",3,"busy",0])", "invalid length 6, expected fewer elements in array"},
          {R"("u1")", "invalid type: string \"u1\", expected struct User"},
      },
      json::parse_record<User>);
}

TEST(UserRecord, StatusDefaultsToOnline) {
  auto user = json::parse_record<User>(kUserJson);
  ASSERT_TRUE(user.has_value());
  EXPECT_EQ(user->status, UserStatus::online);
  // A default is written out like any other value, so whoever gets this text sees a status
  // although the answer had none.
  EXPECT_EQ(written(*user, serialize_user),
            R"({"id":"u1","nickname":"nick","display_name":"Nick","avatar_id":3,"status":"online"})");
  auto listed = json::parse_record<User>(R"(["u1","n","d",4])");
  ASSERT_TRUE(listed.has_value());
  EXPECT_EQ(listed->status, UserStatus::online);
  EXPECT_EQ(listed->avatar_id, 4);
}

TEST(UserRecord, WriterEscapesTextAndKeepsUtf8) {
  User user{"u1", "nick", "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD \"q\" \\ \n", 2, UserStatus::busy};
  EXPECT_EQ(
      written(user, serialize_user),
      "{\"id\":\"u1\",\"nickname\":\"nick\",\"display_name\":\"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD \\\"q\\\" "
      "\\\\ \\n\",\"avatar_id\":2,\"status\":\"busy\"}");
  // What is written reads back as the same user.
  EXPECT_EQ(*json::parse_record<User>(written(user, serialize_user)), user);
}

TEST(SignedInRecord, Answers) {
  const std::string user(kUserJson);
  // token may be empty but not null or absent. A failure inside the nested user comes out with its
  // own text, such as invalid_avatar, and nothing is added to say where it was. Whitespace around
  // the object is allowed, as are undeclared keys before or after the declared ones.
  expect_cases(
      {
          {R"({"token":"t","user":)" + user + "}", ""},
          {R"({"token":"","user":)" + user + "}", ""},
          {R"({"session":{"ttl":3600},"token":"t","user":)" + user + R"(,"note":null})", ""},
          {" \n{\"token\":\"t\",\"user\":" + user + "}\r\n\t", ""},
          {R"({"user":)" + user + "}", "missing field `token`"},
          {R"({"token":"t"})", "missing field `user`"},
          {R"({"token":"t","user":{"id":"u","nickname":"n","display_name":"d","avatar_id":0}})",
           "invalid_avatar"},
          {R"({"token":"t","token":"u","user":)" + user + "}", "duplicate field `token`"},
          {R"({"token":null,"user":)" + user + "}", "invalid type: null, expected a string"},
      },
      parse_signed_in);
  // Parse failures carry the JSON library's own texts.
  for (const std::string& body :
       {R"({"token":"t","user":)" + user + "} x", R"({"token":"t","user":)" + user + "}{}", std::string(),
        std::string(" \n")}) {
    // The list holds std::string objects, not views, because the bodies joined with + need an
    // owner for the length of the loop. The last two are spelled as std::string too, since a
    // braced list in a range-for must have one element type.
    SCOPED_TRACE(body);
    EXPECT_FALSE(parse_signed_in(body).has_value());
  }
  auto signed_in = parse_signed_in(R"({"extra":[1,2],"token":"","user":)" + user + "}");
  ASSERT_TRUE(signed_in.has_value());
  EXPECT_EQ(signed_in->token, "");
  EXPECT_EQ(signed_in->user.nickname, "nick");
}

TEST(ProfileRecord, Answers) {
  const std::string user(kUserJson);
  auto profile = parse_profile(R"({"user":)" + user + R"(,"counts":{"friends":3}})");
  ASSERT_TRUE(profile.has_value());
  EXPECT_EQ(profile->user.id, "u1");
  EXPECT_EQ(parse_profile(R"({"user":)" + user + R"(,"user":)" + user + "}").error(),
            "duplicate field `user`");
  // The array form of a one-field record is an array holding the user, which may itself be in
  // object form. One element more or less is refused, and the text then says "1 element" in the
  // singular.
  EXPECT_EQ(parse_profile("[" + user + "]")->user.id, "u1");
  EXPECT_EQ(parse_profile("[" + user + ",1]").error(), "invalid length 2, expected fewer elements in array");
  EXPECT_EQ(parse_profile("[]").error(), "invalid length 0, expected struct Profile with 1 element");
  // An undeclared key must still be well-formed JSON.
  EXPECT_FALSE(parse_profile(R"({"user":)" + user + R"(,"x":[1,})").has_value());
  EXPECT_FALSE(parse_profile(R"({"user":)" + user + R"(,"x":tru})").has_value());
}

TEST(ProfileRecord, NestingLimitCountsSkippedValues) {
  const std::string user(kUserJson);
  // Builds a body whose undeclared x holds depth arrays, one inside another. The enclosing object
  // counts as a level as well, so 126 makes 127 in all, which is still read, and 127 makes 128,
  // which isn't.
  auto with_skipped = [&](std::size_t depth) {
    return R"({"user":)" + user + R"(,"x":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
  };
  EXPECT_TRUE(parse_profile(with_skipped(126)).has_value());
  EXPECT_FALSE(parse_profile(with_skipped(127)).has_value());
  // Two million open brackets have to end in an ordinary failure. A parser that called itself once
  // per bracket with no limit could run out of stack instead of returning.
  EXPECT_FALSE(
      parse_profile(R"({"user":)" + user + R"(,"x":)" + std::string(2'000'000, '[') + "}").has_value());
}

// ---- Login, Registration ----

TEST(LoginRecord, Arguments) {
  // Undeclared keys are refused here, while answers such as User skip them. The message joins the
  // two names with "or"; records with more fields get the "one of" wording. Empty strings count as
  // present, and in the array form both elements are required.
  expect_cases(
      {
          {R"({"nickname":"n","password":"p"})", ""},
          {R"({"password":"","nickname":""})", ""},
          {R"(["n","p"])", ""},
          {R"({"nickname":"n","password":"p","remember":true})",
           "unknown field `remember`, expected `nickname` or `password`"},
          {R"({"nickname":"n","password":"p","a":1})",
           "unknown field `a`, expected `nickname` or `password`"},
          {R"({"nickname":"n"})", "missing field `password`"},
          {R"(["n"])", "invalid length 1, expected struct Login with 2 elements"},
          {R"(["n","p","x"])", "invalid length 3, expected fewer elements in array"},
          {"null", "invalid type: null, expected struct Login"},
      },
      read_arg<Login>);
  EXPECT_EQ(written(*read_arg<Login>(R"({"password":"p\"w","nickname":"n"})"), serialize_login),
            R"({"nickname":"n","password":"p\"w"})");
}

TEST(RegistrationRecord, Arguments) {
  constexpr std::string_view keys =
      "expected one of `invite`, `nickname`, `display_name`, `password`, `avatar_id`";
  // Unlike User, a Registration takes an avatar_id of 0: the u8 range is the whole check here, so
  // 255 is read, and 256 and -1 are refused by the general number message and not as
  // invalid_avatar. All five fields are required, so an array of four is too short.
  expect_cases(
      {
          {R"({"invite":"i","nickname":"n","display_name":"d","password":"p","avatar_id":9})", ""},
          {R"({"invite":"i","nickname":"n","display_name":"d","password":"p","avatar_id":0})", ""},
          {R"({"invite":"i","nickname":"n","display_name":"d","password":"p","avatar_id":255})", ""},
          {R"(["i","n","d","p",9])", ""},
          {R"({"invite":"i","nickname":"n","display_name":"d","password":"p","avatar_id":256})",
           "invalid value: integer `256`, expected u8"},
          {R"({"invite":"i","nickname":"n","display_name":"d","password":"p","avatar_id":-1})",
           "invalid value: integer `-1`, expected u8"},
          {R"({"invite":"i","nickname":"n","display_name":"d","password":"p","avatar_id":9.0})",
           "invalid type: floating point `9.0`, expected u8"},
          {R"(["i","n","d","p"])", "invalid length 4, expected struct Registration with 5 elements"},
          {R"(["i","n","d","p",9,"x"])", "invalid length 6, expected fewer elements in array"},
          {R"({"invite":"i","nickname":"n","display_name":"d","password":"p","avatar_id":9,"remember":true})",
           "unknown field `remember`, " + std::string(keys)},
      },
      read_arg<Registration>);
}

TEST(RegistrationRecord, WrittenInDeclaredOrderWithTheAvatarUnchanged) {
  auto r = read_arg<Registration>(
      R"({"password":"p","avatar_id":9,"nickname":"n","invite":"i","display_name":"d"})");
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_EQ(written(*r, serialize_registration),
            R"({"invite":"i","nickname":"n","display_name":"d","password":"p","avatar_id":9})");
}

// ---- ApiError is covered with api_error_code in error_code_test ----

// ---- Friends, SearchResult, RegistrationInvite ----

TEST(FriendsRecord, Answers) {
  const std::string u(kUserJson);
  const std::string bad_user = R"({"id":"x","nickname":"n","display_name":"d","avatar_id":0})";
  // The three lists are required, can_invite and online_ids are defaulted: an array may stop after
  // three elements but not after two. The same user may stand twice in a list, and an empty id in
  // online_ids is read. A bad user in incoming fails the whole answer with that user's own error.
  expect_cases(
      {
          {R"({"friends":[],"incoming":[],"outgoing":[]})", ""},
          {R"({"friends":[)" + u + "," + u +
               R"(],"incoming":[],"outgoing":[],"can_invite":true,"online_ids":["u1",""]})",
           ""},
          {R"({"friends":[],"incoming":[],"outgoing":[],"count":3})", ""},
          {"[[],[],[]]", ""},
          {"[[],[],[],true]", ""},
          {R"([[],[],[],true,["a"]])", ""},
          {"[[],[]]", "invalid length 2, expected struct Friends with 5 elements"},
          {R"([[],[],[],true,[],0])", "invalid length 6, expected fewer elements in array"},
          {R"({"friends":[],"incoming":[)" + bad_user + R"(],"outgoing":[]})", "invalid_avatar"},
          {R"({"friends":[],"incoming":[],"outgoing":[],"online_ids":[1]})",
           "invalid type: integer `1`, expected a string"},
          {R"({"friends":[],"incoming":[]})", "missing field `outgoing`"},
          {R"({"friends":{},"incoming":[],"outgoing":[]})", "invalid type: map, expected a sequence"},
      },
      parse_friends);
}

TEST(FriendsRecord, DefaultsAreWrittenToThePage) {
  // count is undeclared and doesn't reach the written text, while the two defaulted fields appear
  // there as false and an empty list.
  auto f = parse_friends(R"({"friends":[],"incoming":[],"outgoing":[],"count":2})");
  ASSERT_TRUE(f.has_value());
  EXPECT_FALSE(f->can_invite);
  EXPECT_TRUE(f->online_ids.empty());
  EXPECT_EQ(written(*f, serialize_friends),
            R"({"friends":[],"incoming":[],"outgoing":[],"can_invite":false,"online_ids":[]})");

  const std::string u(kUserJson);
  // The array form assigns the lists by place. incoming is the empty one, so the written text
  // shows that the second place went to it.
  auto full = parse_friends("[[" + u + "],[],[" + u + R"(],true,["u1","u2"]])");
  ASSERT_TRUE(full.has_value()) << full.error();
  // The text of kUserJson once read and written again: the status it lacks has become online.
  const std::string w =
      R"({"id":"u1","nickname":"nick","display_name":"Nick","avatar_id":3,"status":"online"})";
  EXPECT_EQ(written(*full, serialize_friends), R"({"friends":[)" + w + R"(],"incoming":[],"outgoing":[)" + w +
                                                   R"(],"can_invite":true,"online_ids":["u1","u2"]})");
}

TEST(SearchResultRecord, RelationForms) {
  const std::string u(kUserJson);
  // An enumeration may come as a bare name or as a map of that name to null. Names match by exact
  // case, so Friend is unknown, and a map with a non-null value or a second key is refused.
  // relation has no default; an answer without it fails.
  expect_cases(
      {
          {R"({"user":)" + u + R"(,"relation":"none"})", ""},
          {R"({"user":)" + u + R"(,"relation":{"friend":null}})", ""},
          {"[" + u + R"(,"self"])", ""},
          {R"({"user":)" + u + R"(,"relation":"enemy"})",
           "unknown variant `enemy`, expected one of `self`, `none`, `incoming`, `outgoing`, `friend`"},
          {R"({"user":)" + u + R"(,"relation":"Friend"})",
           "unknown variant `Friend`, expected one of `self`, `none`, `incoming`, `outgoing`, `friend`"},
          {R"({"user":)" + u + R"(,"relation":{"friend":1}})",
           "invalid type: integer `1`, expected unit variant"},
          {R"({"user":)" + u + R"(,"relation":{"friend":null,"none":null}})",
           "invalid value: map, expected map with a single key"},
          {R"({"user":)" + u + "}", "missing field `relation`"},
      },
      parse_search_result);
  auto r = parse_search_result(R"({"relation":{"friend":null},"user":)" + u + "}");
  ASSERT_TRUE(r.has_value());
  // friend is a C++ keyword, so the enumerator has a trailing underscore, while the name read and
  // written in JSON is plain "friend".
  EXPECT_EQ(r->relation, Relation::friend_);
  // Read from the map form, the relation is written as a bare name, and user goes first although
  // relation came first in the answer.
  EXPECT_EQ(written(*r, serialize_search_result),
            R"({"user":{"id":"u1","nickname":"nick","display_name":"Nick","avatar_id":3,"status":"online"},)"
            R"("relation":"friend"})");
}

TEST(RegistrationInviteRecord, Answers) {
  expect_cases(
      {
          {R"({"code":"AB-12"})", ""},
          {R"({"code":"","expires":null})", ""},
          {R"(["c"])", ""},
          {R"({})", "missing field `code`"},
          {R"({"code":7})", "invalid type: integer `7`, expected a string"},
      },
      parse_registration_invite);
  EXPECT_EQ(parse_registration_invite(R"({"code":"AB-12"})")->code, "AB-12");
}

// ---- ProfileUpdate, PasswordUpdate, FriendAction ----

TEST(ProfileUpdateRecord, Arguments) {
  // Goes through profile_update_arg itself, which takes a parsed value. The parse result is
  // dereferenced without a check, so each text passed in has to be valid JSON.
  auto read = [](std::string_view text) { return profile_update_arg(*json::parse_canonical(text)); };
  // avatar_id is a signed 16-bit number here and status is free text, so 300, -32768, "sleeping"
  // and an empty status are read although User would refuse them. The edges are -32768 and 32767:
  // -32769 and 40000 fail as out of range for i16. Undeclared keys are refused and all four fields
  // are required.
  expect_cases(
      {
          {R"({"display_name":"d","nickname":"n","avatar_id":300,"status":"sleeping"})", ""},
          {R"({"display_name":"d","nickname":"n","avatar_id":40,"status":""})", ""},
          {R"({"display_name":"d","nickname":"n","avatar_id":-32768,"status":"s"})", ""},
          {R"({"display_name":"d","nickname":"n","avatar_id":32767,"status":"s"})", ""},
          {R"(["d","n",3,"s"])", ""},
          {R"({"display_name":"d","nickname":"n","avatar_id":40000,"status":"s"})",
           "invalid value: integer `40000`, expected i16"},
          {R"({"display_name":"d","nickname":"n","avatar_id":-32769,"status":"s"})",
           "invalid value: integer `-32769`, expected i16"},
          {R"({"display_name":"d","nickname":"n","avatar_id":2.5,"status":"s"})",
           "invalid type: floating point `2.5`, expected i16"},
          {R"({"display_name":"d","nickname":"n","avatar_id":3.0,"status":"s"})",
           "invalid type: floating point `3.0`, expected i16"},
          {R"({"display_name":"d","nickname":"n","avatar_id":3})", "missing field `status`"},
          {R"({"display_name":"d","nickname":"n","avatar_id":3,"status":"s","bio":""})",
           "unknown field `bio`, expected one of `display_name`, `nickname`, `avatar_id`, `status`"},
          {R"(["d","n",3])", "invalid length 3, expected struct ProfileUpdate with 4 elements"},
          {"\"d\"", "invalid type: string \"d\", expected struct ProfileUpdate"},
      },
      read);
  auto update = read(R"({"status":"sleeping","avatar_id":300,"nickname":"n","display_name":"d"})");
  ASSERT_TRUE(update.has_value());
  EXPECT_EQ(written(*update, serialize_profile_update),
            R"({"display_name":"d","nickname":"n","avatar_id":300,"status":"sleeping"})");
  EXPECT_EQ(written(*read(R"(["d","n",-5,"s"])"), serialize_profile_update),
            R"({"display_name":"d","nickname":"n","avatar_id":-5,"status":"s"})");
}

TEST(PasswordUpdateRecord, ExtraKeysAreDropped) {
  // confirm isn't a field of PasswordUpdate. It is skipped, where Login, Registration and
  // ProfileUpdate refuse an undeclared key, and it doesn't appear in what is written.
  auto update = read_arg<PasswordUpdate>(R"({"current_password":"a","new_password":"b","confirm":"b"})");
  ASSERT_TRUE(update.has_value()) << update.error();
  EXPECT_EQ(written(*update, serialize_password_update), R"({"current_password":"a","new_password":"b"})");
  EXPECT_EQ(read_arg<PasswordUpdate>(R"({"current_password":"a"})").error(), "missing field `new_password`");
  EXPECT_EQ(read_arg<PasswordUpdate>(R"(["a"])").error(),
            "invalid length 1, expected struct PasswordUpdate with 2 elements");
}

TEST(FriendActionArgument, Forms) {
  // friend_action_arg gets the parsed value directly, and the parse result isn't checked first, so
  // the texts must be valid JSON.
  auto read = [](std::string_view text) { return friend_action_arg(*json::parse_canonical(text)); };
  constexpr std::string_view names = "expected one of `request`, `accept`, `decline`, `cancel`, `remove`";
  // The name has to match to the letter: a capital or a trailing space makes it unknown, and the
  // message quotes it with the space kept.
  expect_cases(
      {
          {R"("accept")", ""},
          {R"({"accept":null})", ""},
          {R"("Accept")", "unknown variant `Accept`, " + std::string(names)},
          {R"("accept ")", "unknown variant `accept `, " + std::string(names)},
          {R"({"accept":1})", "invalid type: integer `1`, expected unit variant"},
          {R"({})", "invalid value: map, expected map with a single key"},
          {R"({"accept":null,"remove":null})", "invalid value: map, expected map with a single key"},
          {"null", "invalid type: null, expected string or map"},
          {"1", "invalid type: integer `1`, expected string or map"},
          {R"(["accept"])", "invalid type: sequence, expected string or map"},
      },
      read);
  struct Named {
    std::string_view name;
    FriendAction action;
  };
  // Checks both directions for the five names: text to enumerator through the reader, enumerator
  // to text through enum_name. An enumerator out of step with its name would fail both.
  for (const auto& [name, action] :
       {Named{"request", FriendAction::request}, Named{"accept", FriendAction::accept},
        Named{"decline", FriendAction::decline}, Named{"cancel", FriendAction::cancel},
        Named{"remove", FriendAction::remove}}) {
    EXPECT_EQ(*read("\"" + std::string(name) + "\""), action);
    EXPECT_EQ(json::enum_name(action), name);
  }
}

// ---- Draft, Upload ----

constexpr std::string_view kId = "67e55044-10b1-426f-9247-bb680e5fe0c8";

TEST(DraftRecord, Arguments) {
  // client_id and body are required. reply_to, forward and media may be absent or null in an
  // object, yet they aren't defaulted, so the array form needs all five places and four are
  // refused. reply_to and forward take signed 64-bit integers, negative ones included, but not
  // 12.0, 1e1 or "12". media accepts both forms of Upload, and its errors come out without a
  // prefix. The position in the UUID message counts from 1: n is the first character of
  // not-a-uuid.
  expect_cases(
      {
          {R"({"client_id":"67e55044-10b1-426f-9247-bb680e5fe0c8","body":""})", ""},
          {R"({"client_id":"67e55044-10b1-426f-9247-bb680e5fe0c8","body":"hi","reply_to":null,"forward":null,"media":null})",
           ""},
          {R"({"client_id":"67e55044-10b1-426f-9247-bb680e5fe0c8","body":"","reply_to":-5})", ""},
          {R"({"client_id":"67e55044-10b1-426f-9247-bb680e5fe0c8","body":"","forward":-9223372036854775808})",
           ""},
          {R"({"client_id":"67e55044-10b1-426f-9247-bb680e5fe0c8","body":"","unknown":{"a":[1]}})", ""},
          {R"(["67e55044-10b1-426f-9247-bb680e5fe0c8","",null,null,null])", ""},
          {R"(["67e55044-10b1-426f-9247-bb680e5fe0c8","",1,2,["a.png","image/png","AAAA"]])", ""},
          {R"({"client_id":"67e55044-10b1-426f-9247-bb680e5fe0c8","body":"","reply_to":12.0})",
           "invalid type: floating point `12.0`, expected i64"},
          {R"({"client_id":"67e55044-10b1-426f-9247-bb680e5fe0c8","body":"","reply_to":"12"})",
           "invalid type: string \"12\", expected i64"},
          {R"({"client_id":"67e55044-10b1-426f-9247-bb680e5fe0c8","body":"","reply_to":1e1})",
           "invalid type: floating point `1e1`, expected i64"},
          {R"({"client_id":"67e55044-10b1-426f-9247-bb680e5fe0c8","body":"","forward":9223372036854775808})",
           "invalid value: integer `9223372036854775808`, expected i64"},
          {R"({"client_id":"67e55044-10b1-426f-9247-bb680e5fe0c8","body":"","forward":true})",
           "invalid type: boolean `true`, expected i64"},
          {R"({"client_id":"67e55044-10b1-426f-9247-bb680e5fe0c8","body":"","media":{"name":"a","data":""}})",
           "missing field `mime`"},
          {R"({"client_id":"67e55044-10b1-426f-9247-bb680e5fe0c8","body":"","media":5})",
           "invalid type: integer `5`, expected struct Upload"},
          {R"({"client_id":"67e55044-10b1-426f-9247-bb680e5fe0c8","body":"","media":["a","b"]})",
           "invalid length 2, expected struct Upload with 3 elements"},
          {R"({"client_id":"not-a-uuid","body":""})",
           "UUID parsing failed: invalid character: expected an optional prefix of `urn:uuid:` followed by "
           "[0-9a-fA-F-], found `n` at 1"},
          {R"({"client_id":5,"body":""})", "invalid type: integer `5`, expected a UUID string"},
          {R"({"body":""})", "missing field `client_id`"},
          {R"(["67e55044-10b1-426f-9247-bb680e5fe0c8","",null,null])",
           "invalid length 4, expected struct Draft with 5 elements"},
          {"null", "invalid type: null, expected struct Draft"},
          {"7", "invalid type: integer `7`, expected struct Draft"},
          {R"("text")", "invalid type: string \"text\", expected struct Draft"},
          {"true", "invalid type: boolean `true`, expected struct Draft"},
      },
      read_arg<Draft>);
}

TEST(DraftRecord, WrittenWithEveryKeyAndTheIdInCanonicalForm) {
  struct Written {
    std::string_view arg;
    std::string_view body;
  };
  // Four spellings of one UUID are read: upper case, in braces, without hyphens, and with a
  // urn:uuid: prefix in capitals. All are written in lower case with hyphens. A forward of 0 is a
  // value and stays 0, while an absent one becomes null. In the last case Upload drops its
  // undeclared size and puts its keys in declared order.
  const Written cases[] = {
      {R"({"client_id":"67E55044-10B1-426F-9247-BB680E5FE0C8","body":"hi"})",
       R"({"client_id":"67e55044-10b1-426f-9247-bb680e5fe0c8","body":"hi","reply_to":null,"forward":null,"media":null})"},
      {R"({"client_id":"{67e55044-10b1-426f-9247-bb680e5fe0c8}","body":"","forward":0})",
       R"({"client_id":"67e55044-10b1-426f-9247-bb680e5fe0c8","body":"","reply_to":null,"forward":0,"media":null})"},
      {R"({"client_id":"67e5504410b1426f9247bb680e5fe0c8","body":"x","reply_to":-5,"extra":1})",
       R"({"client_id":"67e55044-10b1-426f-9247-bb680e5fe0c8","body":"x","reply_to":-5,"forward":null,"media":null})"},
      {R"({"client_id":"URN:UUID:67e55044-10b1-426f-9247-bb680e5fe0c8","body":"","media":{"size":3,"mime":"image/png","name":"a.png","data":"AAAA"}})",
       R"({"client_id":"67e55044-10b1-426f-9247-bb680e5fe0c8","body":"","reply_to":null,"forward":null,)"
       R"("media":{"name":"a.png","mime":"image/png","data":"AAAA"}})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    auto draft = read_arg<Draft>(c.arg);
    ASSERT_TRUE(draft.has_value()) << draft.error();
    EXPECT_EQ(written(*draft, serialize_draft), c.body);
  }
  EXPECT_EQ(read_arg<Draft>(R"({"client_id":"67e55044-10b1-426f-9247-bb680e5fe0c8","body":""})")
                ->client_id.hyphenated(),
            kId);
}

// ---- CallRequest ----

TEST(CallRequestRecord, Arguments) {
  // Undeclared keys are refused, unlike in Draft. peer and id may be null or absent, but an empty
  // string is neither: it is parsed as a UUID and fails with length 0. In the array form their
  // places must still be given, so three elements are too few.
  expect_cases(
      {
          {R"({"action":"state","device":"67e55044-10b1-426f-9247-bb680e5fe0c8"})", ""},
          {R"({"action":{"end":null},"device":"67e55044-10b1-426f-9247-bb680e5fe0c8","id":null})", ""},
          {R"(["start","67e55044-10b1-426f-9247-bb680e5fe0c8",null,null])", ""},
          {R"({"action":"state","device":"67e55044-10b1-426f-9247-bb680e5fe0c8","extra":1})",
           "unknown field `extra`, expected one of `action`, `device`, `peer`, `id`"},
          {R"({"action":"state","device":"67e55044-10b1-426f-9247-bb680e5fe0c8","peer":""})",
           "UUID parsing failed: invalid length: expected length 32 for simple format, found 0"},
          {R"({"action":"state","device":"67e55044-10b1-426f-9247-bb680e5fe0c8","peer":7})",
           "invalid type: integer `7`, expected a UUID string"},
          {R"({"action":{"end":1},"device":"67e55044-10b1-426f-9247-bb680e5fe0c8"})",
           "invalid type: integer `1`, expected unit variant"},
          {R"({"action":"hangup","device":"67e55044-10b1-426f-9247-bb680e5fe0c8"})",
           "unknown variant `hangup`, expected one of `state`, `start`, `accept`, `join`, `end`"},
          {R"({"action":"state"})", "missing field `device`"},
          {R"(["start","67e55044-10b1-426f-9247-bb680e5fe0c8",null])",
           "invalid length 3, expected struct CallRequest with 4 elements"},
          {R"(["start","67e55044-10b1-426f-9247-bb680e5fe0c8",null,null,null])",
           "invalid length 5, expected fewer elements in array"},
      },
      read_arg<CallRequest>);
}

TEST(CallRequestRecord, WrittenWithEveryKey) {
  struct Written {
    std::string_view arg;
    std::string_view body;
  };
  // An id of all zeros is a value like another and is written in full, while absent ones come out
  // as null. The map form {"end":null} goes out as the bare "end".
  const Written cases[] = {
      {R"({"action":{"end":null},"device":"{67E55044-10B1-426F-9247-BB680E5FE0C8}","peer":null})",
       R"({"action":"end","device":"67e55044-10b1-426f-9247-bb680e5fe0c8","peer":null,"id":null})"},
      {R"({"id":"00000000000000000000000000000000","action":"join","device":"67e55044-10b1-426f-9247-bb680e5fe0c8","peer":"urn:uuid:00112233-4455-6677-8899-AABBCCDDEEFF"})",
       R"({"action":"join","device":"67e55044-10b1-426f-9247-bb680e5fe0c8",)"
       R"("peer":"00112233-4455-6677-8899-aabbccddeeff","id":"00000000-0000-0000-0000-000000000000"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    auto request = read_arg<CallRequest>(c.arg);
    ASSERT_TRUE(request.has_value()) << request.error();
    EXPECT_EQ(written(*request, serialize_call_request), c.body);
  }
  std::string action;
  serialize_call_action(action, CallAction::accept);
  EXPECT_EQ(action, R"("accept")");
}

// ---- Every table, written and read back ----

// Every field holds a value of its own, so a member left out of its table, or two members swapped, shows as
// a difference in the bytes or in the record read back.
template <class R>
void expect_round_trip(const R& record, std::string_view json) {
  // Works in both directions: the record must give these bytes, and the bytes must give back an
  // equal record. The expected text is spelled out by the caller, so a writer and a reader that
  // share the same mistake still fail the first check.
  SCOPED_TRACE(json);
  std::string out;
  write_into(out, record);
  EXPECT_EQ(out, json);
  // Reads the text just written, not the expected one, so this half still tests the pair when the
  // bytes differ.
  auto back = json::parse_record<R>(out);
  ASSERT_TRUE(back.has_value()) << back.error();
  EXPECT_TRUE(*back == record);
}

TEST(RecordTables, EveryRecordIsWrittenAsItIsRead) {
  // Both users have a status other than online. With the default, a reader that ignored the key
  // would still give an equal record.
  const User nick{"u1", "nick", "Nick", 3, UserStatus::away};
  const User anna{"u2", "anna", "\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0", 6, UserStatus::busy};
  const std::string nick_json =
      R"({"id":"u1","nickname":"nick","display_name":"Nick","avatar_id":3,"status":"away"})";
  // An ordinary literal, since a raw string would keep the \x escapes as typed instead of turning
  // them into bytes.
  const std::string anna_json =
      "{\"id\":\"u2\",\"nickname\":\"anna\",\"display_name\":\"\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0\","
      "\"avatar_id\":6,\"status\":\"busy\"}";
  const Uuid device = *Uuid::parse(kId);
  const Uuid peer = *Uuid::parse("00112233-4455-6677-8899-aabbccddeeff");

  expect_round_trip(nick, nick_json);
  expect_round_trip(Login{"n", "p\"w"}, R"({"nickname":"n","password":"p\"w"})");
  expect_round_trip(Registration{"i", "n", "d", "p", 255},
                    R"({"invite":"i","nickname":"n","display_name":"d","password":"p","avatar_id":255})");
  expect_round_trip(SignedIn{"t", anna}, R"({"token":"t","user":)" + anna_json + "}");
  expect_round_trip(Profile{nick}, R"({"user":)" + nick_json + "}");
  expect_round_trip(ApiError{"invalid_invite"}, R"({"error":"invalid_invite"})");

  // outgoing is empty here and is the only list filled in the next record, so the two together
  // tell all three lists apart and cover both values of can_invite.
  expect_round_trip(Friends{{nick, anna}, {anna}, {}, true, {"u2", ""}},
                    R"({"friends":[)" + nick_json + "," + anna_json + R"(],"incoming":[)" + anna_json +
                        R"(],"outgoing":[],"can_invite":true,"online_ids":["u2",""]})");
  expect_round_trip(
      Friends{{}, {}, {nick}, false, {}},
      R"({"friends":[],"incoming":[],"outgoing":[)" + nick_json + R"(],"can_invite":false,"online_ids":[]})");
  expect_round_trip(SearchResult{anna, Relation::outgoing},
                    R"({"user":)" + anna_json + R"(,"relation":"outgoing"})");
  expect_round_trip(RegistrationInvite{"AB-12"}, R"({"code":"AB-12"})");
  expect_round_trip(ProfileUpdate{"d", "n", -300, "s"},
                    R"({"display_name":"d","nickname":"n","avatar_id":-300,"status":"s"})");
  expect_round_trip(PasswordUpdate{"a", "b"}, R"({"current_password":"a","new_password":"b"})");
  // user_id is plain text, not a Uuid: the space, the capitals and the quotes come back as they
  // were.
  expect_round_trip(FriendTarget{"Some \"Id\""}, R"({"user_id":"Some \"Id\""})");

  expect_round_trip(Upload{"a.png", "image/png", "AAAA"},
                    R"({"name":"a.png","mime":"image/png","data":"AAAA"})");
  // reply_to and forward have the same type, so they hold different numbers; swapping them in the
  // table would change the text.
  expect_round_trip(
      Draft{device, "hi", 4, -9, Upload{"a.png", "image/png", "AAAA"}},
      R"({"client_id":"67e55044-10b1-426f-9247-bb680e5fe0c8","body":"hi","reply_to":4,"forward":-9,)"
      R"("media":{"name":"a.png","mime":"image/png","data":"AAAA"}})");
  // With the three optionals unset, the keys are still written as null, and null reads back as
  // unset.
  expect_round_trip(Draft{device, "", std::nullopt, std::nullopt, std::nullopt},
                    R"({"client_id":"67e55044-10b1-426f-9247-bb680e5fe0c8","body":"","reply_to":null,)"
                    R"("forward":null,"media":null})");
  // device and id share a UUID here, so this record tells peer from both; the next one, with peer
  // and id unset, tells device from them.
  expect_round_trip(
      CallRequest{CallAction::join, device, peer, device},
      R"({"action":"join","device":"67e55044-10b1-426f-9247-bb680e5fe0c8",)"
      R"("peer":"00112233-4455-6677-8899-aabbccddeeff","id":"67e55044-10b1-426f-9247-bb680e5fe0c8"})");
  expect_round_trip(
      CallRequest{CallAction::end, peer, std::nullopt, std::nullopt},
      R"({"action":"end","device":"00112233-4455-6677-8899-aabbccddeeff","peer":null,"id":null})");
}

}  // namespace
}  // namespace korvel
