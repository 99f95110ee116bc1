// The Secret Service backend against a real Secret Service. Run under scripts/with-keyring.sh, which provides
// a private, unlocked keyring; without it every test fails rather than touch the keyring of whoever runs it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "core/credentials/credential_names.hpp"
#include "core/credentials/keyring_credential_store.hpp"
#include "core/credentials/secret_service_backend.hpp"
#include "support/temp_dir.hpp"

namespace korvel {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

constexpr std::string_view kIdentifier = "app.korvelzari.test";
constexpr std::string_view kOrigin = "https://chat.example";

class SecretService : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("KORVEL_THROWAWAY_KEYRING"), nullptr)
        << "run under scripts/with-keyring.sh: this test writes to the keyring";
  }

  // A target per test, so a failed test leaves nothing the next one would see.
  std::string target() const {
    return credential_target(
        kIdentifier,
        std::string(kOrigin) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }

  static std::optional<std::string> read(SecretBackend& backend, const std::string& target) {
    auto result = backend.read(target);
    EXPECT_TRUE(result) << "read failed";
    return result ? *result : std::nullopt;
  }

  SecretServiceBackend backend_{kIdentifier};
};

TEST_F(SecretService, StoresReadsOverwritesAndClears) {
  const std::string t = target();
  EXPECT_EQ(read(backend_, t), std::nullopt);

  ASSERT_TRUE(backend_.write(t, "tok-1"));
  EXPECT_EQ(read(backend_, t), "tok-1");

  ASSERT_TRUE(backend_.write(t, "tok-2"));
  EXPECT_EQ(read(backend_, t), "tok-2");

  ASSERT_TRUE(backend_.remove(t));
  EXPECT_EQ(read(backend_, t), std::nullopt);
  EXPECT_TRUE(backend_.remove(t)) << "clearing an absent secret is success";
}

TEST_F(SecretService, KeepsTheExactBytes) {
  const std::string t = target();
  // What the store must be able to judge on reading: nothing trimmed at a NUL, nothing re-encoded.
  const std::string secrets[] = {
      "a\0b"s,
      "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"s,
      "tok-\xC3\x28"s,
      ""s,
      std::string(64 * 1024, 'x'),
  };
  for (const auto& secret : secrets) {
    SCOPED_TRACE(::testing::PrintToString(secret.substr(0, 16)));
    ASSERT_TRUE(backend_.write(t, secret));
    EXPECT_EQ(read(backend_, t), secret);
  }
  EXPECT_TRUE(backend_.remove(t));
}

TEST_F(SecretService, KeepsTargetsAndApplicationsApart) {
  const std::string mine = target();
  const std::string other_target = mine + "-other";
  SecretServiceBackend other_application("app.korvelzari.other");

  ASSERT_TRUE(backend_.write(mine, "mine"));
  ASSERT_TRUE(backend_.write(other_target, "other target"));
  ASSERT_TRUE(other_application.write(mine, "other application"));

  EXPECT_EQ(read(backend_, mine), "mine");
  ASSERT_TRUE(backend_.remove(mine));
  EXPECT_EQ(read(backend_, other_target), "other target");
  EXPECT_EQ(read(other_application, mine), "other application");

  EXPECT_TRUE(backend_.remove(other_target));
  EXPECT_TRUE(other_application.remove(mine));
}

TEST_F(SecretService, RefusesTargetsTheServiceCannotCarry) {
  for (const std::string& bad : {""s, "app/\xC3\x28"s, "app/a\0b"s}) {
    SCOPED_TRACE(::testing::PrintToString(bad));
    EXPECT_FALSE(backend_.read(bad));
    EXPECT_FALSE(backend_.write(bad, "tok"));
    EXPECT_FALSE(backend_.remove(bad));
  }
}

// The store on top of the real service: remember, restore, forget; and an empty entry that someone else put
// there.
TEST_F(SecretService, StoreRoundTrip) {
  korvel::testing::TempDir temp;
  const std::string t = target();
  auto backend = std::make_shared<SecretServiceBackend>(kIdentifier);
  KeyringCredentialStore store(remember_marker_path(temp.path(), kOrigin), t, backend);

  ASSERT_TRUE(store.save("tok-remembered"));
  auto loaded = store.load();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(*loaded, "tok-remembered");

  ASSERT_TRUE(backend->write(t, ""));
  EXPECT_FALSE(store.load()) << "an empty entry beside the marker is a failure";

  ASSERT_TRUE(store.save(std::nullopt));
  loaded = store.load();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(*loaded, std::nullopt);
  EXPECT_EQ(read(*backend, t), std::nullopt);
}

// Passes every call to the real service and makes the marker's directory unusable right after a write.
class BreakDirectoryAfterWrite final : public SecretBackend {
 public:
  BreakDirectoryAfterWrite(SecretBackend& inner, fs::path dir) : inner_(inner), dir_(std::move(dir)) {}
  CredentialResult<std::optional<std::string>> read(std::string_view t) override { return inner_.read(t); }
  CredentialResult<void> write(std::string_view t, std::string_view secret) override {
    auto result = inner_.write(t, secret);
    wrote = wrote || result.has_value();
    // Root ignores permission bits, so the directory is replaced by a file instead of being made read-only.
    fs::remove_all(dir_);
    std::ofstream(dir_) << "not a directory";
    return result;
  }
  CredentialResult<void> remove(std::string_view t) override { return inner_.remove(t); }

  bool wrote = false;

 private:
  SecretBackend& inner_;
  fs::path dir_;
};

TEST_F(SecretService, StoreWhoseMarkerCannotBeCreatedLeavesNoSecret) {
  korvel::testing::TempDir temp;
  const std::string t = target();
  const fs::path data_dir = temp.path() / "data";
  auto breaking = std::make_shared<BreakDirectoryAfterWrite>(backend_, data_dir);
  KeyringCredentialStore store(remember_marker_path(data_dir, kOrigin), t, breaking);

  EXPECT_FALSE(store.save("tok-half-stored"));
  EXPECT_TRUE(breaking->wrote) << "the store must have got as far as the keyring";
  EXPECT_EQ(read(backend_, t), std::nullopt);
}

}  // namespace
}  // namespace korvel
