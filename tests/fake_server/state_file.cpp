/*
 * Turns a server snapshot into JSON text and back, and keeps that text in one file of a folder. On
 * loading, load_state passes the file's text to parse_state, which hands one Reader to read_users,
 * read_codes and read_graph in turn. The users must come first, because tokens and friend pairs
 * are checked against them. On saving, state_text builds the text, write_synced puts it in a
 * staging file, and save_state renames that over the state file and flushes the folder. Failures
 * come back as text in an Expected.
 */
#include "fake_server/state_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <system_error>

#include "fake_server/text.hpp"

namespace korvel::fake {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Written by state_text and demanded exactly by parse_state. Nothing here converts between
// versions, so a new number makes files saved under the former one unreadable.
constexpr int kVersion = 1;
constexpr std::size_t kHashDigits = 64;  // SHA-256
// These bounds, the hash length above and the statuses below are spelled out again in the fault
// texts of read_users; change them together.
constexpr int kAvatarMin = 1, kAvatarMax = 6;
constexpr std::string_view kStatuses[] = {"online", "away", "busy"};

// Accepts lowercase digits only: "0af" passes whatever its length, while "0AF" and the empty text
// do not.
bool is_hex(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Reads one document, stopping at the first fault with the path of the member that holds it.
class Reader {
 public:
  const std::string& error() const { return error_; }
  bool failed() const { return !error_.empty(); }

  // Keeps the first fault and drops later ones. A caller may therefore read several members in a
  // row and test failed() once afterwards.
  void fault(const std::string& where, const std::string& what) {
    if (error_.empty()) error_ = where + ": " + what;
  }
  // `where` is a ready prefix, so the key is appended as it stands: "users[1]." and "salt" give
  // "users[1].salt", and a top-level member passes an empty prefix. The pointer returned points
  // into the document and lives no longer than it.
  const Json* member(const Json& object, const std::string& where, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) {
      fault(where + key, "missing");
      return nullptr;
    }
    return &*it;
  }
  // Returns an empty text after a fault, but also when the member holds one, so only failed()
  // tells the two apart.
  std::string text(const Json& object, const std::string& where, const char* key) {
    const Json* value = member(object, where, key);
    if (value && !value->is_string()) fault(where + key, "not text");
    return value && value->is_string() ? value->get<std::string>() : std::string();
  }
  // Looks at the top level of the document only. Null means that a fault has been recorded; an
  // empty list is valid and comes back as a pointer.
  const Json* array(const Json& object, const char* key) {
    const Json* value = member(object, "", key);
    if (value && !value->is_array()) fault(key, "not a list");
    return value && value->is_array() ? value : nullptr;
  }
  const Json* object_at(const Json& value, const std::string& where) {
    if (!value.is_object()) fault(where, "not an object");
    return value.is_object() ? &value : nullptr;
  }
  // Two user ids: friendships and requests.
  std::optional<SocialSnapshot::Pair> pair(const Json& value, const std::string& where) {
    // The size is tested before the elements are touched, since indexing a const JSON array past
    // its end is undefined.
    if (!value.is_array() || value.size() != 2 || !value[0].is_string() || !value[1].is_string()) {
      fault(where, "not two user ids");
      return std::nullopt;
    }
    return SocialSnapshot::Pair{value[0].get<std::string>(), value[1].get<std::string>()};
  }

 private:
  // Empty means no fault so far. fault() cannot store an empty text, because it always adds ": ".
  std::string error_;
};

std::string indexed(const char* list, std::size_t i) {
  return std::string(list) + "[" + std::to_string(i) + "]";
}

// Appends users in file order. After a fault, those already read stay in `out`, and parse_state
// throws the whole snapshot away.
void read_users(Reader& r, const Json& doc, AccountsSnapshot& out) {
  const Json* users = r.array(doc, "users");
  if (!users) return;
  std::set<std::string> ids, nicknames;
  for (std::size_t i = 0; i < users->size() && !r.failed(); ++i) {
    const std::string where = indexed("users", i);
    const Json* user = r.object_at((*users)[i], where);
    if (!user) return;
    const std::string at = where + ".";
    StoredAccount stored;
    stored.account.id = r.text(*user, at, "id");
    stored.account.nickname = r.text(*user, at, "nickname");
    stored.account.display_name = r.text(*user, at, "display_name");
    stored.account.status = r.text(*user, at, "status");
    stored.salt = r.text(*user, at, "salt");
    stored.password_hash = r.text(*user, at, "password_hash");
    const Json* avatar = r.member(*user, at, "avatar_id");
    // One test covers all the reads above. It must come before `avatar` is dereferenced, which is
    // null when the member is missing.
    if (r.failed()) return;
    // The type is tested first, so 3.5 and "3" are refused before any conversion. The range is
    // compared in 64 bits: 4294967297 is refused here, where narrowing it to int first could have
    // made it 1.
    if (!avatar->is_number_integer() || avatar->get<std::int64_t>() < kAvatarMin ||
        avatar->get<std::int64_t>() > kAvatarMax) {
      return r.fault(at + "avatar_id", "not an avatar from 1 to 6");
    }
    stored.account.avatar_id = avatar->get<int>();
    if (!ids.insert(stored.account.id).second) return r.fault(at + "id", "a second user with this id");
    if (!is_valid_nickname(stored.account.nickname)) return r.fault(at + "nickname", "not a nickname");
    // Uniqueness is judged on the lowered form, so "Alice" and "ALICE" clash, while the account
    // keeps the spelling from the file.
    if (!nicknames.insert(to_lower(stored.account.nickname)).second) {
      return r.fault(at + "nickname", "a second user with this nickname");
    }
    if (std::find(std::begin(kStatuses), std::end(kStatuses), stored.account.status) == std::end(kStatuses)) {
      return r.fault(at + "status", "not online, away or busy");
    }
    if (!is_hex(stored.salt)) return r.fault(at + "salt", "not hex digits");
    if (stored.password_hash.size() != kHashDigits || !is_hex(stored.password_hash)) {
      return r.fault(at + "password_hash", "not 64 hex digits");
    }
    out.users.push_back(std::move(stored));
  }
}

// Scans the users read so far, so it gives a true answer only once read_users has finished.
bool known(const AccountsSnapshot& accounts, const std::string& id) {
  for (const auto& stored : accounts.users) {
    if (stored.account.id == id) return true;
  }
  return false;
}

void read_codes(Reader& r, const Json& doc, AccountsSnapshot& out) {
  if (const Json* invites = r.array(doc, "invites")) {
    for (std::size_t i = 0; i < invites->size() && !r.failed(); ++i) {
      const std::string where = indexed("invites", i);
      const Json* invite = r.object_at((*invites)[i], where);
      if (!invite) return;
      const std::string code = r.text(*invite, where + ".", "code");
      const Json* unused = r.member(*invite, where + ".", "unused");
      if (r.failed()) return;
      if (!unused->is_boolean()) return r.fault(where + ".unused", "not true or false");
      if (!is_hex(code)) return r.fault(where + ".code", "not hex digits");
      // emplace leaves an existing key alone and reports false, so a code listed twice is a fault
      // even when both entries agree.
      if (!out.invites.emplace(code, unused->get<bool>()).second) return r.fault(where, "a second invite");
    }
  }
  // Also reached when the invites list was missing or not a list. The first fault then stands, and
  // the failed() test keeps the loop from running.
  if (const Json* tokens = r.array(doc, "tokens")) {
    for (std::size_t i = 0; i < tokens->size() && !r.failed(); ++i) {
      const std::string where = indexed("tokens", i);
      const Json* token = r.object_at((*tokens)[i], where);
      if (!token) return;
      const std::string value = r.text(*token, where + ".", "token");
      const std::string user_id = r.text(*token, where + ".", "user_id");
      if (r.failed()) return;
      if (!is_hex(value)) return r.fault(where + ".token", "not hex digits");
      // Several tokens may name the same user; only the token itself has to be unique.
      if (!known(out, user_id)) return r.fault(where + ".user_id", "no such user");
      if (!out.tokens.emplace(value, user_id).second) return r.fault(where, "a second token");
    }
  }
}

void read_graph(Reader& r, const Json& doc, const AccountsSnapshot& accounts, SocialSnapshot& out) {
  // Both lists have the same form and checks, so one loop serves them; the address of the target
  // set tells them apart where friendships need their own ordering.
  const struct {
    const char* key;
    std::set<SocialSnapshot::Pair>* pairs;
  } lists[] = {{"friendships", &out.friendships}, {"requests", &out.requests}};
  for (const auto& list : lists) {
    const Json* pairs = r.array(doc, list.key);
    for (std::size_t i = 0; pairs && i < pairs->size() && !r.failed(); ++i) {
      const std::string where = indexed(list.key, i);
      auto pair = r.pair((*pairs)[i], where);
      if (!pair) return;
      if (!known(accounts, pair->first) || !known(accounts, pair->second) || pair->first == pair->second) {
        return r.fault(where, "not two different users");
      }
      // Friendships are kept smaller id first; a file written otherwise would never match a lookup.
      if (list.pairs == &out.friendships && pair->second < pair->first) std::swap(pair->first, pair->second);
      // A repeated pair merges silently here, unlike a repeated user or invite. Friendships
      // ["b","a"] and ["a","b"] become one entry, whereas as requests they stay two, since a
      // request has a direction.
      list.pairs->insert(*pair);
    }
  }
  const Json* no_invites = r.array(doc, "no_invites");
  for (std::size_t i = 0; no_invites && i < no_invites->size() && !r.failed(); ++i) {
    const Json& id = (*no_invites)[i];
    if (!id.is_string() || !known(accounts, id.get<std::string>())) {
      return r.fault(indexed("no_invites", i), "no such user");
    }
    out.no_invites.insert(id.get<std::string>());
  }
}

// Reads errno, so it has to run before any other call that may change it.
std::string system_error(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

// The whole text to a new file, flushed to the disk before it is closed.
Expected<void, std::string> write_synced(const fs::path& file, const std::string& text) {
  // O_TRUNC empties a staging file left behind by an interrupted save. The mode applies when the
  // file is created and stays with it through the rename.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return fail(system_error("cannot create " + file.string()));
  std::size_t done = 0;
  // write may take only part of the text, so `done` counts what has gone out and the next call
  // continues from there.
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // Interrupted by a signal before anything was written: the same piece is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The message is built before the close, which could overwrite errno.
      auto error = system_error("cannot write " + file.string());
      ::close(fd);
      return fail(std::move(error));
    }
    done += static_cast<std::size_t>(n);
  }
  // The data must be on the disk before save_state renames the file; otherwise a crash could leave
  // the new name on incomplete contents.
  if (::fsync(fd) != 0) {
    auto error = system_error("cannot flush " + file.string());
    ::close(fd);
    return fail(std::move(error));
  }
  // close can still report a write that failed late, so its result counts as well.
  if (::close(fd) != 0) return fail(system_error("cannot close " + file.string()));
  return {};
}

}  // namespace

std::string state_text(const ServerSnapshot& snapshot) {
  // Keeps the members in the order they are set here, where the plain Json type would sort them by
  // key.
  nlohmann::ordered_json doc;
  doc["version"] = kVersion;
  // Set even when there are no users, because the reader takes an absent list for a fault; the
  // lists below follow the same rule.
  doc["users"] = Json::array();
  for (const auto& stored : snapshot.accounts.users) {
    nlohmann::ordered_json user;
    user["id"] = stored.account.id;
    user["nickname"] = stored.account.nickname;
    user["display_name"] = stored.account.display_name;
    user["avatar_id"] = stored.account.avatar_id;
    user["status"] = stored.account.status;
    user["salt"] = stored.salt;
    user["password_hash"] = stored.password_hash;
    doc["users"].push_back(std::move(user));
  }
  doc["invites"] = Json::array();
  for (const auto& [code, unused] : snapshot.accounts.invites)
    doc["invites"].push_back({{"code", code}, {"unused", unused}});
  doc["tokens"] = Json::array();
  for (const auto& [token, user_id] : snapshot.accounts.tokens)
    doc["tokens"].push_back({{"token", token}, {"user_id", user_id}});
  // Each pair is written as an array of two ids, the form that Reader::pair expects.
  doc["friendships"] = snapshot.social.friendships;
  doc["requests"] = snapshot.social.requests;
  doc["no_invites"] = snapshot.social.no_invites;
  // A display name is whatever the page sent; a broken sequence must not make the state unsavable.
  return doc.dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
}

Expected<ServerSnapshot, std::string> parse_state(std::string_view text) {
  // With exceptions switched off, malformed text yields a discarded value instead of a throw.
  Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded()) return fail(std::string("not JSON"));
  if (!doc.is_object()) return fail(std::string("not a JSON object"));
  auto version = doc.find("version");
  // The type test comes before the conversion: "1" and 1.0 are refused, and only the integer 1
  // passes.
  if (version == doc.end() || !version->is_number_integer() || version->get<std::int64_t>() != kVersion) {
    return fail("version: not " + std::to_string(kVersion));
  }
  Reader r;
  ServerSnapshot out;
  read_users(r, doc, out.accounts);
  if (!r.failed()) read_codes(r, doc, out.accounts);
  if (!r.failed()) read_graph(r, doc, out.accounts, out.social);
  if (r.failed()) return fail(r.error());
  return out;
}

Expected<std::optional<ServerSnapshot>, std::string> load_state(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir)) {
    return fail("cannot use the state folder " + dir.string() + ": " + (ec ? ec.message() : "not a folder"));
  }
  const fs::path file = dir / kStateFileName;
  // Does not follow links, so a symbolic link under this name is seen as such and refused below as
  // not a regular file.
  const auto status = fs::symlink_status(file, ec);
  // Tested before `ec`, which may be set for a missing file too; in the other order a first run
  // would end in an error.
  if (status.type() == fs::file_type::not_found) return std::optional<ServerSnapshot>();
  if (ec) return fail("cannot read the state file " + file.string() + ": " + ec.message());
  if (status.type() != fs::file_type::regular) {
    return fail("cannot read the state file " + file.string() + ": not a regular file");
  }
  std::ifstream in(file, std::ios::binary);
  if (!in.is_open()) return fail(system_error("cannot read the state file " + file.string()));
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file gets past this point and is refused by parse_state as not JSON.
  if (in.bad()) return fail("cannot read the state file " + file.string());
  auto parsed = parse_state(text.str());
  if (!parsed) {
    return fail("the state file " + file.string() + " is not a state of this server (" + parsed.error() +
                ")");
  }
  return std::optional<ServerSnapshot>(std::move(*parsed));
}

Expected<void, std::string> save_state(const fs::path& dir, const ServerSnapshot& snapshot) {
  const fs::path file = dir / kStateFileName;
  // Kept in the same folder because a rename replaces a file in one step only within one file
  // system.
  const fs::path staging = dir / (std::string(kStateFileName) + ".tmp");
  auto written = write_synced(staging, state_text(snapshot));
  if (!written) return written;
  // Until this succeeds the former state file is untouched.
  if (::rename(staging.c_str(), file.c_str()) != 0) {
    return fail(system_error("cannot replace " + file.string()));
  }
  // The rename itself reaches the disk only with the folder's entry.
  const int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // From here on an error means that the new state is already in place but may not survive a
  // crash.
  if (folder < 0) return fail(system_error("cannot open " + dir.string()));
  const int synced = ::fsync(folder);
  ::close(folder);
  if (synced != 0) return fail(system_error("cannot flush " + dir.string()));
  return {};
}

}  // namespace korvel::fake
