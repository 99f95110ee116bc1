// Saving an attachment into the product's folder inside the download folder.

#include <gmock/gmock.h>

#include <fstream>

#include "media_fixture.hpp"

namespace korvel::testing {
namespace {

class ChatDownloadFileTest : public MediaTest {};

TEST_F(ChatDownloadFileTest, AFileIsSavedUnderAFreeNameInAFolderMadeForIt) {
  const std::string peer = signed_in_with_friend("karearea", "kahu");
  const std::int64_t id = send_inline(peer, "%PDF-1.7 the report", "application/pdf", "report.pdf");
  // Makes sure the folder isn't there yet, so that the first save has to create it.
  ASSERT_FALSE(std::filesystem::exists(saved_folder()));
  EXPECT_EQ(chat("chat_download_file", download_args(peer, id, "report.pdf")).data, "\"report.pdf\"");
  // The answer is a JSON string, hence the inner quotes. A taken name gets its number before the
  // extension, and the earlier file stays. CON is a reserved device name on Windows, so it gets an
  // underscore in front.
  EXPECT_EQ(chat("chat_download_file", download_args(peer, id, "report.pdf")).data, "\"report (1).pdf\"");
  // The name is the one the page shows, not the server's: it is judged and made safe like any other.
  EXPECT_EQ(chat("chat_download_file", download_args(peer, id, "CON.pdf")).data, "\"_CON.pdf\"");
  EXPECT_EQ(read_file(saved_folder() / "report.pdf"), "%PDF-1.7 the report");
  EXPECT_EQ(read_file(saved_folder() / "report (1).pdf"), "%PDF-1.7 the report");
  EXPECT_EQ(read_file(saved_folder() / "_CON.pdf"), "%PDF-1.7 the report");
}

TEST_F(ChatDownloadFileTest, ANameThatIsRefusedFetchesNothing) {
  const std::string peer = signed_in_with_friend("kawau", "karoro");
  const std::int64_t id = send_inline(peer, "bytes", "text/plain", "a.txt");
  // Sending the attachment was itself a request; cleared here, the log must stay empty through all
  // six names.
  server.clear_log();
  // Each name breaks a different rule: a slash, a backslash, a control character, 181 characters,
  // nothing but dots and spaces, and no characters at all.
  for (const std::string& name : {std::string("a/b.txt"), std::string("x\\y"), std::string("a\tb.txt"),
                                  std::string(181, 'n'), std::string(" .. "), std::string("")}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(chat("chat_download_file", download_args(peer, id, name)).data, "invalid_media");
  }
  EXPECT_TRUE(server.log().empty());
  EXPECT_FALSE(std::filesystem::exists(saved_folder()));
}

TEST_F(ChatDownloadFileTest, WithoutADownloadFolderNothingIsFetched) {
  const std::string peer = signed_in_with_friend("tara", "torea");
  const std::int64_t id = send_inline(peer, "bytes", "text/plain", "a.txt");
  server.clear_log();
  // Having no folder takes two forms, a function that finds none and, further down, no function at
  // all. Both must fail before the fetch, or bytes would be downloaded with nowhere to go.
  chat_state.download_folder = [] { return std::optional<std::filesystem::path>(); };
  EXPECT_EQ(chat("chat_download_file", download_args(peer, id, "a.txt")).data, "save_failed");
  chat_state.download_folder = nullptr;
  EXPECT_EQ(chat("chat_download_file", download_args(peer, id, "a.txt")).data, "save_failed");
  EXPECT_TRUE(server.log().empty());
}

TEST_F(ChatDownloadFileTest, ASaveThatCannotBeMadeIsSaveFailed) {
  const std::string peer = signed_in_with_friend("tuturiwhatu", "kuaka");
  const std::int64_t id = send_inline(peer, "bytes", "text/plain", "a.txt");
  // Accepted, but nothing is left of it once trailing dots are dropped.
  EXPECT_EQ(chat("chat_download_file", download_args(peer, id, "...")).data, "save_failed");
  std::filesystem::create_directories(downloads.path());
  // An ofstream makes no directories, so the download folder is created first. The plain file then
  // takes the path where the product's folder would go, and the last check shows that the save
  // left it alone.
  std::ofstream(saved_folder()) << "a file where the folder should be";
  EXPECT_EQ(chat("chat_download_file", download_args(peer, id, "a.txt")).data, "save_failed");
  EXPECT_EQ(read_file(saved_folder()), "a file where the folder should be");
}

}  // namespace
}  // namespace korvel::testing
