// The ordering rules of the credential store over an in-memory keyring that can fail at every step, on a real
// file system. Each case checks the result and what is left behind: whether a marker stands and which secret
// the keyring holds, and which keyring calls were made (and whether the marker stood at the time).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/credentials/credential_names.hpp"
#include "core/credentials/keyring_credential_store.hpp"
#include "fake_secret_backend.hpp"
#include "support/temp_dir.hpp"

namespace korvel {
namespace {

namespace fs = std::filesystem;
using credtest::FakeSecretBackend;
using korvel::testing::TempDir;

constexpr std::string_view kOrigin = "https://chat.example";
constexpr std::string_view kTarget = "app.test/https://chat.example";
const std::string kOldToken = "tok-old";
const std::string kNewToken = "tok-new";

enum class Secret { absent, old_token, new_token, empty, invalid_utf8 };

std::optional<std::string> bytes_of(Secret secret) {
  switch (secret) {
    case Secret::absent:
      return std::nullopt;
    case Secret::old_token:
      return kOldToken;
    case Secret::new_token:
      return kNewToken;
    case Secret::empty:
      return std::string();
    case Secret::invalid_utf8:
      return std::string("tok-\xC3\x28");
  }
  return std::nullopt;
}

// Errors (a loop in the path) count as "no marker" here; the store's own answer is checked separately.
bool marker_stands(const fs::path& marker) {
  std::error_code ec;
  return fs::is_regular_file(marker, ec);
}

std::optional<std::string> stored_secret(const FakeSecretBackend& backend) {
  auto it = backend.secrets.find(kTarget);
  if (it == backend.secrets.end()) return std::nullopt;
  return it->second;
}

enum Fault : unsigned {
  kNoFault = 0,
  kReadFails = 1 << 0,
  kWriteFails = 1 << 1,
  kDeleteFails = 1 << 2,
  kMarkerCreationFails = 1 << 3,
};

enum class Op { load, store, clear };
enum class Outcome { ok, failure };

// Runs one operation; for a load that succeeds, also hands back what it loaded.
Outcome run(KeyringCredentialStore& store, Op op, std::optional<std::string>* loaded) {
  switch (op) {
    case Op::load: {
      auto result = store.load();
      if (!result) return Outcome::failure;
      *loaded = *result;
      return Outcome::ok;
    }
    case Op::store:
      return store.save(kNewToken) ? Outcome::ok : Outcome::failure;
    case Op::clear:
      return store.save(std::nullopt) ? Outcome::ok : Outcome::failure;
  }
  return Outcome::failure;
}

std::string describe(Op op) {
  switch (op) {
    case Op::load:
      return "load";
    case Op::store:
      return "store";
    case Op::clear:
      return "clear";
  }
  return "?";
}

struct StateRow {
  const char* name;
  bool marker_before;
  Secret secret_before;
  unsigned faults;
  Op op;
  Outcome outcome;
  std::optional<std::string> loaded;  // for a load that succeeds
  bool marker_after;
  Secret secret_after;
  // Keyring calls in order; "+marker" when the marker stood at the time of the call.
  std::vector<std::string> calls;
};

// Marker absent or present, any secret, a failure injected at any keyring step or at the creation of the
// marker.
const StateRow kStateRows[] = {
    // load: the marker decides whether the keyring is read at all.
    {"load without marker ignores a secret",
     false,
     Secret::old_token,
     kNoFault,
     Op::load,
     Outcome::ok,
     std::nullopt,
     false,
     Secret::old_token,
     {}},
    {"load without marker, nothing stored",
     false,
     Secret::absent,
     kNoFault,
     Op::load,
     Outcome::ok,
     std::nullopt,
     false,
     Secret::absent,
     {}},
    {"load without marker never reads, so a broken keyring is no failure",
     false,
     Secret::old_token,
     kReadFails,
     Op::load,
     Outcome::ok,
     std::nullopt,
     false,
     Secret::old_token,
     {}},
    {"load with marker and secret",
     true,
     Secret::old_token,
     kNoFault,
     Op::load,
     Outcome::ok,
     kOldToken,
     true,
     Secret::old_token,
     {"read+marker"}},
    {"load with marker, secret deleted by the user",
     true,
     Secret::absent,
     kNoFault,
     Op::load,
     Outcome::ok,
     std::nullopt,
     true,
     Secret::absent,
     {"read+marker"}},
    {"load with marker, empty secret",
     true,
     Secret::empty,
     kNoFault,
     Op::load,
     Outcome::failure,
     std::nullopt,
     true,
     Secret::empty,
     {"read+marker"}},
    {"load with marker, secret not UTF-8",
     true,
     Secret::invalid_utf8,
     kNoFault,
     Op::load,
     Outcome::failure,
     std::nullopt,
     true,
     Secret::invalid_utf8,
     {"read+marker"}},
    {"load with marker, keyring read fails",
     true,
     Secret::old_token,
     kReadFails,
     Op::load,
     Outcome::failure,
     std::nullopt,
     true,
     Secret::old_token,
     {"read+marker"}},

    // store: marker removed before the write, created after it.
    {"store into empty state",
     false,
     Secret::absent,
     kNoFault,
     Op::store,
     Outcome::ok,
     std::nullopt,
     true,
     Secret::new_token,
     {"write"}},
    {"store over a remembered token",
     true,
     Secret::old_token,
     kNoFault,
     Op::store,
     Outcome::ok,
     std::nullopt,
     true,
     Secret::new_token,
     {"write"}},
    {"store over a leftover secret that is not UTF-8",
     false,
     Secret::invalid_utf8,
     kNoFault,
     Op::store,
     Outcome::ok,
     std::nullopt,
     true,
     Secret::new_token,
     {"write"}},
    {"store, write fails: the old marker is gone already",
     true,
     Secret::old_token,
     kWriteFails,
     Op::store,
     Outcome::failure,
     std::nullopt,
     false,
     Secret::old_token,
     {"write"}},
    {"store, marker cannot be created: the secret is deleted again",
     false,
     Secret::absent,
     kMarkerCreationFails,
     Op::store,
     Outcome::failure,
     std::nullopt,
     false,
     Secret::absent,
     {"write", "remove"}},
    {"store over a remembered token, marker cannot be created",
     true,
     Secret::old_token,
     kMarkerCreationFails,
     Op::store,
     Outcome::failure,
     std::nullopt,
     false,
     Secret::absent,
     {"write", "remove"}},
    {"store, marker cannot be created and the delete fails too",
     true,
     Secret::old_token,
     kMarkerCreationFails | kDeleteFails,
     Op::store,
     Outcome::failure,
     std::nullopt,
     false,
     Secret::new_token,
     {"write", "remove"}},

    // clear: the keyring is touched only when a marker was removed.
    {"clear a remembered token",
     true,
     Secret::old_token,
     kNoFault,
     Op::clear,
     Outcome::ok,
     std::nullopt,
     false,
     Secret::absent,
     {"remove"}},
    {"clear with marker, secret already gone",
     true,
     Secret::absent,
     kNoFault,
     Op::clear,
     Outcome::ok,
     std::nullopt,
     false,
     Secret::absent,
     {"remove"}},
    {"clear with marker, delete fails",
     true,
     Secret::old_token,
     kDeleteFails,
     Op::clear,
     Outcome::failure,
     std::nullopt,
     false,
     Secret::old_token,
     {"remove"}},
    {"clear without marker leaves a secret alone",
     false,
     Secret::old_token,
     kNoFault,
     Op::clear,
     Outcome::ok,
     std::nullopt,
     false,
     Secret::old_token,
     {}},
    {"clear when nothing was ever stored",
     false,
     Secret::absent,
     kNoFault,
     Op::clear,
     Outcome::ok,
     std::nullopt,
     false,
     Secret::absent,
     {}},
    {"clear without marker never deletes, so a broken keyring is no failure",
     false,
     Secret::old_token,
     kDeleteFails,
     Op::clear,
     Outcome::ok,
     std::nullopt,
     false,
     Secret::old_token,
     {}},
};

TEST(KeyringCredentialStore, FollowsTheMarkerRulesInEveryState) {
  for (const auto& row : kStateRows) {
    SCOPED_TRACE(row.name);
    TempDir temp;
    const fs::path data_dir = temp.path() / "data";
    const fs::path marker = remember_marker_path(data_dir, kOrigin);
    fs::create_directories(data_dir);
    if (row.marker_before) std::ofstream(marker).put('\0');  // content must not matter

    auto backend = std::make_shared<FakeSecretBackend>();
    if (auto bytes = bytes_of(row.secret_before)) backend->secrets.emplace(kTarget, *bytes);
    backend->fail_read = (row.faults & kReadFails) != 0;
    backend->fail_write = (row.faults & kWriteFails) != 0;
    backend->fail_remove = (row.faults & kDeleteFails) != 0;
    backend->describe_call = [&](std::string_view op) {
      return std::string(op) + (marker_stands(marker) ? "+marker" : "");
    };
    if (row.faults & kMarkerCreationFails) {
      // What a directory turned unwritable does, in a way that stops root too: it is no directory any more.
      backend->after_write = [&] {
        fs::remove_all(data_dir);
        std::ofstream(data_dir) << "not a directory";
      };
    }

    KeyringCredentialStore store(marker, std::string(kTarget), backend);
    std::optional<std::string> loaded;
    EXPECT_EQ(run(store, row.op, &loaded), row.outcome) << describe(row.op);
    EXPECT_EQ(loaded, row.loaded);
    EXPECT_EQ(marker_stands(marker), row.marker_after);
    EXPECT_EQ(stored_secret(*backend), bytes_of(row.secret_after));
    EXPECT_EQ(backend->calls, row.calls);
  }
}

// File-system states that make one of the marker steps fail, or that a store has to cope with.
enum class Setup { loop_in_path, marker_is_full_directory, parent_is_file, missing_parents, no_parent };

fs::path prepare(Setup setup, const fs::path& dir) {
  const fs::path name = remember_marker_path({}, kOrigin);
  switch (setup) {
    case Setup::loop_in_path:  // asking about the marker fails, not just "absent"
      fs::create_symlink(dir / "loop", dir / "loop");
      return dir / "loop" / name;
    case Setup::marker_is_full_directory:  // the marker exists but cannot be removed
      fs::create_directories(dir / name / "inside");
      return dir / name;
    case Setup::parent_is_file:  // the marker cannot exist, and its directory cannot be made
      std::ofstream(dir / "data") << "x";
      return dir / "data" / name;
    case Setup::missing_parents:
      return dir / "a" / "b" / "c" / name;
    case Setup::no_parent:  // would land in whatever the working directory is
      return fs::path("remember-korvel-no-parent-" + std::to_string(::getpid()));
  }
  return {};
}

struct FileRow {
  const char* name;
  Setup setup;
  Op op;
  Outcome outcome;
  std::vector<std::string> calls;
};

const FileRow kFileRows[] = {
    {"marker cannot be asked about: load fails", Setup::loop_in_path, Op::load, Outcome::failure, {}},
    {"marker cannot be asked about: store fails", Setup::loop_in_path, Op::store, Outcome::failure, {}},
    {"marker cannot be asked about: clear fails", Setup::loop_in_path, Op::clear, Outcome::failure, {}},
    {"marker cannot be removed: store fails before the keyring",
     Setup::marker_is_full_directory,
     Op::store,
     Outcome::failure,
     {}},
    {"marker cannot be removed: clear fails before the keyring",
     Setup::marker_is_full_directory,
     Op::clear,
     Outcome::failure,
     {}},
    {"directory cannot be made: load sees no marker", Setup::parent_is_file, Op::load, Outcome::ok, {}},
    {"directory cannot be made: clear has nothing to do", Setup::parent_is_file, Op::clear, Outcome::ok, {}},
    {"directory cannot be made: store fails before the keyring",
     Setup::parent_is_file,
     Op::store,
     Outcome::failure,
     {}},
    {"missing directories are created", Setup::missing_parents, Op::store, Outcome::ok, {"write"}},
    {"no directory part is refused", Setup::no_parent, Op::store, Outcome::failure, {}},
};

TEST(KeyringCredentialStore, StopsAtTheFirstMarkerStepThatFails) {
  for (const auto& row : kFileRows) {
    SCOPED_TRACE(row.name);
    TempDir temp;
    const fs::path marker = prepare(row.setup, temp.path());
    auto backend = std::make_shared<FakeSecretBackend>();
    backend->secrets.emplace(kTarget, kOldToken);

    KeyringCredentialStore store(marker, std::string(kTarget), backend);
    std::optional<std::string> loaded;
    EXPECT_EQ(run(store, row.op, &loaded), row.outcome) << describe(row.op);
    EXPECT_EQ(loaded, std::nullopt);
    EXPECT_EQ(backend->calls, row.calls);
    const bool stored = row.op == Op::store && row.outcome == Outcome::ok;
    EXPECT_EQ(stored_secret(*backend), stored ? kNewToken : kOldToken);
    EXPECT_EQ(marker_stands(marker), stored);
  }
}

// What the user sees across restarts: remembered, then signed in again without "remember".
TEST(KeyringCredentialStore, ForgettingSurvivesARestart) {
  TempDir temp;
  const fs::path marker = remember_marker_path(temp.path() / "data", kOrigin);
  auto backend = std::make_shared<FakeSecretBackend>();
  auto start = [&] { return KeyringCredentialStore(marker, std::string(kTarget), backend); };

  ASSERT_TRUE(start().save(kOldToken));
  auto restored = start().load();
  ASSERT_TRUE(restored);
  EXPECT_EQ(*restored, kOldToken);

  ASSERT_TRUE(start().save(std::nullopt));
  restored = start().load();
  ASSERT_TRUE(restored);
  EXPECT_EQ(*restored, std::nullopt);
  EXPECT_TRUE(backend->secrets.empty());
}

}  // namespace
}  // namespace korvel
