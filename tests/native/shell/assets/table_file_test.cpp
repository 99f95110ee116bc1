// The packer's output is rewritten only when the table changes, so that an unchanged page relinks nothing.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "pack_assets/page_files.hpp"
#include "pack_assets/table_file.hpp"
#include "support/temp_dir.hpp"

namespace korvel::pack_assets {
namespace {

namespace fs = std::filesystem;

// Replaces whatever the file held, and closes it before returning.
void put(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

TEST(TableFile, RewritesOnlyWhatChanged) {
  const struct {
    const char* name;
    std::optional<std::string> before;  // none: no table yet
    Written written;
  } cases[] = {
      {"no table yet", std::nullopt, Written::replaced},
      {"the same table", "table A", Written::unchanged},
      {"another table", "table B", Written::replaced},
      {"a longer table that starts the same", "table", Written::replaced},
      {"an empty file", "", Written::replaced},
  };
  // Each case starts in its own folder and writes the same text, "table A", so only the earlier
  // content decides the result. A missing file and an empty one are separate cases, and both must
  // end as replaced.
  for (const auto& c : cases) {
    testing::TempDir dir;
    const fs::path table = dir.path() / "embedded_assets.cpp";
    // An hour back is far enough that a rewrite shows in the time stamp even where the file system
    // keeps coarse times.
    const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(1);
    if (c.before) {
      put(table, *c.before);
      // Has to follow put, since writing the file sets its time to now.
      fs::last_write_time(table, old_time);
    }
    auto written = write_table(table, "table A");
    ASSERT_TRUE(written) << c.name << ": " << written.error();
    EXPECT_EQ(*written, c.written) << c.name;
    EXPECT_EQ(read_file(table).value(), "table A") << c.name;
    if (c.before) {
      // Checks both directions at once: the old time must survive when the table is unchanged and
      // must be gone when it was replaced.
      EXPECT_EQ(fs::last_write_time(table) == old_time, c.written == Written::unchanged) << c.name;
    }
    // Holds for both outcomes, so no ".tmp" file is left beside the table.
    EXPECT_FALSE(fs::exists(table.string() + ".tmp")) << c.name << ": the staging file stays behind";
  }
}

TEST(TableFile, AFolderInTheWayIsAnError) {
  testing::TempDir dir;
  const fs::path table = dir.path() / "embedded_assets.cpp";
  // A file cannot be renamed over a folder, so putting one at the table's path makes the final
  // step fail. The error must come back to the caller and name that step.
  fs::create_directories(table / "inside");
  auto written = write_table(table, "table A");
  ASSERT_FALSE(written);
  EXPECT_NE(written.error().find("cannot rename"), std::string::npos) << written.error();
}

}  // namespace
}  // namespace korvel::pack_assets
