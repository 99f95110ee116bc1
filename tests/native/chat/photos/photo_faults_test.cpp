// Failures of the file system: no partial photo under a final name, a closed cache, and a fresh open after.

#include <gtest/gtest.h>

#include <cerrno>

#include "chat/photos/photo_store.hpp"
#include "faulty_file_layer.hpp"
#include "photo_test_support.hpp"
#include "support/temp_dir.hpp"

namespace korvel {
namespace {

namespace fs = std::filesystem;
using photos::testing::Fault;
using photos::testing::FaultyFileLayer;
using photos::testing::FileOp;
using photos::testing::photo_bytes;

// Reads the optional under the cache's own mutex, the one the blocking operations take, so the
// answer never comes from the middle of an operation. False means the next operation has to open
// and scan the folder again.
bool is_open(PhotoStore& store) {
  std::lock_guard hold(store.cache->mutex);
  return store.cache->cache.has_value();
}

// Member order matters: the store's initializer takes the path of `temp` and the address of
// `files`, so both must be declared before it. Destruction runs in reverse, so the store goes
// while its file layer and folder still exist. Three entries at most let a test fill the cache
// with one-letter photos and force an eviction.
struct Folder {
  korvel::testing::TempDir temp;
  FaultyFileLayer files;
  PhotoStore store{.dir = temp.path() / "photos", .files = &files, .limits = {.max_entries = 3}};
  fs::path dir() const { return *store.dir; }
};

// Large enough to need many writes: with a limit of 4096 bytes a write, 50,000 bytes take at least
// 13, so a write fault can strike with part of the photo in the staging file.
const std::string kPhoto = photo_bytes("k", 50'000);

// Each case fails one step of a store into a full cache, then checks the folder and a retry. Key
// "k" replaces a photo already there, while "d" is new and needs room, so the unlink of "k.img"
// fails once as a replacement and once as an eviction.
TEST(PhotoFaults, AFailedStoreLeavesNoPartOfThePhotoAndClosesTheCache) {
  const struct {
    const char* name;
    Fault fault;
    // Zero here means that no limit is set; passing 0 to `limit_writes` would instead make writes
    // take nothing.
    std::size_t write_limit = 0;
    std::string key = "k";
  } cases[] = {
      {"the staging file cannot be made", {FileOp::open_at, ENOSPC, ".incoming"}},
      {"a write fails with EIO", {FileOp::write, EIO, "", 1}, 4096},
      {"the disk is full", {FileOp::write, ENOSPC, "", 2}, 4096},
      {"the time cannot be set", {FileOp::set_times, EIO}},
      {"the file cannot be synced", {FileOp::sync, EIO}},
      {"the file cannot be closed", {FileOp::close, EIO}},
      {"the rename fails with EIO", {FileOp::rename_at, EIO, ".incoming"}},
      {"the rename finds the disk full", {FileOp::rename_at, ENOSPC, ".incoming"}},
      {"the older copy cannot be deleted", {FileOp::unlink_at, EIO, "k.img"}},
      {"the oldest photo cannot be evicted", {FileOp::unlink_at, EIO, "k.img"}, 0, "d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Folder folder;
    for (const char* key : {"a", "b", "k"})
      ASSERT_TRUE(store_photo_blocking(folder.store, key, key, {}));
    ASSERT_TRUE(load_photo_blocking(folder.store, "a"));  // now "b" is the oldest, then "k", then "a"
    ASSERT_TRUE(store_photo_blocking(folder.store, "c", "c", {}));  // evicts "b"; "k" is the oldest

    // Armed only after the setup, which uses the same file layer and would otherwise run into the
    // fault.
    folder.files.arm(c.fault);
    if (c.write_limit != 0) folder.files.limit_writes(c.write_limit);
    const std::string& key = c.key;
    EXPECT_FALSE(store_photo_blocking(folder.store, key, kPhoto, {}));
    // The checks below reopen the cache through this layer, so no fault may be left waiting for
    // them.
    folder.files.disarm();

    EXPECT_FALSE(is_open(folder.store));
    EXPECT_FALSE(fs::exists(folder.dir() / ".incoming"));
    if (fs::exists(folder.dir() / (key + ".img"))) {
      // The setup stored each key's name as its bytes, so an older "k.img" reads "k". Whether it
      // survives depends on the step that failed, and both outcomes are accepted. "d" had no older
      // copy, so a "d.img" holding any of the new photo fails here.
      EXPECT_EQ(photos::testing::read_file(folder.dir() / (key + ".img")), key) << "only the older copy";
    }
    // "c" is the newest photo and no case touches it, so it must survive the failure and be found
    // by the new scan.
    EXPECT_EQ(load_photo_blocking(folder.store, "c"), "c");
    EXPECT_TRUE(store_photo_blocking(folder.store, key, kPhoto, {}));
    EXPECT_EQ(load_photo_blocking(folder.store, key), kPhoto);
  }
}

// With 999 bytes a write, the photo needs 51 writes, the last for the remaining 50 bytes. EINTR
// must lead to another try, not to a failed operation.
TEST(PhotoFaults, ShortWritesAndInterruptionsAreCarriedThrough) {
  const struct {
    const char* name;
    std::optional<Fault> fault;
    std::size_t write_limit = 0;
  } cases[] = {
      {"writes that take a part each", std::nullopt, 999},
      {"an interrupted write", Fault{FileOp::write, EINTR}},
      {"an interrupted read", Fault{FileOp::read, EINTR}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Folder folder;
    if (c.fault) folder.files.arm(*c.fault);
    if (c.write_limit != 0) folder.files.limit_writes(c.write_limit);
    EXPECT_TRUE(store_photo_blocking(folder.store, "k", kPhoto, {}));
    EXPECT_EQ(load_photo_blocking(folder.store, "k"), kPhoto);
    // Reads the file directly, so the check does not depend on the cache's own reading.
    EXPECT_EQ(photos::testing::read_file(folder.dir() / "k.img"), kPhoto);
  }
}

// A write that returns 0 sets no error and makes no progress; a loop that only waits for the
// remaining bytes to run out would hang this test.
TEST(PhotoFaults, AWriteThatTakesNothingFailsInsteadOfLoopingForEver) {
  Folder folder;
  folder.files.limit_writes(0);
  EXPECT_FALSE(store_photo_blocking(folder.store, "k", kPhoto, {}));
  EXPECT_FALSE(fs::exists(folder.dir() / "k.img"));
  EXPECT_FALSE(fs::exists(folder.dir() / ".incoming"));
}

// A load also sets the file's time, which later scans take as its last use, so a failure there
// counts as a failed load too. The fault is not disarmed between the two loads: the second
// succeeds only if the first used it up.
TEST(PhotoFaults, AFailedLoadIsAMissAndTheNextLoadReopens) {
  const struct {
    const char* name;
    Fault fault;
  } cases[] = {
      {"the size", {FileOp::stat_at, EIO, "k.img"}},
      {"the open", {FileOp::open_at, EMFILE, "k.img"}},
      {"the read", {FileOp::read, EIO}},
      {"the time of use", {FileOp::set_times, EROFS}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Folder folder;
    ASSERT_TRUE(store_photo_blocking(folder.store, "k", kPhoto, {}));
    folder.files.arm(c.fault);
    EXPECT_EQ(load_photo_blocking(folder.store, "k"), std::nullopt);
    // `nullopt` is also the answer for a key with no photo; the closed cache shows that this one
    // came from a failure.
    EXPECT_FALSE(is_open(folder.store));
    EXPECT_EQ(load_photo_blocking(folder.store, "k"), kPhoto);
  }
}

TEST(PhotoFaults, AFailedOpenLeavesTheCacheClosedForTheNextTry) {
  const struct {
    const char* name;
    Fault fault;
  } cases[] = {
      {"the folder", {FileOp::open_folder, EACCES}},
      {"the lock file", {FileOp::open_at, EACCES, ".lock"}},
      {"the lock", {FileOp::lock, EWOULDBLOCK}},
      {"the stale staging file", {FileOp::unlink_at, EIO, ".incoming"}},
      {"the listing", {FileOp::list, EIO}},
      {"a photo's size", {FileOp::stat_at, EIO, "k.img"}},
      {"a file of no photo's size", {FileOp::unlink_at, EIO, "empty.img"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Folder folder;
    ASSERT_TRUE(store_photo_blocking(folder.store, "k", kPhoto, {}));
    // Closes the cache by hand, so the next load has to go through the whole open. No other thread
    // uses this store, so the mutex is not needed.
    folder.store.cache->cache.reset();
    // Planted after the close, so the next open meets both files. Without them it would have no
    // reason to delete either name, and the two unlink faults would not be reached.
    photos::testing::write_file(folder.dir() / ".incoming", "stale");
    photos::testing::write_file(folder.dir() / "empty.img", "");

    folder.files.arm(c.fault);
    EXPECT_EQ(load_photo_blocking(folder.store, "k"), std::nullopt);
    EXPECT_FALSE(is_open(folder.store));
    EXPECT_EQ(load_photo_blocking(folder.store, "k"), kPhoto);
    // The second open must finish the cleaning that the failed one broke off, whichever step it
    // stopped at.
    EXPECT_FALSE(fs::exists(folder.dir() / ".incoming"));
    EXPECT_FALSE(fs::exists(folder.dir() / "empty.img"));
  }
}

TEST(PhotoFaults, APurgeThatCannotDeleteAPhotoFailsAndTheNextOneFinishesIt) {
  Folder folder;
  for (const char* key : {"peer-1", "peer-2", "other-1"}) {
    ASSERT_TRUE(store_photo_blocking(folder.store, key, key, {}));
  }
  // Nothing is asserted about "peer-1.img" after the failed purge, since it may be deleted before
  // or after "peer-2.img" is tried. The second purge must cope with either.
  folder.files.arm({FileOp::unlink_at, EIO, "peer-2.img"});
  EXPECT_FALSE(purge_photos_blocking(folder.store, "peer-"));
  EXPECT_FALSE(is_open(folder.store));
  EXPECT_TRUE(purge_photos_blocking(folder.store, "peer-"));
  EXPECT_FALSE(fs::exists(folder.dir() / "peer-1.img"));
  EXPECT_FALSE(fs::exists(folder.dir() / "peer-2.img"));
  EXPECT_EQ(load_photo_blocking(folder.store, "other-1"), "other-1");
}

}  // namespace
}  // namespace korvel
