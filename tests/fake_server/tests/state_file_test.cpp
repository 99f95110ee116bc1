// The development server's state folder: what it keeps comes back whole, a damaged file stops the start
// instead of being replaced, and a server started again on the folder lets its users in as before.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "curl_client.hpp"
#include "fake_server/auth_state.hpp"
#include "fake_server/fake_server.hpp"
#include "fake_server/kept_state.hpp"
#include "fake_server/run_program.hpp"
#include "fake_server/social_state.hpp"
#include "fake_server/state_file.hpp"
#include "support/temp_dir.hpp"
#include "test_certificates.hpp"

namespace korvel::fake {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using korvel::testing::TempDir;
using testing::CurlClient;
using testing::Reply;

// Binary mode keeps the bytes as they are on disk, which the comparisons with the written text
// depend on. A file that cannot be opened reads as empty text.
std::string read_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The stream is a temporary, so the file is flushed and closed by the end of the statement and can
// be loaded right after. Existing content is replaced.
void write_text(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// A server with every kind of state: two users (one renamed, one with a changed password), a friendship, a
// pending request, a user barred from inviting, a used and an unused invite, and live tokens.
struct Populated {
  // Declared before `social`, which is built from it. Both work on this one Accounts object.
  std::shared_ptr<Accounts> accounts = std::make_shared<Accounts>();
  SocialState social{accounts};
  std::string anna, boris, vera, anna_token, unused_invite;

  Populated() {
    // Anna's registration spends this invite. Boris and Vera register with none, so the second
    // invite stays unused for the tests to spend after a reload.
    const std::string used = accounts->issue_invite();
    unused_invite = accounts->issue_invite();
    anna = accounts->create({"zari_anna", "Анна 🌟 \"А\"", "secret-anna", 3}, used).value().id;
    boris = accounts->create({"zari_boris", "Борис", "secret-boris", 5}, std::nullopt).value().id;
    vera = accounts->create({"zari_vera", "Вера", "secret-vera", 1}, std::nullopt).value().id;
    // The nickname changes in its capitals alone, from zari_boris to Zari_Boris, while the avatar
    // goes from 5 to 6 and the status is set. The later lookup by the old spelling depends on
    // this.
    accounts->update_profile(boris, {"Борис", "Zari_Boris", 6, "busy"}).value();
    accounts->change_password(vera, "secret-vera", "newer-vera").value();
    anna_token = accounts->issue_token(anna);
    social.make_friends(boris, anna);
    social.add_request(vera, anna);
    social.set_can_invite(vera, false);
  }
  ServerSnapshot snapshot() const { return {accounts->snapshot(), social.snapshot()}; }
};

TEST(StateFile, KeepsEverythingThroughAFolder) {
  Populated before;
  TempDir dir;
  ASSERT_TRUE(save_state(dir.path(), before.snapshot()));
  EXPECT_FALSE(fs::exists(dir.path() / "state.json.tmp")) << "the staging file is renamed, not left";
  // Masking with perms::all leaves the ordinary permission bits, which must be exactly read and
  // write for the owner (0600): none for group or others, and no execute bit.
  EXPECT_EQ((fs::status(dir.path() / "state.json").permissions() & fs::perms::all),
            fs::perms::owner_read | fs::perms::owner_write)
      << "password hashes and tokens are the user's alone";

  // The result has two layers: the outer one fails with a reason, and the inner one is empty when
  // the folder holds no state yet. Both are checked before the snapshot is used.
  auto loaded = load_state(dir.path());
  ASSERT_TRUE(loaded) << loaded.error();
  ASSERT_TRUE(*loaded);
  // New, empty objects, so whatever the checks below find must have come from the file and not
  // from `before`.
  auto accounts = std::make_shared<Accounts>();
  SocialState social(accounts);
  accounts->restore((*loaded)->accounts);
  social.restore((*loaded)->social);

  EXPECT_TRUE(accounts->check_password("zari_anna", "secret-anna"));
  EXPECT_TRUE(accounts->check_password("zari_vera", "newer-vera")) << "the changed password";
  EXPECT_FALSE(accounts->check_password("zari_vera", "secret-vera"));
  EXPECT_EQ(accounts->find(before.anna)->display_name, "Анна 🌟 \"А\"");
  // Found by the lowercase spelling, while the account still shows Zari_Boris: a lookup ignores
  // case and the stored nickname keeps it.
  const auto boris = accounts->find_by_nickname("zari_boris");
  ASSERT_TRUE(boris);
  EXPECT_EQ(boris->nickname, "Zari_Boris");
  EXPECT_EQ(boris->avatar_id, 6);
  EXPECT_EQ(boris->status, "busy");
  EXPECT_EQ(accounts->account_of_token(before.anna_token)->id, before.anna) << "a remembered session";
  EXPECT_EQ(accounts->unused_invites(), std::vector<std::string>{before.unused_invite});
  // The restored invite must still work, and work once. Gleb spends it, so Dina's registration
  // with the same one is refused.
  EXPECT_TRUE(accounts->create({"zari_gleb", "Глеб", "secret-gleb", 1}, before.unused_invite));
  auto again = accounts->create({"zari_dina", "Дина", "secret-dina", 1}, before.unused_invite);
  ASSERT_FALSE(again) << "an invite is good for one registration";
  EXPECT_EQ(again.error(), auth_code::invalid_invite);
  const SocialSnapshot graph = social.snapshot();
  EXPECT_EQ(graph.friendships, before.social.snapshot().friendships);
  // The pair is ordered, with the sender first: Vera asked Anna. Swapped ids would mean a
  // different request.
  EXPECT_EQ(graph.requests, (std::set<SocialSnapshot::Pair>{{before.vera, before.anna}}));
  EXPECT_EQ(graph.no_invites, std::set<std::string>{before.vera});
  EXPECT_FALSE(accounts->is_online(before.anna)) << "presence is not kept: a request must come first";
}

TEST(StateFile, AFolderWithoutAStateStartsEmpty) {
  TempDir dir;
  // Neither level of this path exists yet. Loading creates both and succeeds with an empty inner
  // result, so a first start is told apart from a failure.
  const fs::path nested = dir.path() / "dev" / "server";
  auto loaded = load_state(nested);
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_FALSE(*loaded);
  EXPECT_TRUE(fs::is_directory(nested));
}

// Each of these must stop the start with the reason, and leave the file as it was for the user to look at.
TEST(StateFile, ADamagedStateIsAnErrorAndStaysAsItWas) {
  Populated populated;
  const std::string good = state_text(populated.snapshot());
  Json doc = Json::parse(good);
  // Each case changes its own copy of the parsed state, so it carries a single fault and the
  // reason reported can have no other source.
  const auto edited = [&](auto change) {
    Json copy = doc;
    change(copy);
    return copy.dump();
  };
  // The reason gives the path to the faulty value, with the index in its list, then what is wrong
  // with it. The cases index into the lists, so Populated has to go on providing three users and
  // at least one token, friendship, request and invite. "[]" is valid JSON and so gets another
  // reason than the text cut in half.
  const struct {
    const char* name;
    std::string text;
    std::string reason;
  } cases[] = {
      {"empty", "", "not JSON"},
      {"cut short", good.substr(0, good.size() / 2), "not JSON"},
      {"not an object", "[]", "not a JSON object"},
      {"another version", edited([](Json& d) { d["version"] = 2; }), "version: not 1"},
      {"no users", edited([](Json& d) { d.erase("users"); }), "users: missing"},
      {"a user without salt", edited([](Json& d) { d["users"][1].erase("salt"); }), "users[1].salt: missing"},
      {"a number for a nickname", edited([](Json& d) { d["users"][0]["nickname"] = 7; }),
       "users[0].nickname: not text"},
      {"a broken hash", edited([](Json& d) { d["users"][2]["password_hash"] = "abc"; }),
       "users[2].password_hash: not 64 hex digits"},
      {"an avatar out of range", edited([](Json& d) { d["users"][0]["avatar_id"] = 9; }),
       "users[0].avatar_id: not an avatar from 1 to 6"},
      {"the same nickname twice",
       edited([](Json& d) { d["users"][1]["nickname"] = d["users"][0]["nickname"].get<std::string>(); }),
       "users[1].nickname: a second user with this nickname"},
      {"a token of nobody", edited([](Json& d) { d["tokens"][0]["user_id"] = "nobody"; }),
       "tokens[0].user_id: no such user"},
      {"a friendship with oneself",
       edited([](Json& d) { d["friendships"][0][1] = d["friendships"][0][0].get<std::string>(); }),
       "friendships[0]: not two different users"},
      {"a request that is not a pair", edited([](Json& d) { d["requests"][0] = "x"; }),
       "requests[0]: not two user ids"},
      {"an invite flag that is text", edited([](Json& d) { d["invites"][0]["unused"] = "yes"; }),
       "invites[0].unused: not true or false"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so no file from an earlier case can affect the next.
    TempDir dir;
    const fs::path file = dir.path() / "state.json";
    write_text(file, c.text);
    auto loaded = load_state(dir.path());
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error(),
              "the state file " + file.string() + " is not a state of this server (" + c.reason + ")");
    // The load must not repair, empty or replace the file, so its text is compared in full with
    // what was written.
    EXPECT_EQ(read_text(file), c.text);
  }
}

TEST(StateFile, AStateThatCannotBeReadIsAnError) {
  TempDir dir;
  // A directory takes the place of the state file. It exists but is no regular file, and must not
  // be mistaken for a folder without a state, which would start empty.
  fs::create_directories(dir.path() / "folder" / "state.json");
  auto loaded = load_state(dir.path() / "folder");
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error(), "cannot read the state file " + (dir.path() / "folder" / "state.json").string() +
                                ": not a regular file");

  // Now the state folder itself is an ordinary file, so nothing can be created or read below it.
  // Just the start of the message is compared, which leaves the detail after the path open.
  write_text(dir.path() / "plain-file", "x");
  loaded = load_state(dir.path() / "plain-file");
  ASSERT_FALSE(loaded);
  EXPECT_TRUE(
      loaded.error().starts_with("cannot use the state folder " + (dir.path() / "plain-file").string()))
      << loaded.error();
}

// The executable itself: a damaged state ends the start with status 1 and the reason, before any listening.
TEST(StateFile, TheServerRefusesToStartOnADamagedState) {
  TempDir dir;
  // JSON broken off after a comma, so parsing fails before any field is looked at.
  write_text(dir.path() / "state.json", "{\"version\":1,");
  auto ran = run_program({KORVEL_FAKE_SERVER_BINARY, "--cert-dir", testing::test_certificates().dir,
                          "--state-dir", dir.path().string()},
                         (dir.path() / "errors.log").string());
  ASSERT_FALSE(ran);
  // Searches for the message inside the error instead of comparing the whole, since run_program()
  // may put text of its own around it. The exit status, the program's name and the reason must
  // appear together.
  EXPECT_NE(
      ran.error().find("exited with 1: korvel-fake-server: the state file " +
                       (dir.path() / "state.json").string() + " is not a state of this server (not JSON)"),
      std::string::npos)
      << ran.error();
  EXPECT_EQ(read_text(dir.path() / "state.json"), "{\"version\":1,");
}

// One run of the development server on a state folder, spoken to over the wire.
class KeptServer {
 public:
  // The kept state is opened on the same accounts and social objects that serve the requests, and
  // before their routes are installed, so what was restored is in place by the time a route can
  // answer. If opening fails, the test is marked failed and `kept_` stays null, so kept() may be
  // called only after a successful opening.
  explicit KeptServer(const fs::path& dir)
      : server_(testing::test_certificates()), social_(auth_.accounts()) {
    auto opened = KeptState::open(dir, auth_.accounts(), social_);
    EXPECT_TRUE(opened) << opened.error();
    if (opened) kept_ = *opened;
    auth_.install(server_);
    social_.install(server_);
  }

  // A null body is sent as empty text and not as the JSON word null, and an empty token sends no
  // Authorization header.
  Reply call(const std::string& method, const std::string& path, const Json& body = nullptr,
             const std::string& token = {}) {
    std::vector<std::string> headers;
    if (!token.empty()) headers.push_back("Authorization: Bearer " + token);
    return client_.send(method, server_.base_url() + path, body.is_null() ? "" : body.dump(), headers);
  }
  AuthState& auth() { return auth_; }
  KeptState& kept() { return *kept_; }

 private:
  FakeServer server_;
  // Must stay above `social_`, whose constructor takes the accounts of this object; members are
  // built in the order they are declared.
  AuthState auth_;
  SocialState social_;
  std::shared_ptr<KeptState> kept_;
  CurlClient client_{testing::test_certificates().ca_file};
};

TEST(KeptState, ARestartedServerLetsItsUsersBackIn) {
  TempDir dir;
  std::string anna_token, boris_id, unused;
  {
    // The inner block ends the first run: `first` is destroyed there, before the second server
    // opens the same folder. What the second one knows must come from the disk.
    KeptServer first(dir.path());
    const std::string invite = first.auth().issue_invite();
    unused = first.auth().issue_invite();
    Reply anna = first.call("POST", "/auth/register",
                            {{"invite", invite},
                             {"nickname", "zari_anna"},
                             {"display_name", "Анна"},
                             {"password", "secret-anna"},
                             {"avatar_id", 2}});
    ASSERT_EQ(anna.status, 200) << anna.body;
    anna_token = Json::parse(anna.body)["token"];
    // Added directly and without an invite, so the one in `unused` is still unspent. The friend
    // request below goes over the wire with Anna's token.
    boris_id = first.auth().add_user({"zari_boris", "Борис", "secret-boris", 4}).value().id;
    ASSERT_EQ(first.call("POST", "/friends/request", {{"user_id", boris_id}}, anna_token).status, 204);
    // An empty text means that no write of the state has failed up to here.
    EXPECT_EQ(first.kept().last_error(), "");
  }

  KeptServer second(dir.path());
  // One extra character must be refused. Without this check, a restored server that accepted any
  // password would pass the login below.
  Reply wrong = second.call("POST", "/auth/login", {{"nickname", "zari_anna"}, {"password", "secret-anna!"}});
  EXPECT_EQ(wrong.status, 401);
  Reply login = second.call("POST", "/auth/login", {{"nickname", "zari_anna"}, {"password", "secret-anna"}});
  ASSERT_EQ(login.status, 200) << "the old password: " << login.body;
  EXPECT_EQ(Json::parse(login.body)["user"]["display_name"], "Анна");
  EXPECT_EQ(second.call("GET", "/auth/me", nullptr, anna_token).status, 200)
      << "the remembered token of the first run is still good";
  Reply roster = second.call("GET", "/friends", nullptr, anna_token);
  ASSERT_EQ(roster.status, 200);
  // Seen from Anna, who sent the request, Boris is listed as outgoing, so the direction of the
  // request survived the restart too.
  EXPECT_EQ(Json::parse(roster.body)["outgoing"][0]["id"], boris_id);
  // Of the two invites issued in the first run, the one spent by Anna must not come back as
  // usable.
  EXPECT_EQ(second.auth().accounts()->unused_invites(), std::vector<std::string>{unused});
  EXPECT_EQ(second.call("POST", "/auth/logout", nullptr, anna_token).status, 204);
}

// The state on disk follows each change at once: a server killed without warning loses nothing it answered.
TEST(KeptState, EachChangeIsOnDiskWhenItIsAnswered) {
  TempDir dir;
  KeptServer server(dir.path());
  const std::string invite = server.auth().issue_invite();
  ASSERT_EQ(server
                .call("POST", "/auth/register",
                      {{"invite", invite},
                       {"nickname", "zari_anna"},
                       {"display_name", "Анна"},
                       {"password", "secret-anna"},
                       {"avatar_id", 2}})
                .status,
            200);
  // Read while the server is still running, so the change cannot owe its place on disk to a write
  // at shutdown.
  auto on_disk = load_state(dir.path());
  ASSERT_TRUE(on_disk && *on_disk);
  ASSERT_EQ((*on_disk)->accounts.users.size(), 1u);
  EXPECT_EQ((*on_disk)->accounts.users[0].account.nickname, "zari_anna");
  // False means no longer unused. The spent invite keeps its entry in the file, and at() would
  // throw if it had been dropped.
  EXPECT_EQ((*on_disk)->accounts.invites.at(invite), false) << "the invite is spent on disk too";
  // The one token is the one issued by the registration itself, so the session a client was just
  // given is on disk along with its account.
  EXPECT_EQ((*on_disk)->accounts.tokens.size(), 1u);
}

}  // namespace
}  // namespace korvel::fake
