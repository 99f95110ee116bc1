// What opening the photo folder takes in, deletes, leaves alone and refuses.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "chat/photos/photo_cache.hpp"
#include "chat/photos/photo_store.hpp"
#include "lock_holder.hpp"
#include "photo_test_support.hpp"
#include "support/temp_dir.hpp"

namespace korvel::photos {
namespace {

namespace fs = std::filesystem;
using testing::photo_bytes;
using testing::write_file;

constexpr std::size_t kMiB = 1024 * 1024;

mode_t mode_of(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

TEST(PhotoCacheOpen, TakesInPhotoFilesDeletesWrongSizesAndLeavesTheRestAlone) {
  korvel::testing::TempDir temp;
  const fs::path dir = temp.path() / "photos";
  fs::create_directories(dir / "c.img");
  write_file(dir / "a.img", "");
  write_file(dir / "b.img", std::string(9 * kMiB, 'b'));
  write_file(dir / "largest.img", std::string(kMaxPhotoBytes, 'l'));
  write_file(dir / "one.img", "1");
  write_file(dir / "notes.txt", "keep me");
  write_file(dir / ".incoming", "half a photo");
  write_file(dir / "\xff\xfe.img", "not UTF-8");
  // A link named like a photo, to a file of a photo's size outside: followed, it would be served.
  write_file(temp.path() / "outside", "secret");
  fs::create_symlink(temp.path() / "outside", dir / "x.img");

  auto cache = PhotoCache::open(linux_file_layer(), dir);
  ASSERT_TRUE(cache) << cache.error();

  EXPECT_EQ(cache->entry_count(), 2u);
  EXPECT_EQ(cache->used(), kMaxPhotoBytes + 1);
  EXPECT_TRUE(cache->contains("largest"));
  EXPECT_TRUE(cache->contains("one"));
  for (const char* key : {"a", "b", "c", "x", "\xff\xfe"})
    EXPECT_FALSE(cache->contains(key)) << key;

  const struct {
    const char* name;
    bool present;
  } after[] = {
      {"a.img", false}, {"b.img", false},    {".incoming", false}, {"largest.img", true},  {"one.img", true},
      {"c.img", true},  {"notes.txt", true}, {"x.img", true},      {"\xff\xfe.img", true},
  };
  for (const auto& entry : after) {
    EXPECT_EQ(fs::exists(fs::symlink_status(dir / entry.name)), entry.present) << entry.name;
  }
  EXPECT_EQ(testing::read_file(temp.path() / "outside"), "secret");
  auto hit = cache->get("x");
  ASSERT_TRUE(hit);
  EXPECT_FALSE(*hit);
}

TEST(PhotoCacheOpen, CreatesItsFoldersAndFilesPrivate) {
  korvel::testing::TempDir temp;
  const fs::path dir = temp.path() / "cache" / "korvel" / "photos";
  auto cache = PhotoCache::open(linux_file_layer(), dir);
  ASSERT_TRUE(cache) << cache.error();
  ASSERT_TRUE(testing::wrote(cache->put("k", "photo")));

  // Whatever the umask lets through, nobody else may list the folders or read a photo.
  for (const fs::path& folder : {temp.path() / "cache", temp.path() / "cache" / "korvel", dir}) {
    EXPECT_EQ(mode_of(folder) & 077, 0u) << folder;
  }
  EXPECT_EQ(mode_of(dir) & 0700, 0700u);
  EXPECT_EQ(mode_of(dir / ".lock") & 077, 0u);
  EXPECT_EQ(mode_of(dir / "k.img") & 077, 0u);
}

TEST(PhotoCacheOpen, RefusesAFolderThatIsALinkOrNoFolder) {
  korvel::testing::TempDir temp;
  fs::create_directories(temp.path() / "real");
  fs::create_symlink(temp.path() / "real", temp.path() / "link");
  write_file(temp.path() / "file", "x");

  for (const char* name : {"link", "file"}) {
    SCOPED_TRACE(name);
    auto cache = PhotoCache::open(linux_file_layer(), temp.path() / name);
    EXPECT_FALSE(cache);
  }
  EXPECT_TRUE(fs::is_empty(temp.path() / "real"));
}

// The lock belongs to the open file, not to the process: two stores of one program on one folder would
// otherwise both scan and evict it, and closing either would drop the lock of both.
TEST(PhotoCacheOpen, ASecondOpenInThisProcessIsRefusedUntilTheFirstCloses) {
  korvel::testing::TempDir temp;
  auto first = std::make_optional(PhotoCache::open(linux_file_layer(), temp.path()));
  ASSERT_TRUE(*first);
  EXPECT_FALSE(PhotoCache::open(linux_file_layer(), temp.path()));
  first.reset();
  EXPECT_TRUE(PhotoCache::open(linux_file_layer(), temp.path()));
}

// The browser the host starts would otherwise inherit the lock and keep the next start's cache shut for as
// long as it lingers.
TEST(PhotoCacheOpen, AProgramStartedWhileTheCacheIsOpenDoesNotKeepItsLock) {
  korvel::testing::TempDir temp;
  auto first = std::make_optional(PhotoCache::open(linux_file_layer(), temp.path()));
  ASSERT_TRUE(*first);
  // The exec closes the write end, and so ends the parent's read.
  int exec_done[2];
  ASSERT_EQ(::pipe2(exec_done, O_CLOEXEC), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(exec_done[1]);
  char ignored;
  ASSERT_EQ(::read(exec_done[0], &ignored, 1), 0);
  ::close(exec_done[0]);
  first.reset();
  EXPECT_TRUE(PhotoCache::open(linux_file_layer(), temp.path()));
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
}

TEST(PhotoCacheOpen, AnotherProcessWithTheCacheOpenKeepsEveryOperationOut) {
  korvel::testing::TempDir temp;
  const fs::path dir = temp.path() / "photos";
  {
    auto cache = PhotoCache::open(linux_file_layer(), dir);
    ASSERT_TRUE(cache) << cache.error();
    ASSERT_TRUE(testing::wrote(cache->put("peer-1", photo_bytes("peer-1", 100))));
    ASSERT_TRUE(testing::wrote(cache->put("peer-2", photo_bytes("peer-2", 100))));
  }
  PhotoStore store{.dir = dir};
  {
    testing::LockHolder other(dir);
    ASSERT_TRUE(other.holding());
    const auto before = testing::folder_state(dir);

    EXPECT_EQ(load_photo_blocking(store, "peer-1"), std::nullopt);
    EXPECT_FALSE(store_photo_blocking(store, "peer-3", "new", {}));
    EXPECT_FALSE(purge_photos_blocking(store, "peer-"));
    EXPECT_EQ(load_photo_blocking(store, "peer-1"), std::nullopt);

    EXPECT_EQ(testing::folder_state(dir), before);
  }
  // Every operation tries the lock again: once the other process is gone the cache is this one's.
  EXPECT_EQ(load_photo_blocking(store, "peer-1"), photo_bytes("peer-1", 100));
}

}  // namespace
}  // namespace korvel::photos
