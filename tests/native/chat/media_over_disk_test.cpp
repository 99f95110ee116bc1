// chat_media over the photo store on disk, as the app wires it: what a second view, a restart and a purge
// leave in the folder.

#include <gmock/gmock.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "chat/photo_cache.hpp"
#include "chat/photos/photo_limits.hpp"
#include "chat/photos/photo_store.hpp"
#include "fake_server/media_faults.hpp"
#include "media_fixture.hpp"

namespace korvel::testing {
namespace {

const std::string kPhoto = "\x89PNG\r\n\x1a\n a photo's bytes";
const std::string kOtherPeer = "0b7e29a4-5c1d-4f3e-9a8b-7c6d5e4f3a2b";

class MediaOverDiskTest : public MediaTest {
 protected:
  MediaOverDiskTest() { open_store(); }
  ~MediaOverDiskTest() override { chat_state.photo_cache = nullptr; }

  // A fresh store over the same folder, as after a restart: the old one is gone first, so that its lock on
  // the folder is given back.
  void open_store() {
    chat_state.photo_cache = nullptr;
    store.reset();
    store.emplace(PhotoStore{.dir = folder.path() / "chat-photos-v1"});
    chat_state.photo_cache = std::make_shared<BlockingPhotoCache<PhotoStore>>(*store);
  }

  Answer media(const std::string& peer, std::int64_t id, bool video = false) {
    return chat("chat_media", media_args(peer, id, video));
  }

  // Every file of the folder but its lock, with its bytes.
  std::map<std::string, std::string> files_on_disk() const {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "chat-photos-v1", ec)) {
      const std::string name = entry.path().filename().string();
      if (name != photos::kLockName) out[name] = read_file(entry.path());
    }
    return out;
  }

  static std::string file_of(const std::string& key) { return key + std::string(photos::kPhotoSuffix); }

  TempDir folder;
  std::optional<PhotoStore> store;
};

TEST_F(MediaOverDiskTest, ASecondViewComesFromTheDiskAlsoAfterARestart) {
  const std::string peer = signed_in_with_friend("ruru", "hoiho");
  const std::int64_t id = send_inline(peer, kPhoto);
  server.clear_log();
  Answer first = media(peer, id);
  ASSERT_EQ(first.kind, Answer::Kind::bytes) << first.data;
  EXPECT_EQ(first.data, kPhoto);
  // The key gets its suffix once, from the store: the command must not add one of its own.
  EXPECT_EQ(files_on_disk(), (std::map<std::string, std::string>{{file_of(cache_key(peer, id)), kPhoto}}));
  for (const auto& [name, bytes] : files_on_disk())
    EXPECT_THAT(name, ::testing::MatchesRegex("[0-9a-f-]+\\.img")) << "a key is hex, dashes and digits";

  EXPECT_EQ(media(peer, id).data, kPhoto);
  open_store();
  EXPECT_EQ(media(peer, id).data, kPhoto);
  EXPECT_EQ(sent("GET", media_path(peer, id)), 1u) << "both later views were read from the disk";
}

TEST_F(MediaOverDiskTest, AChatTheServerNoLongerHasLeavesNoPhotoOfItOnDisk) {
  const std::string peer = signed_in_with_friend("kaka", "kea");
  const std::int64_t one = send_inline(peer, kPhoto);
  const std::int64_t two = send_inline(peer, kPhoto + " and more");
  ASSERT_EQ(media(peer, one).kind, Answer::Kind::bytes);
  ASSERT_EQ(media(peer, two).kind, Answer::Kind::bytes);
  // The chat's photos now come from an earlier run: the purge must reach files this store never wrote, and
  // leave another chat's.
  open_store();
  ASSERT_TRUE(store_photo_blocking(*store, cache_key(kOtherPeer, 2), "another chat's photo", {}));
  ASSERT_EQ(files_on_disk().size(), 3u);

  // A video skips the cache, so the server is asked and its answer purges the chat.
  chats.faults().set(media_path(peer, one), {fake::MediaFaultKind::unavailable, 0});
  Answer a = media(peer, one, true);
  EXPECT_EQ(a.kind, Answer::Kind::failure);
  EXPECT_EQ(a.data, "chat_unavailable");
  EXPECT_EQ(
      files_on_disk(),
      (std::map<std::string, std::string>{{file_of(cache_key(kOtherPeer, 2)), "another chat's photo"}}));
}

}  // namespace
}  // namespace korvel::testing
