// What the opened cache keeps, serves, replaces and evicts.

#include <gtest/gtest.h>

#include <set>

#include "chat/photos/photo_cache.hpp"
#include "faulty_file_layer.hpp"
#include "photo_test_support.hpp"
#include "support/temp_dir.hpp"

namespace korvel::photos {
namespace {

namespace fs = std::filesystem;
using testing::photo_bytes;
using testing::wrote;

const FileTime kStart = FileTime(std::chrono::seconds(1'700'000'000));

// The photo files of a folder, as keys.
std::set<std::string> photo_keys(const fs::path& dir) {
  // The lock and other files without the suffix are left out; "k.img" becomes "k".
  std::set<std::string> keys;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".img")) keys.insert(name.substr(0, name.size() - 4));
  }
  return keys;
}

// A failed open is recorded as a test failure and comes back as nullopt, so the caller still has
// to stop before using it.
std::optional<PhotoCache> open_cache(FileLayer& files, const fs::path& dir, PhotoLimits limits) {
  auto cache = PhotoCache::open(files, dir, limits);
  if (!cache) {
    ADD_FAILURE() << "the open failed: " << cache.error();
    return std::nullopt;
  }
  return std::move(*cache);
}

// A miss and a failed get both give nullopt, but only the failed get also fails the test.
// Comparing with nullopt therefore checks for a clean miss.
std::optional<std::string> hit(PhotoCache& cache, std::string_view key) {
  auto got = cache.get(key);
  EXPECT_TRUE(got) << "get " << key << " failed: " << (got ? 0 : got.error());
  return got ? *got : std::nullopt;
}

// A declined put is an answer of false, not an error: the key must then miss, the folder must hold
// no photo, and a later put must still work.
TEST(PhotoCacheEntries, PutWritesOnlyWhatAPhotoFileCanHold) {
  const std::string longest_key(kMaxPhotoKeyBytes, 'k');
  const struct {
    const char* name;
    std::string key;
    std::size_t size;
    bool written;
  } cases[] = {
      {"one byte", "small", 1, true},
      {"the largest photo", "large", kMaxPhotoBytes, true},
      {"no bytes", "empty", 0, false},
      {"one byte over the largest photo", "over", kMaxPhotoBytes + 1, false},
      {"over the budget", "budget", 65, false},
      {"the longest key", longest_key, 10, true},
      // Its file name would be one byte over the system's limit, and every store of it would fail.
      {"a key one byte longer", longest_key + "k", 10, false},
      {"a key with a slash", "../escaped", 10, false},
      {"a key that is no UTF-8", "\xc3(", 10, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    korvel::testing::TempDir temp;
    // One level below the temporary folder, so that "../escaped" would land inside it, where the
    // check below can see it.
    const fs::path dir = temp.path() / "photos";
    // The size 65 doubles as the mark of the budget case: only there is the budget 64, one byte
    // too small. Another case of that size would get the small budget too.
    auto cache = PhotoCache::open(linux_file_layer(), dir, {.budget = c.size == 65 ? 64 : kPhotoBudgetBytes});
    ASSERT_TRUE(cache) << cache.error();
    const std::string bytes = photo_bytes(c.key, c.size);

    auto put = cache->put(c.key, bytes);
    ASSERT_TRUE(put) << "the put failed: " << put.error();
    EXPECT_EQ(*put, c.written);
    EXPECT_EQ(hit(*cache, c.key), c.written ? std::optional(bytes) : std::nullopt);
    EXPECT_EQ(photo_keys(dir), c.written ? std::set{c.key} : std::set<std::string>{});
    EXPECT_FALSE(fs::exists(dir / ".incoming"));
    EXPECT_FALSE(fs::exists(temp.path() / "escaped.img"));
    // Nothing the put declined got the cache into a failed state.
    EXPECT_TRUE(wrote(cache->put("next", "x")));
  }
}

// The count and the used bytes must follow the replacement: "second" is 6 bytes, while counting
// the 11 of "first photo" as well would give 17.
TEST(PhotoCacheEntries, PutOfAKeptKeyReplacesItsFileAndEntry) {
  korvel::testing::TempDir temp;
  {
    auto cache = PhotoCache::open(linux_file_layer(), temp.path());
    ASSERT_TRUE(cache) << cache.error();
    ASSERT_TRUE(wrote(cache->put("k", "first photo")));
    ASSERT_TRUE(wrote(cache->put("k", "second")));
    EXPECT_EQ(cache->entry_count(), 1u);
    EXPECT_EQ(cache->used(), 6u);
    EXPECT_EQ(hit(*cache, "k"), "second");
  }
  // The block above has ended the first cache, which gives back the folder's lock. The numbers now
  // come from what is on disk, so a leftover of the first photo would show.
  auto reopened = PhotoCache::open(linux_file_layer(), temp.path());
  ASSERT_TRUE(reopened) << reopened.error();
  EXPECT_EQ(reopened->entry_count(), 1u);
  EXPECT_EQ(reopened->used(), 6u);
  EXPECT_EQ(photo_keys(temp.path()), std::set<std::string>{"k"});
}

// The change is noticed at the get, which answers with a miss and drops both the file and its
// entry. The other photo must stay readable.
TEST(PhotoCacheEntries, AFileChangedBehindTheCacheIsDeletedAndMissed) {
  const struct {
    const char* name;
    void (*change)(const fs::path& file, const fs::path& outside);
  } cases[] = {
      {"grown",
       [](const fs::path& file, const fs::path&) { testing::write_file(file, "the photo and more"); }},
      {"shrunk", [](const fs::path& file, const fs::path&) { testing::write_file(file, "the"); }},
      // Of the photo's size, so that only the kind of entry tells it apart; the link goes, never its target.
      {"a link to a file of the same size",
       [](const fs::path& file, const fs::path& outside) {
         // The old file has to go first, since a link cannot be created over an existing name.
         fs::remove(file);
         fs::create_symlink(outside, file);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    korvel::testing::TempDir temp;
    const fs::path dir = temp.path() / "photos";
    // Nine bytes, as many as "the photo", so a size check alone would accept the link.
    testing::write_file(temp.path() / "outside", "not photo");
    auto cache = PhotoCache::open(linux_file_layer(), dir);
    ASSERT_TRUE(cache) << cache.error();
    ASSERT_TRUE(wrote(cache->put("k", "the photo")));
    ASSERT_TRUE(wrote(cache->put("other", "another")));

    c.change(dir / "k.img", temp.path() / "outside");
    EXPECT_EQ(hit(*cache, "k"), std::nullopt);
    EXPECT_FALSE(cache->contains("k"));
    // Of 9 + 7 bytes, only the 7 of "another" remain counted.
    EXPECT_EQ(cache->used(), 7u);
    // symlink_status looks at the name itself and does not follow it, so a link left behind is
    // found whatever its target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "k.img")));
    EXPECT_EQ(testing::read_file(temp.path() / "outside"), "not photo");
    EXPECT_EQ(hit(*cache, "other"), "another");
  }
}

// The entry being put is not a candidate for eviction: in the byte order case "y" sorts before
// "z", yet "z" goes when "y" arrives. "z" is 0x7a and the other key starts with 0xc3, so a
// comparison as signed characters would pick the wrong one.
TEST(PhotoCacheEntries, EvictsTheLeastRecentlyUsedWithTiesByKey) {
  // In the budget case 9 bytes are kept when 7 more arrive. Without "a" that makes 13, still over
  // 10; without "b" as well it makes exactly 10, so "c" stays.
  const struct {
    const char* name;
    PhotoLimits limits;
    // Off, every entry gets the same time and the key alone decides.
    bool clock_ticks;
    std::vector<std::pair<std::string, std::size_t>> puts;
    std::set<std::string> kept;
  } cases[] = {
      {"the entry limit takes the oldest",
       {.max_entries = 3},
       true,
       {{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}},
       {"b", "c", "d"}},
      {"of entries of one time the first key goes first",
       {.max_entries = 3},
       false,
       {{"b", 1}, {"c", 1}, {"a", 1}, {"d", 1}, {"e", 1}},
       {"c", "d", "e"}},
      {"keys compare as bytes",
       {.max_entries = 2},
       false,
       {{"\xc3\xa9", 1}, {"z", 1}, {"y", 1}},
       {"\xc3\xa9", "y"}},
      {"the budget takes as many as it needs",
       {.budget = 10},
       true,
       {{"a", 3}, {"b", 3}, {"c", 3}, {"d", 7}},
       {"c", "d"}},
      {"a photo of the whole budget leaves it alone",
       {.budget = 10},
       true,
       {{"a", 3}, {"b", 3}, {"c", 10}},
       {"c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    korvel::testing::TempDir temp;
    // Declared before the cache that works through it, so it is destroyed after it.
    testing::FaultyFileLayer files;
    files.set_clock(kStart, c.clock_ticks);
    auto cache = PhotoCache::open(files, temp.path(), c.limits);
    ASSERT_TRUE(cache) << cache.error();
    for (const auto& [key, size] : c.puts)
      ASSERT_TRUE(wrote(cache->put(key, photo_bytes(key, size)))) << key;
    EXPECT_EQ(photo_keys(temp.path()), c.kept);
    EXPECT_EQ(cache->entry_count(), c.kept.size());
  }
}

// Reading "a" leaves "b" as the oldest, so "d" pushes out "b". After a restart the same must hold,
// which it can only if the hit left its mark in the folder.
TEST(PhotoCacheEntries, AHitBecomesTheMostRecentlyUsedAlsoAfterARestart) {
  for (const bool restart : {false, true}) {
    SCOPED_TRACE(restart ? "after a restart" : "in the same run");
    korvel::testing::TempDir temp;
    testing::FaultyFileLayer files;
    files.set_clock(kStart, true);
    const PhotoLimits limits{.max_entries = 3};
    auto cache = open_cache(files, temp.path(), limits);
    ASSERT_TRUE(cache);
    for (const char* key : {"a", "b", "c"})
      ASSERT_TRUE(wrote(cache->put(key, key)));
    ASSERT_EQ(hit(*cache, "a"), "a");
    if (restart) {
      cache.reset();  // and with it the lock, which the next open takes
      cache = open_cache(files, temp.path(), limits);
      ASSERT_TRUE(cache);
    }
    ASSERT_TRUE(wrote(cache->put("d", "d")));
    EXPECT_EQ(photo_keys(temp.path()), (std::set<std::string>{"a", "c", "d"}));
  }
}

// The files are written without the cache, so their modification times are the only sign of age.
// "new" and "middle" are the youngest two, and as each file holds its own key, 3 + 6 bytes are
// used.
TEST(PhotoCacheEntries, AFolderOverTheLimitIsCutDownOldestFirstAtOpen) {
  korvel::testing::TempDir temp;
  const struct {
    const char* key;
    int age;
  } files[] = {{"new", 0}, {"old", 3}, {"older", 5}, {"middle", 2}};
  for (const auto& file : files) {
    testing::write_file(temp.path() / (std::string(file.key) + ".img"), file.key);
    testing::set_modified(temp.path() / (std::string(file.key) + ".img"),
                          kStart - std::chrono::hours(file.age));
  }
  auto cache = PhotoCache::open(linux_file_layer(), temp.path(), {.max_entries = 2});
  ASSERT_TRUE(cache) << cache.error();
  EXPECT_EQ(photo_keys(temp.path()), (std::set<std::string>{"new", "middle"}));
  EXPECT_EQ(cache->used(), 9u);
}

// At the real entry limit, with the folder made directly and in memory where the system has a memory file
// system: storing 65,536 photos one by one would mostly measure the disk.
TEST(PhotoCacheEntries, AtTheRealEntryLimitAPutEvictsExactlyTheOldest) {
  testing::MemoryDir temp;
  for (std::size_t i = 0; i < kMaxPhotoEntries; ++i) {
    const std::string key = std::to_string(i);
    testing::write_file(temp.path() / (key + ".img"), "p");
    // Times rise with the number, so once "1" and "9" are moved back below, "0" is the next
    // oldest.
    testing::set_modified(temp.path() / (key + ".img"), kStart + std::chrono::seconds(i));
  }
  // The two oldest, of one time; by key "1" comes before "9".
  testing::set_modified(temp.path() / "9.img", kStart - std::chrono::hours(1));
  testing::set_modified(temp.path() / "1.img", kStart - std::chrono::hours(1));

  auto cache = PhotoCache::open(linux_file_layer(), temp.path());
  ASSERT_TRUE(cache) << cache.error();
  // A folder exactly at the limit loses nothing at open.
  ASSERT_EQ(cache->entry_count(), kMaxPhotoEntries);

  // One put over the limit costs one entry: "1" goes, while "9" with the same time stays.
  ASSERT_TRUE(wrote(cache->put("new", "n")));
  EXPECT_EQ(cache->entry_count(), kMaxPhotoEntries);
  EXPECT_FALSE(fs::exists(temp.path() / "1.img"));
  EXPECT_TRUE(fs::exists(temp.path() / "9.img"));
  EXPECT_TRUE(fs::exists(temp.path() / "0.img"));

  // The second put takes "9", the last of the older pair, and still not "0".
  ASSERT_TRUE(wrote(cache->put("newer", "n")));
  EXPECT_FALSE(fs::exists(temp.path() / "9.img"));
  EXPECT_TRUE(fs::exists(temp.path() / "0.img"));
  EXPECT_EQ(cache->entry_count(), kMaxPhotoEntries);
}

}  // namespace
}  // namespace korvel::photos
