// A process killed with SIGKILL while it stores photos: the next open lists only whole photos, each exactly
// as it was stored, and no staging file.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "chat/photos/photo_store.hpp"
#include "faulty_file_layer.hpp"
#include "photo_test_support.hpp"
#include "support/temp_dir.hpp"

namespace korvel {
namespace {

namespace fs = std::filesystem;
using photos::testing::FaultyFileLayer;
using photos::testing::FileOp;
using photos::testing::photo_bytes;

constexpr int kKeys = 24;
constexpr photos::PhotoLimits kLimits{.max_entries = 10};

std::string key_of(int n) {
  return "peer-" + std::to_string(n);
}

// Each key has its own size, from one byte to several writes' worth, so a cut-off file is also a wrong size.
std::size_t size_of(int n) {
  return n == 0 ? 1 : static_cast<std::size_t>(n) * 37'000 + 11;
}

// The child: stores the keys in an order of its own, over and over, until it is killed.
[[noreturn]] void store_until_killed(const fs::path& dir, photos::FileLayer& files, unsigned seed) {
  PhotoStore store{.dir = dir, .files = &files, .limits = kLimits};
  std::mt19937 order(seed);
  for (;;) {
    const int n = static_cast<int>(order() % kKeys);
    (void)store_photo_blocking(store, key_of(n), photo_bytes(key_of(n), size_of(n)), {});
  }
}

// Reopens the folder as the next start would, and checks every photo it lists against what was stored.
void expect_only_whole_photos(const fs::path& dir) {
  auto cache = photos::PhotoCache::open(photos::linux_file_layer(), dir, kLimits);
  ASSERT_TRUE(cache) << cache.error();
  EXPECT_FALSE(fs::exists(dir / ".incoming"));
  EXPECT_LE(cache->entry_count(), kLimits.max_entries);
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (!name.ends_with(".img")) continue;
    const std::string key = name.substr(0, name.size() - 4);
    const int n = std::stoi(key.substr(5));
    SCOPED_TRACE(name);
    EXPECT_TRUE(cache->contains(key));
    EXPECT_EQ(fs::file_size(entry.path()), size_of(n));
    auto bytes = cache->get(key);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, photo_bytes(key, size_of(n)));
  }
}

TEST(PhotoCrash, KilledAtRandomMomentsTheCacheServesNothingCorrupt) {
  korvel::testing::TempDir temp;
  const fs::path dir = temp.path() / "photos";
  std::mt19937 moments(12);
  for (unsigned round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) store_until_killed(dir, photos::linux_file_layer(), round);
    std::this_thread::sleep_for(std::chrono::microseconds(2'000 + moments() % 40'000));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    expect_only_whole_photos(dir);
  }
}

// The moments that matter, made certain: the child stops itself there and waits to be killed.
TEST(PhotoCrash, KilledWithAPhotoHalfWrittenOrNotYetRenamedTheCacheListsNeitherHalf) {
  const struct {
    const char* name;
    FileOp stop_before;
    int calls_let_through;
  } cases[] = {
      {"in the middle of the writes", FileOp::write, 3},
      {"after the sync, before the rename", FileOp::rename_at, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    korvel::testing::TempDir temp;
    const fs::path dir = temp.path() / "photos";
    int stopped[2];
    ASSERT_EQ(::pipe(stopped), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(stopped[0]);
      FaultyFileLayer files;
      files.limit_writes(4096);
      int seen = 0;
      files.before_each([&](FileOp op) {
        if (op != c.stop_before || seen++ < c.calls_let_through) return;
        (void)::write(stopped[1], "s", 1);
        for (;;)
          ::pause();
      });
      PhotoStore store{.dir = dir, .files = &files, .limits = kLimits};
      (void)store_photo_blocking(store, key_of(20), photo_bytes(key_of(20), size_of(20)), {});
      ::_exit(1);
    }
    ::close(stopped[1]);
    char signal_byte = 0;
    ASSERT_EQ(::read(stopped[0], &signal_byte, 1), 1);
    ::close(stopped[0]);
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);

    ASSERT_TRUE(fs::exists(dir / ".incoming")) << "the child did not stop inside a store";
    expect_only_whole_photos(dir);
    std::size_t photos_listed = 0;
    for (const auto& entry : fs::directory_iterator(dir))
      photos_listed += entry.path().extension() == ".img";
    EXPECT_EQ(photos_listed, 0u) << "the photo never took its name";
  }
}

}  // namespace
}  // namespace korvel
