/*
 * Keeps photos as files in a locked folder, with an in-memory index of size and last use that
 * mirrors them. open takes the lock, clears the staging file, builds the index from the folder and
 * evicts down to the limits. A store deletes any old photo under the key, makes room, writes the
 * staging file and renames it into place before indexing it. Deletions go file first, index
 * second, so used_ stays the sum of the indexed sizes.
 */
#include "chat/photos/photo_cache.hpp"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include "chat/photos/photo_names.hpp"

namespace korvel::photos {

namespace {

constexpr mode_t kFileMode = 0600;

const std::string kLock(kLockName);
const std::string kIncoming(kIncomingName);

bool is_photo_size(std::uint64_t size) {
  return size >= 1 && size <= kMaxPhotoBytes;
}

// Continues after a short write: if 4,096 of 10,000 bytes are taken, the next round offers the
// remaining 5,904. An interrupted write is repeated with the same bytes.
SysResult<void> write_all(FileLayer& files, int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    auto written = files.write(fd, bytes);
    if (!written) {
      if (written.error() == EINTR) continue;
      return fail(written.error());
    }
    // A write that takes nothing would loop for ever; the system reports a full disk as ENOSPC instead.
    if (*written == 0) return fail(EIO);
    bytes.remove_prefix(*written);
  }
  return {};
}

}  // namespace

PhotoCache::PhotoCache(FileLayer& files, UniqueFd folder, UniqueFd lock, PhotoLimits limits)
    : files_(&files), folder_(std::move(folder)), lock_(std::move(lock)), limits_(limits) {}

SysResult<PhotoCache> PhotoCache::open(FileLayer& files, const std::filesystem::path& dir,
                                       PhotoLimits limits) {
  auto folder = files.open_folder(dir);
  if (!folder) return fail(folder.error());
  auto lock = files.open_at(folder->get(), kLock, O_RDWR | O_CREAT | O_NOFOLLOW, kFileMode);
  if (!lock) return fail(lock.error());
  // The lock comes before any deletion, since the staging file could belong to another process
  // still writing it. On failure the two local descriptors close themselves.
  if (auto locked = files.lock(lock->get()); !locked) return fail(locked.error());

  PhotoCache cache(files, std::move(*folder), std::move(*lock), limits);
  if (auto cleared = cache.remove_file_if_present(kIncoming); !cleared) return fail(cleared.error());
  if (auto scanned = cache.scan(); !scanned) return fail(scanned.error());
  // The folder may hold more than the limits given this time, so the excess is evicted before
  // first use.
  if (auto room = cache.make_room(0); !room) return fail(room.error());
  return cache;
}

SysResult<void> PhotoCache::scan() {
  auto names = files_->list(folder_.get());
  if (!names) return fail(names.error());
  for (const auto& name : *names) {
    // The lock and staging names lack the photo suffix, so they drop out here.
    auto key = photo_key_of(name);
    if (!key) continue;
    auto info = files_->stat_at(folder_.get(), name);
    if (!info) return fail(info.error());
    if (info->kind != FileInfo::Kind::regular) continue;
    if (!is_photo_size(info->size)) {
      if (auto gone = remove_file_if_present(name); !gone) return fail(gone.error());
      continue;
    }
    index_[std::move(*key)] = PhotoEntry{info->modified, info->size};
    used_ += info->size;
  }
  return {};
}

SysResult<std::optional<std::string>> PhotoCache::get(std::string_view key) {
  const auto entry = index_.find(std::string(key));
  if (entry == index_.end()) return std::optional<std::string>();
  const std::string name = photo_file_name(key);

  auto info = files_->stat_at(folder_.get(), name);
  if (!info) return fail(info.error());
  // A swapped or resized file is deleted and its entry dropped, which makes this a miss and not a
  // failure.
  if (info->kind != FileInfo::Kind::regular || info->size != entry->second.size) {
    if (auto gone = remove_file_if_present(name); !gone) return fail(gone.error());
    forget(entry);
    return std::optional<std::string>();
  }

  auto file = files_->open_at(folder_.get(), name, O_RDONLY | O_NOFOLLOW, 0);
  if (!file) return fail(file.error());
  // The spare byte shows growth after the stat: with 100 bytes indexed, a file now longer fills
  // all 101, and a shortened one ends below 100. Either count differs from the indexed size, and
  // the photo is removed.
  std::string bytes(entry->second.size + 1, '\0');
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    auto got = files_->read(file->get(), std::span<char>(bytes).subspan(filled));
    if (!got) {
      if (got.error() == EINTR) continue;
      return fail(got.error());
    }
    if (*got == 0) break;
    filled += *got;
  }
  if (filled != entry->second.size) {
    if (auto gone = remove(key); !gone) return fail(gone.error());
    return std::optional<std::string>();
  }
  bytes.resize(filled);

  const FileTime now = files_->now();
  // Goes through the descriptor just read; setting times needs ownership of the file, not write
  // access. The index gets the same time, so the order of eviction is the same after a restart.
  if (auto touched = files_->set_times(file->get(), now); !touched) return fail(touched.error());
  entry->second.last_used = now;
  return std::optional<std::string>(std::move(bytes));
}

SysResult<bool> PhotoCache::put(std::string_view key, std::string_view bytes,
                                const std::function<bool()>& still_wanted) {
  if (bytes.empty() || bytes.size() > kMaxPhotoBytes || bytes.size() > limits_.budget) return false;
  if (!is_storable_key(key)) return false;
  const std::string name = photo_file_name(key);

  // The old photo goes before room is made, so its bytes and its entry don't push out others. It
  // stays gone even if the new one is then refused.
  if (const auto old = index_.find(std::string(key)); old != index_.end()) {
    if (auto gone = remove_file_if_present(name); !gone) return fail(gone.error());
    forget(old);
  }
  if (auto room = make_room(bytes.size()); !room) return fail(room.error());

  const FileTime now = files_->now();
  if (auto written = write_incoming(bytes, now); !written) return fail(written.error());
  // Asked after the slow writing, when just the rename is left. Photos evicted to make room are
  // not brought back by a refusal.
  if (still_wanted && !still_wanted()) {
    if (auto gone = remove_file_if_present(kIncoming); !gone) return fail(gone.error());
    return false;
  }
  if (auto renamed = files_->rename_at(folder_.get(), kIncoming, name); !renamed) {
    (void)files_->unlink_at(folder_.get(), kIncoming);
    return fail(renamed.error());
  }
  // Indexed once the rename has succeeded, with the same time the file carries.
  index_[std::string(key)] = PhotoEntry{now, bytes.size()};
  used_ += bytes.size();
  return true;
}

// The staging file holds the whole photo, with its time of use, on the disk before it takes its final name:
// a crash at any point leaves either no file under that name or a complete one.
SysResult<void> PhotoCache::write_incoming(std::string_view bytes, FileTime time) {
  // O_EXCL demands that no staging file is left over, which is why open and the failure paths
  // delete it.
  auto file = files_->open_at(folder_.get(), kIncoming, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, kFileMode);
  if (!file) return fail(file.error());
  auto finished = write_all(*files_, file->get(), bytes);
  // Writing changes the last-write time, so the time is set after the bytes, and the sync then
  // covers both. Each step runs if the one before succeeded, so the first error is the one
  // reported.
  if (finished) finished = files_->set_times(file->get(), time);
  if (finished) finished = files_->sync(file->get());
  if (finished) finished = files_->close(std::move(*file));
  if (!finished) {
    *file = UniqueFd();
    (void)files_->unlink_at(folder_.get(), kIncoming);
    return fail(finished.error());
  }
  return {};
}

SysResult<void> PhotoCache::remove(std::string_view key) {
  const auto entry = index_.find(std::string(key));
  if (entry == index_.end()) return {};
  if (auto gone = remove_file_if_present(photo_file_name(key)); !gone) return fail(gone.error());
  forget(entry);
  return {};
}

SysResult<void> PhotoCache::remove_with_prefix(std::string_view prefix) {
  // Keys are copied out first because remove erases from the index, which would invalidate the
  // loop's iterator.
  std::vector<std::string> keys;
  for (const auto& [key, entry] : index_) {
    if (key.starts_with(prefix)) keys.push_back(key);
  }
  for (const auto& key : keys) {
    if (auto gone = remove(key); !gone) return fail(gone.error());
  }
  return {};
}

// Reaching a limit exactly still fits: with a budget of 100 and 90 used, 10 more bytes pass and 11
// don't. A nonzero size also counts as one more entry.
bool PhotoCache::fits(std::uint64_t incoming) const {
  const std::size_t entries = index_.size() + (incoming != 0 ? 1 : 0);
  return used_ + incoming <= limits_.budget && entries <= limits_.max_entries;
}

SysResult<void> PhotoCache::make_room(std::uint64_t incoming) {
  if (fits(incoming)) return {};
  std::vector<std::pair<FileTime, std::string>> candidates;
  candidates.reserve(index_.size());
  for (const auto& [key, entry] : index_)
    candidates.emplace_back(entry.last_used, key);
  // Oldest first, with equal times ordered by key. With a budget of 100, 90 used and 30 incoming,
  // evicting 15 leaves 105 needed, and evicting 10 more gives 95 and stops.
  std::sort(candidates.begin(), candidates.end());
  for (const auto& candidate : candidates) {
    if (auto gone = remove(candidate.second); !gone) return fail(gone.error());
    if (fits(incoming)) break;
  }
  return {};
}

// The size is read before the erase, which invalidates the iterator.
void PhotoCache::forget(Index::iterator entry) {
  used_ -= entry->second.size;
  index_.erase(entry);
}

// A file already missing counts as removed, so the index entry can still be dropped.
SysResult<void> PhotoCache::remove_file_if_present(const std::string& name) {
  auto removed = files_->unlink_at(folder_.get(), name);
  if (!removed && removed.error() != ENOENT) return fail(removed.error());
  return {};
}

}  // namespace korvel::photos
