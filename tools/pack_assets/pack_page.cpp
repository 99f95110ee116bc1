/*
 * Turns a page directory into compressed assets, in the order the files are listed. The set of
 * files is checked before their contents are read here, and the first failing step returns its
 * error with no partial result.
 */
#include "pack_assets/pack_page.hpp"

#include "pack_assets/brotli_compress.hpp"
#include "pack_assets/content_type.hpp"
#include "pack_assets/expected_list.hpp"
#include "pack_assets/page_files.hpp"

namespace korvel::pack_assets {

Expected<std::vector<PackedAsset>, std::string> pack_page(const std::filesystem::path& page_dir,
                                                          const std::vector<std::string>& expected) {
  auto files = list_page_files(page_dir);
  if (!files) return fail(std::move(files.error()));

  std::vector<std::string> paths;
  for (const auto& file : *files)
    paths.push_back(file.path);
  // An unexpected set stops the work here, with all problems gathered into one message.
  const auto problems = compare_with_expected(expected, paths);
  if (!problems.empty()) {
    std::string message = "the page in " + page_dir.string() + " is not the expected set of files:\n";
    for (const auto& problem : problems)
      message += "  " + problem + "\n";
    message +=
        "Rebuild the page (npm ci && npm run build in web/); if the change is intended, update "
        "web/expected-assets.txt.";
    return fail(std::move(message));
  }

  std::vector<PackedAsset> packed;
  for (const auto& file : *files) {
    auto bytes = read_file(file.source);
    if (!bytes) return fail(std::move(bytes.error()));
    // The type both picks the compression mode and is stored with the asset.
    const auto type = content_type_for(file.path);
    auto brotli = brotli_compress(*bytes, type);
    if (!brotli) return fail(file.path + ": " + brotli.error());
    // The size is that of the uncompressed bytes, which main adds up as served.
    packed.push_back({file.path, std::string(type), std::move(*brotli), bytes->size()});
  }
  return packed;
}

}  // namespace korvel::pack_assets
