/*
 * Sends bytes through the packer's compressor and back through decompress, then hands decompress
 * entries that were altered after packing. pack() builds an owning entry and asset() lends it out
 * in the form that decompress takes. The parameterised suite checks that the bytes survive, and
 * the two refusal tests check which error comes back. A sound stream with a wrong recorded size
 * gives size_mismatch, while a stream that is itself broken gives corrupt.
 */
#include "shell/assets/decompress.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "pack_assets/brotli_compress.hpp"

namespace korvel::shell {
namespace {

// An entry as the packer writes it, over bytes that the test owns.
struct Packed {
  std::string brotli;
  std::size_t size;

  // The result points into brotli, so this Packed must outlive it and its string must not change
  // while the entry is in use.
  EmbeddedAsset asset() const {
    return {"/f",
            "application/octet-stream",
            {reinterpret_cast<const unsigned char*>(brotli.data()), brotli.size()},
            size};
  }
};

// A failed compression marks the test as failed but does not stop it: the caller then gets an
// empty stream with the size of the original bytes.
Packed pack(const std::string& bytes, std::string_view type = "application/octet-stream") {
  auto brotli = pack_assets::brotli_compress(bytes, type);
  EXPECT_TRUE(brotli.has_value());
  return {brotli ? *brotli : std::string(), bytes.size()};
}

// The fixed seed gives the same bytes on each run, so a failure can be repeated.
std::string random_bytes(std::size_t n) {
  std::mt19937 gen(42);
  std::string out(n, '\0');
  for (char& c : out)
    c = static_cast<char>(gen());
  return out;
}

std::string every_byte_value() {
  std::string out;
  for (int i = 0; i < 256; ++i)
    out.push_back(static_cast<char>(i));
  return out;
}

struct RoundTrip {
  const char* name;
  std::string bytes;
  std::string_view type;
};

class Decompress : public testing::TestWithParam<RoundTrip> {};

TEST_P(Decompress, GivesBackThePackedFileByteForByte) {
  const auto packed = pack(GetParam().bytes, GetParam().type);
  const auto out = decompress(packed.asset());
  ASSERT_TRUE(out.has_value()) << describe(out.error());
  EXPECT_EQ(*out, GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Files, Decompress,
    testing::Values(RoundTrip{"empty", "", "text/css"},
                    RoundTrip{"html",
                              "<!doctype html>\n<html lang=\"ru\"><title>Korvel Zari</title></html>\n",
                              "text/html; charset=utf-8"},
                    RoundTrip{"every_byte", every_byte_value(), "application/wasm"},
                    RoundTrip{"nul_bytes", std::string(5000, '\0'), "application/octet-stream"},
                    // Incompressible, so that the stream is stored rather than coded.
                    RoundTrip{"random_1_mib", random_bytes(1 << 20), "font/woff2"},
                    RoundTrip{"repetitive", std::string(1 << 20, 'k') + "end", "text/javascript"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Decompress, RefusesAStreamThatIsNotOfTheRecordedSize) {
  const std::string bytes = "the page's one style sheet";
  // The text is 26 bytes long, so the recorded sizes tried are 25, 27 and 0: one too small, one
  // too large, and none at all for a stream that does hold data.
  for (const std::size_t size : {bytes.size() - 1, bytes.size() + 1, std::size_t{0}}) {
    auto packed = pack(bytes);
    packed.size = size;
    const auto out = decompress(packed.asset());
    ASSERT_FALSE(out.has_value()) << "recorded size " << size;
    EXPECT_EQ(out.error(), DecompressError::size_mismatch) << "recorded size " << size;
  }
}

TEST(Decompress, RefusesADamagedStream) {
  // The four damaged copies below keep the true recorded size, 8192, so the expected error has to
  // come from the stream and not from a wrong size.
  const auto good = pack(random_bytes(4096) + std::string(4096, 'a'));
  auto truncated = good;
  truncated.brotli.resize(good.brotli.size() / 2);
  auto garbage = good;
  garbage.brotli = std::string(good.brotli.size(), '\xFF');
  auto empty = good;
  empty.brotli.clear();
  // The stream in front of the extra byte is complete and decodes to the right size, yet bytes
  // left over after its end must still count as corrupt.
  auto trailing = good;
  trailing.brotli += "x";
  for (const auto* damaged : {&truncated, &garbage, &empty, &trailing}) {
    const auto out = decompress(damaged->asset());
    ASSERT_FALSE(out.has_value());
    EXPECT_EQ(out.error(), DecompressError::corrupt);
  }
}

}  // namespace
}  // namespace korvel::shell
