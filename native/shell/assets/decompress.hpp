#pragma once
// Restoring an embedded file from its Brotli stream.

#include <string>
#include <string_view>

#include "core/base/expected.hpp"
#include "shell/assets/embedded_asset.hpp"

namespace korvel::shell {

enum class DecompressError {
  corrupt,        // not a complete Brotli stream, or bytes after its end
  size_mismatch,  // a valid stream, but not of the size the table records
  no_decoder,     // the decoder's state could not be allocated
};

std::string_view describe(DecompressError error);

// The file's bytes. The recorded size is the only allocation; a stream that would yield more or fewer bytes
// is refused rather than served cut short.
Expected<std::string, DecompressError> decompress(const EmbeddedAsset& asset);

}  // namespace korvel::shell
