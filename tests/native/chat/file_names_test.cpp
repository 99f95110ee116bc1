// The table of file names that the page's tests read as well: which names are accepted at all, and what a
// save makes of them on disk.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "chat/file_name.hpp"
#include "chat/save_unique_file.hpp"
#include "support/read_file.hpp"
#include "support/temp_dir.hpp"

namespace korvel::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Read from disk on the first call and then shared by the tests in this process. A file that does
// not parse is therefore reported once, in the test that loads it first.
const Json& table() {
  static const Json loaded = [] {
    std::ifstream in(fs::path(KORVEL_TEST_DATA_DIR) / "file_names.json");
    // The last argument turns exceptions off: bad input gives a discarded value, which is checked
    // next.
    Json parsed = Json::parse(in, nullptr, false);
    if (parsed.is_discarded()) ADD_FAILURE() << "tests/data/file_names.json does not parse";
    return parsed;
  }();
  return loaded;
}

// A text, or [text, times] pieces joined.
std::string name_of(const Json& name) {
  // Pieces let the table write long names briefly: [["ab",2],["c",1]] becomes "ababc".
  if (name.is_string()) return name.get<std::string>();
  std::string out;
  for (const Json& piece : name) {
    for (int i = 0; i < piece[1].get<int>(); ++i)
      out += piece[0].get<std::string>();
  }
  return out;
}

// Bare names in a set, because a directory is iterated in no fixed order.
std::set<std::string> listing(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

TEST(FileNames, TheSharedTableOfAcceptedNames) {
  // With an empty list the loop would check nothing and the test would still pass.
  ASSERT_FALSE(table()["accepted"].empty());
  for (const Json& c : table()["accepted"]) {
    SCOPED_TRACE(c["case"].get<std::string>());
    EXPECT_EQ(is_valid_file_name(name_of(c["name"])), c["accepted"].get<bool>());
  }
}

// Bytes that are no UTF-8 cannot travel in the shared table's JSON.
TEST(FileNames, NamesThatAreNoUtf8AreRefused) {
  // The overlong slash is written as two literals because a hex escape takes in every hex digit
  // that follows, and "b" is one.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"a stray continuation byte", "a\x80.txt"},
      {"a byte that never starts UTF-8", "\xff.txt"},
      {"an overlong slash",
       "a\xc0\xaf"
       "b"},
      {"a surrogate", "\xed\xa0\x80.txt"},
      {"a character cut off at the end", "a\xd1"},
      {"above U+10FFFF", "\xf4\x90\x80\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(is_valid_file_name(c.bytes));
    // Such a name is refused for saving as well, not repaired into something that could be stored.
    EXPECT_FALSE(storable_file_name(c.bytes));
  }
}

TEST(FileNames, TheSharedTableOfSavedNames) {
  ASSERT_FALSE(table()["saved"].empty());
  for (const Json& c : table()["saved"]) {
    SCOPED_TRACE(c["case"].get<std::string>());
    TempDir folder;
    std::set<std::string> taken;
    for (const Json& name : c["taken"]) {
      const std::string file = name_of(name);
      // The known content shows later whether a save has overwritten a file that was already
      // there.
      std::ofstream(folder.path() / file) << "earlier";
      taken.insert(file);
    }
    auto saved = save_unique_file(folder.path(), name_of(c["name"]), "новые байты");
    // A null in the table means that the save must fail, and then the folder has to hold exactly
    // the files it held before.
    if (c["saved"].is_null()) {
      EXPECT_FALSE(saved) << *saved;
      EXPECT_EQ(listing(folder.path()), taken);
      continue;
    }
    ASSERT_TRUE(saved) << saved.error();
    const std::string expected = name_of(c["saved"]);
    EXPECT_EQ(*saved, expected);
    // size() counts bytes, so a name in Cyrillic uses up this limit twice as fast as one in ASCII.
    EXPECT_LE(saved->size(), 226u);
    EXPECT_EQ(read_file(folder.path() / expected), "новые байты");
    for (const std::string& file : taken)
      EXPECT_EQ(read_file(folder.path() / file), "earlier") << file;
  }
}

}  // namespace
}  // namespace korvel::testing
