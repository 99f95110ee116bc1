#pragma once
// The bounds of the photo cache and the names it keeps in its folder.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace korvel::photos {

inline constexpr std::uint64_t kPhotoBudgetBytes = 5'368'709'120;  // 5 GiB
inline constexpr std::size_t kMaxPhotoEntries = 65'536;
inline constexpr std::uint64_t kMaxPhotoBytes = 8'388'608;  // the largest photo the server may send
// One byte past the largest photo, so that a file that grew behind the cache's back is seen to have grown.
inline constexpr std::uint64_t kPhotoReadLimit = kMaxPhotoBytes + 1;

inline constexpr std::string_view kLockName = ".lock";
inline constexpr std::string_view kIncomingName = ".incoming";
inline constexpr std::string_view kPhotoSuffix = ".img";

// A key's file name is the key and the suffix, one entry of the folder: it must fit the system's limit on the
// length of a name in bytes.
inline constexpr std::size_t kMaxPhotoKeyBytes = NAME_MAX - kPhotoSuffix.size();

// What one cache may hold; tests make them small.
struct PhotoLimits {
  std::uint64_t budget = kPhotoBudgetBytes;
  std::size_t max_entries = kMaxPhotoEntries;
};

}  // namespace korvel::photos
