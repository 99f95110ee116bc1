#pragma once
// Compression of one page file into the raw Brotli stream that the executable stores.

#include <string>
#include <string_view>

#include "core/base/expected.hpp"

namespace korvel::pack_assets {

// Quality 11 and the largest window of the standard format (2^24 bytes). The large-window extension is
// deliberately not used: its streams are refused by decoders that have not opted in, as the shell's one-shot
// decoder has not.
Expected<std::string, std::string> brotli_compress(std::string_view bytes, std::string_view content_type);

}  // namespace korvel::pack_assets
