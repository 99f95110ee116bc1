/*
 * Compresses a byte string in one call, with the content type choosing only the encoder's mode,
 * and returns either the stream or an error text.
 */
#include "pack_assets/brotli_compress.hpp"

#include <brotli/encode.h>

#include <cstdint>

namespace korvel::pack_assets {
namespace {

// Only a hint to the encoder's context modelling; any mode yields a valid stream.
BrotliEncoderMode mode_for(std::string_view content_type) {
  if (content_type.starts_with("font/")) return BROTLI_MODE_FONT;
  // The prefix also accepts parameters such as "; charset=utf-8"; the two exact names are text
  // formats outside text/.
  if (content_type.starts_with("text/") || content_type == "image/svg+xml" ||
      content_type == "application/json") {
    return BROTLI_MODE_TEXT;
  }
  return BROTLI_MODE_GENERIC;
}

}  // namespace

Expected<std::string, std::string> brotli_compress(std::string_view bytes, std::string_view content_type) {
  // The worst-case size, or 0 when it would overflow. The encoder then overwrites it with the
  // length actually written, to which the buffer is cut.
  std::size_t capacity = BrotliEncoderMaxCompressedSize(bytes.size());
  if (capacity == 0) return fail(std::string("too large for one Brotli stream"));
  std::string out(capacity, '\0');
  const bool ok = BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_MAX_WINDOW_BITS, mode_for(content_type),
                                        bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                        &capacity, reinterpret_cast<std::uint8_t*>(out.data()));
  if (!ok) return fail(std::string("the Brotli encoder failed"));
  out.resize(capacity);
  return out;
}

}  // namespace korvel::pack_assets
