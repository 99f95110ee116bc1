#pragma once
// The framed body of a file upload: a 4-byte big-endian header length N, N bytes of UTF-8 JSON (the upload
// header, one object), then the file's bytes. The same bytes go from the page to the host and on to the
// server; the host reads only the header's `name`.

#include <cstddef>
#include <string_view>

#include "core/base/error_code.hpp"

namespace korvel {

namespace framed_upload {
inline constexpr std::size_t kLengthBytes = 4;
inline constexpr std::size_t kLongestHeader = 32 * 1024;
inline constexpr std::size_t kLargestFile = 50 * 1024 * 1024;
}  // namespace framed_upload

// In this order: more than 4 bytes in all; N from 1 to 32,768; at least one byte of file and at most 50 MiB;
// the header one JSON value with only white space after it; an object with exactly one `name`, a text that
// `is_valid_file_name` accepts. Otherwise "invalid_media". A second `name` is refused, not resolved: the
// server might read the other one than the host checked.
Result<void> check_framed_upload(std::string_view body);

}  // namespace korvel
