// The table built into this test is the one the executable carries: packed from KORVEL_TEST_PAGE_DIR by the
// build. These checks tie it back to the page folder it came from.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "pack_assets/content_type.hpp"
#include "pack_assets/page_files.hpp"
#include "shell/assets/decompress.hpp"
#include "shell/assets/resolve.hpp"

namespace korvel::shell {
namespace {

const std::filesystem::path kPageDir = KORVEL_TEST_PAGE_DIR;

TEST(EmbeddedPage, IsSortedByPathWithEachPathOnce) {
  const auto table = embedded_assets();
  ASSERT_FALSE(table.empty());
  // Looks for a neighbouring pair that is equal or out of order. Finding none proves strictly
  // ascending paths, which covers both the sorting and the absence of duplicates.
  EXPECT_TRUE(std::ranges::adjacent_find(
                  table, [](const auto& a, const auto& b) { return a.path >= b.path; }) == table.end());
}

TEST(EmbeddedPage, HoldsExactlyTheFilesOfThePageFolder) {
  const auto files = pack_assets::list_page_files(kPageDir);
  ASSERT_TRUE(files.has_value()) << files.error();
  std::vector<std::string_view> on_disk;
  for (const auto& f : *files)
    on_disk.push_back(f.path);
  std::vector<std::string_view> packed;
  for (const auto& a : embedded_assets())
    packed.push_back(a.path);
  // Compares position by position without sorting, so it relies on list_page_files giving the same
  // byte order as the table.
  EXPECT_EQ(packed, on_disk) << "the table is older than the page folder: rebuild";
}

TEST(EmbeddedPage, EveryEntryDecompressesToItsFileWithItsContentType) {
  for (const auto& asset : embedded_assets()) {
    const auto bytes = decompress(asset);
    ASSERT_TRUE(bytes.has_value()) << asset.path << ": " << describe(bytes.error());
    // The leading "/" has to go: joining a folder with an absolute path drops the folder, so
    // "/index.html" would be read from the file system root.
    const auto file = pack_assets::read_file(kPageDir / std::string(asset.path.substr(1)));
    ASSERT_TRUE(file.has_value()) << file.error();
    // Comparing inside EXPECT_TRUE keeps a failure short; EXPECT_EQ would print both files in
    // full.
    EXPECT_TRUE(*bytes == *file) << asset.path << " differs from its file";
    EXPECT_EQ(asset.content_type, pack_assets::content_type_for(asset.path)) << asset.path;
  }
}

TEST(EmbeddedPage, ServesThePageAtTheRootAndItsScriptAndStyleSheetFromTheTable) {
  const auto* page = resolve_asset("/");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->path, "/index.html");
  EXPECT_EQ(page->content_type, "text/html; charset=utf-8");
  // An unknown path gives the very same table entry as "/", so comparing the pointers is enough.
  EXPECT_EQ(resolve_asset("/chat/deep/link"), page);

  // The decompressed text needs a name of its own because the regex iterators below point into it.
  const auto html = decompress(*page);
  ASSERT_TRUE(html.has_value());
  // Group 1 takes the root-relative path, so src="/a.js" yields /a.js. The backslash keeps the
  // last bracket and quote from ending the raw string early; the regex reads the pair as a plain
  // quote.
  const std::regex reference(R"((?:src|href)="(/[^"]*)\")");
  int references = 0;
  for (std::sregex_iterator it(html->begin(), html->end(), reference), end; it != end; ++it, ++references) {
    const std::string path = (*it)[1];
    const auto* asset = resolve_asset(path);
    ASSERT_NE(asset, nullptr);
    // A non-null result proves little here, since a missing file falls back to the page. Only the
    // equal path shows that the named file itself is in the table.
    EXPECT_EQ(asset->path, path) << "index.html names a file the table does not hold";
  }
  EXPECT_EQ(references, 2) << "index.html should name its module script and its style sheet";
}

}  // namespace
}  // namespace korvel::shell
