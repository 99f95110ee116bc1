#pragma once
// The opened photo folder: one file per photo, evicted least recently used first once the byte budget or the
// entry limit would be passed. The order of use lives in the files' last-write times, so it outlasts a
// restart. While a PhotoCache exists it holds the folder's lock, which keeps every other process out.
//
// Any failure it reports leaves it in a state its owner must not go on with: the owner drops it, and the next
// open scans the folder afresh.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "chat/photos/file_layer.hpp"
#include "chat/photos/photo_limits.hpp"
#include "chat/photos/unique_fd.hpp"

namespace korvel::photos {

struct PhotoEntry {
  FileTime last_used;
  std::uint64_t size = 0;
};

class PhotoCache {
 public:
  // Creates the folder when missing, takes its lock without waiting (held by another process: a failure at
  // once), deletes a staging file left by a crash and scans the photos; files of a size no photo has are
  // deleted, anything else that is no photo file is left alone and not counted.
  static SysResult<PhotoCache> open(FileLayer& files, const std::filesystem::path& dir,
                                    PhotoLimits limits = {});

  PhotoCache(PhotoCache&&) = default;
  PhotoCache& operator=(PhotoCache&&) = default;

  // The photo's bytes; none when it is not kept, or when its file no longer matches what was kept (then the
  // file is gone too). A hit becomes the most recently used photo.
  SysResult<std::optional<std::string>> get(std::string_view key);

  // Whether the photo was written. Nothing is written for no bytes, more than a photo may have or more than
  // the budget, for a key the folder cannot hold, or when `still_wanted` (when given) answers false: it is
  // asked last, right before the complete file takes its name.
  SysResult<bool> put(std::string_view key, std::string_view bytes,
                      const std::function<bool()>& still_wanted = {});

  SysResult<void> remove(std::string_view key);
  // Every photo whose key starts with `prefix`; stops at the first failure.
  SysResult<void> remove_with_prefix(std::string_view prefix);

  // Evicts until a photo of `incoming` bytes (0: none) fits both limits.
  SysResult<void> make_room(std::uint64_t incoming);

  std::size_t entry_count() const { return index_.size(); }
  std::uint64_t used() const { return used_; }
  bool contains(std::string_view key) const { return index_.contains(std::string(key)); }

 private:
  using Index = std::unordered_map<std::string, PhotoEntry>;

  PhotoCache(FileLayer& files, UniqueFd folder, UniqueFd lock, PhotoLimits limits);

  SysResult<void> scan();
  bool fits(std::uint64_t incoming) const;
  void forget(Index::iterator entry);
  SysResult<void> remove_file_if_present(const std::string& name);
  SysResult<std::string> read_file(const std::string& name, std::uint64_t size);
  SysResult<void> write_incoming(std::string_view bytes, FileTime time);

  FileLayer* files_;
  UniqueFd folder_;
  UniqueFd lock_;
  PhotoLimits limits_;
  Index index_;
  std::uint64_t used_ = 0;
};

}  // namespace korvel::photos
