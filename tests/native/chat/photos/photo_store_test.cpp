// The three blocking operations: the cache they open, close after a failure and share.

#include <gtest/gtest.h>

#include <future>
#include <set>
#include <thread>

#include "chat/photos/photo_store.hpp"
#include "photo_test_support.hpp"
#include "support/temp_dir.hpp"

namespace korvel {
namespace {

namespace fs = std::filesystem;
using photos::testing::photo_bytes;

bool is_open(PhotoStore& store) {
  std::lock_guard hold(store.cache->mutex);
  return store.cache->cache.has_value();
}

TEST(PhotoStore, AFileDeletedBehindTheCacheClosesItAndTheNextStoreScansAfresh) {
  korvel::testing::TempDir temp;
  PhotoStore store{.dir = temp.path() / "photos"};
  ASSERT_TRUE(store_photo_blocking(store, "a", "photo a", {}));
  ASSERT_TRUE(store_photo_blocking(store, "b", "photo b", {}));

  fs::remove(temp.path() / "photos" / "a.img");
  EXPECT_EQ(load_photo_blocking(store, "a"), std::nullopt);
  EXPECT_FALSE(is_open(store));
  // Closed means the lock is given back too.
  EXPECT_TRUE(photos::PhotoCache::open(photos::linux_file_layer(), temp.path() / "photos"));

  // A photo only a new scan can know of.
  photos::testing::write_file(temp.path() / "photos" / "c.img", "photo c");
  ASSERT_TRUE(store_photo_blocking(store, "d", "photo d", {}));
  EXPECT_TRUE(is_open(store));
  EXPECT_EQ(load_photo_blocking(store, "c"), "photo c");
  EXPECT_EQ(load_photo_blocking(store, "b"), "photo b");
  EXPECT_EQ(load_photo_blocking(store, "a"), std::nullopt);
}

TEST(PhotoStore, PurgeDeletesThePrefixsPhotosAlsoThoseOfAnEarlierRun) {
  korvel::testing::TempDir temp;
  const fs::path dir = temp.path() / "photos";
  fs::create_directories(dir);
  photos::testing::write_file(dir / "peer1-9.img", "from before");
  PhotoStore store{.dir = dir};
  ASSERT_TRUE(store_photo_blocking(store, "peer1-1", "one", {}));
  ASSERT_TRUE(store_photo_blocking(store, "peer10-1", "ten", {}));
  ASSERT_TRUE(store_photo_blocking(store, "peer2-1", "two", {}));

  EXPECT_TRUE(purge_photos_blocking(store, "peer1-"));
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir))
    left.insert(entry.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{".lock", "peer10-1.img", "peer2-1.img"}));
  EXPECT_EQ(load_photo_blocking(store, "peer1-1"), std::nullopt);
  EXPECT_EQ(load_photo_blocking(store, "peer10-1"), "ten");
}

// A purge that ran while the photo was on its way (its fetch done, its store not yet started) leaves its key
// out of the caller's index; the store must then not write the photo back.
TEST(PhotoStore, AStoreNoLongerWantedWritesNothing) {
  korvel::testing::TempDir temp;
  const fs::path dir = temp.path() / "photos";
  PhotoStore store{.dir = dir};
  ASSERT_TRUE(store_photo_blocking(store, "peer-7", "an older copy", {}));
  std::set<std::string> index = {"peer-7", "peer-8"};

  index.erase("peer-7");
  ASSERT_TRUE(purge_photos_blocking(store, "peer-"));
  EXPECT_FALSE(store_photo_blocking(store, "peer-7", "the photo", [&] { return index.contains("peer-7"); }));
  EXPECT_TRUE(store_photo_blocking(store, "peer-8", "the photo", [&] { return index.contains("peer-8"); }));

  EXPECT_FALSE(fs::exists(dir / "peer-7.img"));
  EXPECT_FALSE(fs::exists(dir / ".incoming"));
  EXPECT_EQ(load_photo_blocking(store, "peer-7"), std::nullopt);
  EXPECT_EQ(load_photo_blocking(store, "peer-8"), "the photo");
  EXPECT_TRUE(is_open(store));
}

// Asked outside the lock, the answer could change before the file takes its name: a purge in between would
// find nothing to delete and the photo would be written back after it.
TEST(PhotoStore, StillWantedIsAskedUnderTheCacheLock) {
  korvel::testing::TempDir temp;
  PhotoStore store{.dir = temp.path()};
  bool lock_was_free = false;
  bool asked = false;
  ASSERT_TRUE(store_photo_blocking(store, "k", "photo", [&] {
    asked = true;
    lock_was_free = std::async(std::launch::async, [&] {
                      if (!store.cache->mutex.try_lock()) return false;
                      store.cache->mutex.unlock();
                      return true;
                    }).get();
    return true;
  }));
  EXPECT_TRUE(asked);
  EXPECT_FALSE(lock_was_free);
}

// Every operation of the process goes through one lock: a load never sees another key's photo or half of
// one, however the operations of several workers interleave.
TEST(PhotoStore, OperationsFromSeveralThreadsKeepEveryPhotoWhole) {
  korvel::testing::TempDir temp;
  PhotoStore store{.dir = temp.path(), .limits = {.max_entries = 6}};
  std::atomic<int> wrong = 0;
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < 150; ++i) {
        const std::string key = "peer" + std::to_string((i + t) % 3) + "-" + std::to_string(i % 8);
        const std::string bytes = photo_bytes(key, 200 + key.size() * 31);
        switch ((i + t) % 5) {
          case 0:
            (void)purge_photos_blocking(store, key.substr(0, 6));
            break;
          case 1:
          case 2:
            (void)store_photo_blocking(store, key, bytes, {});
            break;
          default:
            if (auto got = load_photo_blocking(store, key); got && *got != bytes) ++wrong;
        }
      }
    });
  }
  for (auto& worker : workers)
    worker.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_TRUE(is_open(store));
}

}  // namespace
}  // namespace korvel
