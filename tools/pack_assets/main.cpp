// korvel_pack_assets --page DIR --expected FILE --output FILE
// Packs the built page into the C++ source of the embedded asset table; any fault fails the build with a
// message that says what to do.

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "pack_assets/expected_list.hpp"
#include "pack_assets/pack_page.hpp"
#include "pack_assets/page_files.hpp"
#include "pack_assets/table_file.hpp"
#include "pack_assets/table_source.hpp"

namespace fs = std::filesystem;
using namespace korvel::pack_assets;

namespace {

constexpr std::string_view kUsage = "usage: korvel_pack_assets --page DIR --expected FILE --output FILE\n";

// Returns 1, for main to pass on as the exit status; wrong usage gives 2 instead.
int failure(const std::string& message) {
  std::fprintf(stderr, "korvel_pack_assets: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Takes the arguments in pairs. An argc of 7 is the program name and three pairs, and the map
  // must hold three keys, so a repeated option such as --page twice leaves two and is refused.
  std::map<std::string, std::string> options;
  for (int i = 1; i + 1 < argc; i += 2)
    options[argv[i]] = argv[i + 1];
  if (argc != 7 || options.size() != 3 || !options.contains("--page") || !options.contains("--expected") ||
      !options.contains("--output")) {
    std::fputs(kUsage.data(), stderr);
    return 2;
  }
  const fs::path page = options["--page"];
  const fs::path output = options["--output"];

  auto list = read_file(options["--expected"]);
  if (!list) return failure(list.error());
  auto packed = pack_page(page, parse_expected_list(*list));
  if (!packed) return failure(packed.error());

  // The output is written last, so a fault in reading, checking or compressing leaves an existing
  // table as it was.
  auto written = write_table(output, table_source(*packed, page.generic_string()));
  if (!written) return failure(written.error());
  // Adds up the sizes before and after compression, for the closing report only.
  std::size_t served = 0;
  std::size_t stored = 0;
  for (const auto& asset : *packed) {
    served += asset.size;
    stored += asset.brotli.size();
  }
  std::printf("korvel_pack_assets: %zu files, %zu bytes as served, %zu stored%s\n", packed->size(), served,
              stored, *written == Written::unchanged ? ", table unchanged" : "");
  return 0;
}
