#pragma once
// The photo disk cache as the media commands reach it: three blocking steps, each run on the blocking pool
// and waited for. None of them ever reports why it failed: a failed load is a miss and a failed store or
// purge is forgotten, so the commands never depend on the disk.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace korvel {

class PhotoCache {
 public:
  virtual ~PhotoCache() = default;

  // The cached bytes of that file name, or none.
  virtual std::optional<std::string> load(std::string_view key) = 0;
  // Writes the photo under that name. `still_wanted` is asked under the cache's own lock just before the
  // write is committed: a photo whose chat was purged while it was on the way is then never written back.
  virtual bool store(std::string_view key, std::string_view bytes,
                     const std::function<bool()>& still_wanted) = 0;
  // Deletes every cached photo whose name starts with `prefix`.
  virtual bool purge(std::string_view prefix) = 0;
};

// Any store that offers the three blocking operations as free functions found beside its type.
template <class Store>
class BlockingPhotoCache final : public PhotoCache {
 public:
  explicit BlockingPhotoCache(Store& store) : store_(store) {}

  std::optional<std::string> load(std::string_view key) override { return load_photo_blocking(store_, key); }
  bool store(std::string_view key, std::string_view bytes,
             const std::function<bool()>& still_wanted) override {
    return store_photo_blocking(store_, key, bytes, still_wanted);
  }
  bool purge(std::string_view prefix) override { return purge_photos_blocking(store_, prefix); }

 private:
  Store& store_;
};

}  // namespace korvel
