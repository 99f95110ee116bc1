#include "pack_assets/page_files.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

namespace korvel::pack_assets {

namespace fs = std::filesystem;

Expected<std::vector<PageFile>, std::string> list_page_files(const fs::path& dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return fail("the page folder " + dir.string() + " does not exist");
  std::vector<PageFile> files;
  fs::recursive_directory_iterator it(dir, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    files.push_back({"/" + it->path().lexically_relative(dir).generic_string(), it->path()});
  }
  if (ec) return fail("cannot list " + dir.string() + ": " + ec.message());
  std::ranges::sort(files, {}, &PageFile::path);
  return files;
}

Expected<std::string, std::string> read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in.is_open()) return fail("cannot open " + file.string());
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The size check catches a read cut short, which the stream iterators cannot report.
  std::error_code ec;
  if (bytes.size() != fs::file_size(file, ec) || ec) return fail("cannot read " + file.string() + " whole");
  return bytes;
}

}  // namespace korvel::pack_assets
