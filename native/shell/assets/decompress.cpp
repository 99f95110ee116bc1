/*
 * Decodes an asset's Brotli stream in a single call into a string sized beforehand from the
 * recorded size, and reports each way the stream can disagree with that size as an error value,
 * which describe() puts into words.
 */
#include "shell/assets/decompress.hpp"

#include <brotli/decode.h>

#include <cstdint>
#include <memory>

namespace korvel::shell {

std::string_view describe(DecompressError error) {
  switch (error) {
    case DecompressError::corrupt:
      return "the embedded Brotli stream is corrupt or cut short";
    case DecompressError::size_mismatch:
      return "the embedded Brotli stream does not decompress to the recorded size";
    case DecompressError::no_decoder:
      return "no memory for the Brotli decoder";
  }
  return "unknown decompression error";
}

Expected<std::string, DecompressError> decompress(const EmbeddedAsset& asset) {
  // The streaming decoder, not the one-shot call: only it tells a stream that wants more room than the
  // recorded size from a damaged one.
  const std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!decoder) return fail(DecompressError::no_decoder);

  std::string out(asset.size, '\0');
  std::size_t in_left = asset.brotli.size();
  const std::uint8_t* in = asset.brotli.data();
  std::size_t out_left = out.size();
  auto* next_out = reinterpret_cast<std::uint8_t*>(out.data());
  switch (BrotliDecoderDecompressStream(decoder.get(), &in_left, &in, &out_left, &next_out, nullptr)) {
    case BROTLI_DECODER_RESULT_SUCCESS:
      // Success means only that the stream reached its end. Input left over is data after that
      // end; output left over means too few bytes: a stream of 90 for a recorded 100 leaves
      // out_left at 10.
      if (in_left != 0) return fail(DecompressError::corrupt);
      if (out_left != 0) return fail(DecompressError::size_mismatch);
      return out;
    case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
      return fail(DecompressError::size_mismatch);
    // A call for more input lands here too: the whole stream was handed over at once, so it must
    // have been cut short.
    default:
      return fail(DecompressError::corrupt);
  }
}

}  // namespace korvel::shell
