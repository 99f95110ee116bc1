/*
 * Checks the packer's steps one by one and then together: choosing a content type, reading the
 * list of expected files, matching it against the page, listing a folder and packing it. The first
 * tests work on plain strings. Those on PageDir write a small page into a fresh temporary folder,
 * so that list_page_files and pack_page meet real files. Refusals are checked by the text of their
 * messages, so rewording a message can break a test here.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pack_assets/content_type.hpp"
#include "pack_assets/expected_list.hpp"
#include "pack_assets/pack_page.hpp"
#include "pack_assets/page_files.hpp"

namespace korvel::pack_assets {
namespace {

namespace fs = std::filesystem;

// Only the last extension counts and its case does not: "/art/CITY.PNG" is a PNG, while
// "/assets/index.js.map" is judged by ".map" and gets the fallback type. "/art/woff2" has no dot,
// so its name is not taken for an extension.
TEST(ContentType, FollowsTheExtension) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"/index.html", "text/html; charset=utf-8"},
      {"/assets/index-DIbn9QeN.js", "text/javascript"},
      {"/pcm-output.js", "text/javascript"},
      {"/assets/index--wfIaSaE.css", "text/css"},
      {"/assets/rnnoise-lVVwgm0Y.wasm", "application/wasm"},
      {"/assets/inter-latin-wght-normal-B-_oQOMI.woff2", "font/woff2"},
      {"/art/grid.ttf", "font/ttf"},
      {"/art/face-1.svg", "image/svg+xml"},
      {"/art/city.png", "image/png"},
      {"/manifest.json", "application/json"},
      {"/art/CITY.PNG", "image/png"},
      {"/assets/index.js.map", "application/octet-stream"},
      {"/favicon.ico", "application/octet-stream"},
      {"/art/woff2", "application/octet-stream"},
      {"/LICENSE", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases)
    EXPECT_EQ(content_type_for(path), type) << path;
}

TEST(ExpectedList, SkipsCommentsBlankLinesAndCarriageReturns) {
  // The line of two spaces is kept as a pattern, because only an empty line counts as blank. The
  // "\r" goes from the end of the first path, and the last line counts although no newline closes
  // it.
  EXPECT_EQ(parse_expected_list("# the page\n/index.html\r\n\n  \n/assets/index-*.js\n#x\n/art/roof.svg"),
            (std::vector<std::string>{"/index.html", "  ", "/assets/index-*.js", "/art/roof.svg"}));
  EXPECT_EQ(parse_expected_list(""), std::vector<std::string>{});
}

TEST(ExpectedList, StarStandsForOneNameSegmentPart) {
  struct Case {
    std::string pattern, path;
    bool matches;
  };
  const std::vector<Case> cases{
      {"/index.html", "/index.html", true},
      {"/index.html", "/index.htm", false},
      {"/index.html", "/index.html5", false},
      {"/assets/index-*.js", "/assets/index-DIbn9QeN.js", true},
      {"/assets/index-*.js", "/assets/index--wfIaSaE.js", true},
      {"/assets/index-*.js", "/assets/index-.js", true},
      {"/assets/index-*.js", "/assets/index-DIbn9QeN.css", false},
      {"/assets/index-*.js", "/assets/index-a/b.js", false},
      {"/assets/index-*.js", "/assets/inter-x.js", false},
      {"/assets/*-*.woff2", "/assets/inter-latin-wght-normal-B-_oQOMI.woff2", true},
      {"/*", "/art/roof.svg", false},
      {"*", "", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(matches_pattern(c.pattern, c.path), c.matches) << c.pattern << " " << c.path;
}

TEST(ExpectedList, NamesEveryDifference) {
  const std::vector<std::string> patterns{"/index.html", "/assets/index-*.js", "/assets/index-*.css",
                                          "/art/roof.svg"};
  // The files come in a different order from the patterns, and that alone is no difference.
  EXPECT_TRUE(compare_with_expected(
                  patterns, {"/art/roof.svg", "/assets/index-a.css", "/assets/index-b.js", "/index.html"})
                  .empty());
  // Problems with patterns come first, in the order of the patterns, and unexpected files follow.
  // Here "/assets/index-*.js" meets two files, "/art/roof.svg" meets none and "/stray.txt" fits no
  // pattern, which makes three messages.
  EXPECT_EQ(compare_with_expected(patterns, {"/assets/index-a.css", "/assets/index-b.js",
                                             "/assets/index-c.js", "/index.html", "/stray.txt"}),
            (std::vector<std::string>{
                "expected once but matched by several files: /assets/index-*.js -> /assets/index-b.js "
                "/assets/index-c.js",
                "expected but not in the page: /art/roof.svg",
                "in the page but not expected: /stray.txt",
            }));
  // Each pattern matches exactly one file, so neither is missing or doubled; the fault reported is
  // that both claim the same file.
  EXPECT_EQ(compare_with_expected({"/a-*", "/*-b"}, {"/a-b"}),
            std::vector<std::string>{"matched by more than one expected line: /a-b"});
}

// A page folder that the test writes and removes again.
class PageDir : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so it needs a writable buffer. The path
    // is therefore copied into a string first.
    std::string name = (fs::temp_directory_path() / "korvel-pack-XXXXXX").string();
    // A failure here is fatal to SetUp, so the test body does not run without a folder.
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    dir_ = name;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The path must not start with "/", or joining it would leave the temporary folder.
  void write(const std::string& relative, const std::string& bytes) {
    const auto path = dir_ / relative;
    fs::create_directories(path.parent_path());
    // The unnamed stream closes at the end of this statement, so the bytes are in the file before
    // the test goes on to read it.
    std::ofstream(path, std::ios::binary) << bytes;
  }

  fs::path dir_;
};

// Byte order puts capitals before small letters: "/Zed" comes before "/art" and "index-A.js"
// before "index-b.js". The empty folder adds no entry, since only files are listed.
TEST_F(PageDir, ListsFilesByUrlPathInByteOrder) {
  write("index.html", "<!doctype html>");
  write("assets/index-b.js", "b");
  write("assets/index-A.js", "A");
  write("art/deep/er/x.svg", "<svg/>");
  write("Zed", "");
  fs::create_directories(dir_ / "empty-folder");
  const auto files = list_page_files(dir_);
  ASSERT_TRUE(files.has_value()) << files.error();
  std::vector<std::string> paths;
  for (const auto& f : *files)
    paths.push_back(f.path);
  EXPECT_EQ(paths, (std::vector<std::string>{"/Zed", "/art/deep/er/x.svg", "/assets/index-A.js",
                                             "/assets/index-b.js", "/index.html"}));
}

TEST_F(PageDir, PacksTheFilesItExpects) {
  write("index.html", "<!doctype html>");
  write("assets/index-Q1.js", "console.log(1)");
  write("art/city.png", std::string("\x89PNG\r\n\x1a\n", 8));
  // The list starts with the page and ends with the picture, but the result follows the paths:
  // "/art/city.png" is at index 0 and "/index.html" at index 2.
  const auto packed = pack_page(dir_, {"/index.html", "/assets/index-*.js", "/art/city.png"});
  ASSERT_TRUE(packed.has_value()) << packed.error();
  ASSERT_EQ(packed->size(), 3u);
  EXPECT_EQ((*packed)[0].path, "/art/city.png");
  EXPECT_EQ((*packed)[0].content_type, "image/png");
  // This is the length before compression: the eight bytes written above, whatever the brotli
  // stream takes.
  EXPECT_EQ((*packed)[0].size, 8u);
  EXPECT_EQ((*packed)[1].path, "/assets/index-Q1.js");
  EXPECT_EQ((*packed)[2].content_type, "text/html; charset=utf-8");
  for (const auto& asset : *packed)
    EXPECT_FALSE(asset.brotli.empty()) << asset.path;
}

TEST_F(PageDir, RefusesAPageThatIsNotTheExpectedSetWithAMessageSayingWhatToDo) {
  write("index.html", "<!doctype html>");
  write("assets/index-Q1.js", "1");
  write("assets/index-Q2.js", "2");
  // Two faults at once: both scripts fit the ".js" pattern and nothing fits the ".css" one. The
  // message has to name both, so the packer must not stop at the first.
  const auto packed = pack_page(dir_, {"/index.html", "/assets/index-*.js", "/assets/index-*.css"});
  ASSERT_FALSE(packed.has_value());
  {
    const auto& message = packed.error();
    EXPECT_NE(message.find(dir_.string()), std::string::npos) << message;
    EXPECT_NE(message.find("matched by several files: /assets/index-*.js"), std::string::npos) << message;
    EXPECT_NE(message.find("expected but not in the page: /assets/index-*.css"), std::string::npos)
        << message;
    // The message must also carry the build command and the name of the list file, the two places
    // where such a mismatch is settled.
    EXPECT_NE(message.find("npm ci && npm run build"), std::string::npos) << message;
    EXPECT_NE(message.find("web/expected-assets.txt"), std::string::npos) << message;
  }
}

TEST(PackPage, RefusesAMissingFolder) {
  // A missing folder gets a message of its own that names the path, instead of a list of missing
  // files.
  const auto packed = pack_page("/nonexistent/korvel/dist", {"/index.html"});
  ASSERT_FALSE(packed.has_value());
  EXPECT_NE(packed.error().find("/nonexistent/korvel/dist does not exist"), std::string::npos)
      << packed.error();
}

}  // namespace
}  // namespace korvel::pack_assets
