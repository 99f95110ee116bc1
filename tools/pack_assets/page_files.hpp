#pragma once
// The files of a built page, named by the URL path under which the page refers to them.

#include <filesystem>
#include <string>
#include <vector>

#include "core/base/expected.hpp"

namespace korvel::pack_assets {

struct PageFile {
  std::string path;  // "/assets/index-x.js": "/" and the path below the page folder, with "/" separators
  std::filesystem::path source;
};

// Every regular file below `dir`, sorted by path in byte order. The error is a message naming the folder.
Expected<std::vector<PageFile>, std::string> list_page_files(const std::filesystem::path& dir);

Expected<std::string, std::string> read_file(const std::filesystem::path& file);

}  // namespace korvel::pack_assets
