#include "pack_assets/table_file.hpp"

#include <fstream>
#include <system_error>

#include "pack_assets/page_files.hpp"

namespace korvel::pack_assets {

namespace fs = std::filesystem;

Expected<Written, std::string> write_table(const fs::path& target, const std::string& text) {
  std::error_code ec;
  if (fs::is_regular_file(target, ec)) {
    auto current = read_file(target);
    if (current && *current == text) return Written::unchanged;
  }
  const fs::path staging = target.string() + ".tmp";
  {
    std::ofstream out(staging, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out.flush()) return fail("cannot write " + staging.string());
  }
  fs::rename(staging, target, ec);
  if (ec) return fail("cannot rename " + staging.string() + " to " + target.string() + ": " + ec.message());
  return Written::replaced;
}

}  // namespace korvel::pack_assets
