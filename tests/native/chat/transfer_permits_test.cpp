// The limit of two large transfers at once across uploads, downloads and large videos: a third is refused at
// once and sends nothing, and every way a transfer can end gives its permit back.

#include <gmock/gmock.h>

#include <fstream>
#include <thread>

#include "fake_server/media_faults.hpp"
#include "media_fixture.hpp"

namespace korvel::testing {
namespace {

using fake::MediaFaultKind;

// Transfers run through the same commands the page calls, against a fake server that can lose, cut
// off or hold them, while the tests read the number of free permits straight from the chat state.
// The first test puts one ending after another through the same state and expects the full number
// back each time. The second parks two downloads at the server so that no permit is free, checks
// what is refused and what still passes, then lets them finish. A hold has to be set before the
// transfers it should catch are started.
const std::string kUploadHeader =
    R"({"client_id":"0b7e29a4-5c1d-4f3e-9a8b-7c6d5e4f3a2b","body":"","reply_to":null,"name":"notes.txt"})";

class TransferPermitsTest : public MediaTest {
 protected:
  // Reads the live count, so it means something only while no transfer is just starting or ending.
  std::size_t free_permits() const { return chat_state.transfer_permits.available(); }
};

TEST_F(TransferPermitsTest, EveryWayATransferEndsGivesItsPermitBack) {
  auto mate = new_client();
  const std::string me = sign_in_me("mako");
  const std::string peer = sign_in(*mate, "moa");
  social.make_friends(me, peer);
  const std::int64_t id = send_inline(peer, "file bytes", "text/plain", "notes.txt");
  // Videos and downloads below all fetch this one path, so a fault or a cut set on it hits
  // whichever row runs next.
  const std::string path = media_path(peer, id);

  enum class Run { video, upload, download };
  // One ending: arrange prepares the server or the disk, run picks the command, and code is the
  // expected failure.
  struct Case {
    const char* name;
    Run run;
    std::function<void()> arrange;
    std::string body_or_name;  // the upload's frame, or the download's name
    const char* code;          // null: success
  };
  // Returns a closure to run later, when its row's turn comes. kind and bytes are copied because
  // they are gone once this lambda returns, while path outlives the table.
  const auto fault = [&](MediaFaultKind kind, std::size_t bytes = 0) {
    return [&, kind, bytes] { chats.faults().set(path, {kind, bytes}); };
  };
  // Rows that need the path served normally call this first, so they do not depend on a fault an
  // earlier row set.
  const auto clear = [&] { chats.faults().clear(path); };
  const std::string good_frame = framed_body(kUploadHeader, "the file");
  // The rows run in this order and share one message. The size kLargeCap + 1 is one byte over the
  // limit. The row with the failing save must stay last, as it replaces the download folder for
  // the rest of the test.
  const Case cases[] = {
      {"a video shown", Run::video, clear, "", nullptr},
      {"a video over the cap", Run::video, fault(MediaFaultKind::declare, kLargeCap + 1), "",
       "invalid_media"},
      {"an empty video", Run::video, fault(MediaFaultKind::empty), "", "invalid_media"},
      {"a video cut off", Run::video, [&] { clear(), server.cut_next("GET", path); }, "", "offline"},
      {"a video the server lost", Run::video, fault(MediaFaultKind::unavailable), "", "chat_unavailable"},
      {"a file sent", Run::upload, clear, good_frame, nullptr},
      {"a frame refused", Run::upload, clear, framed_body(R"({"name":".."})", "x"), "invalid_media"},
      {"an answer cut off", Run::upload, [&] { server.cut_next("POST", "/v1/chats/" + peer); }, good_frame,
       "offline"},
      {"a file saved", Run::download, clear, "notes.txt", nullptr},
      {"a download the server lost", Run::download, fault(MediaFaultKind::unavailable), "notes.txt",
       "chat_unavailable"},
      {"a download cut off", Run::download, [&] { clear(), server.cut_next("GET", path); }, "notes.txt",
       "offline"},
      {"a save that fails", Run::download,
       [&] {
         clear();
         // An earlier row has already saved into this folder, so it is removed with its contents
         // before a file can take its name.
         std::filesystem::remove_all(saved_folder());
         std::ofstream(saved_folder()) << "a file where the folder should be";
       },
       "notes.txt", "save_failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    Answer a;
    switch (c.run) {
      case Run::video:
        // The third argument asks for the large kind that takes a permit; the photo in the next
        // test goes without it.
        a = chat("chat_media", media_args(peer, id, true));
        break;
      case Run::upload:
        a = raw("chat_send_file", c.body_or_name, upload_headers(peer));
        break;
      case Run::download:
        a = chat("chat_download_file", download_args(peer, id, c.body_or_name));
        break;
    }
    if (c.code) {
      EXPECT_EQ(a.kind, Answer::Kind::failure);
      EXPECT_EQ(a.data, c.code);
    } else {
      // Success is checked as "no failure" because the commands may answer with different kinds.
      EXPECT_NE(a.kind, Answer::Kind::failure) << a.data;
    }
    // Checked after each row, so the trace names the first ending that kept its permit. Two lost
    // permits would also turn later rows into "rate_limited".
    EXPECT_EQ(free_permits(), kTransferPermits);
  }

  // Signed out, each is refused once its permit is taken, and gives it back.
  ASSERT_EQ(command("logout").kind, Answer::Kind::json);
  EXPECT_EQ(chat("chat_media", media_args(peer, id, true)).data, "unauthorized");
  EXPECT_EQ(raw("chat_send_file", good_frame, upload_headers(peer)).data, "unauthorized");
  EXPECT_EQ(chat("chat_download_file", download_args(peer, id, "notes.txt")).data, "unauthorized");
  EXPECT_EQ(free_permits(), kTransferPermits);
}

// Two downloads held at the server: the third transfer of any kind is refused at once, before an upload's
// frame is even read, and nothing reaches the server; once they end, transfers go again.
TEST_F(TransferPermitsTest, WithTwoTransfersRunningAThirdIsRateLimitedAtOnce) {
  const std::string peer = signed_in_with_friend("weta", "huhu");
  const std::int64_t id = send_inline(peer, "the report", "application/pdf", "report.pdf");
  const std::int64_t photo = send_inline(peer, "a photo");
  const std::string path = media_path(peer, id);
  // Set before the downloads start, so that neither can slip through and give its permit back
  // early.
  server.hold("GET", path);
  auto first = start_chat("chat_download_file", download_args(peer, id, "report.pdf"));
  auto second = start_chat("chat_download_file", download_args(peer, id, "report.pdf"));
  // Polls for at most 3000 times 10 ms, or 30 seconds. Both requests must have reached the server,
  // because only then are both permits surely taken.
  for (int i = 0; i < 3000 && server.waiting("GET", path) < 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(server.waiting("GET", path), 2u);
  EXPECT_EQ(free_permits(), 0u);

  // Drops the two held downloads from the log, so any entry found below comes from a refused
  // transfer.
  server.clear_log();
  // The previous test gets "invalid_media" for a bad frame. The answer "rate_limited" here shows
  // that the permit is asked for before the frame is read.
  EXPECT_EQ(raw("chat_send_file", "not a frame", upload_headers(peer)).data, "rate_limited");
  EXPECT_EQ(chat("chat_media", media_args(peer, id, true)).data, "rate_limited");
  EXPECT_EQ(chat("chat_download_file", download_args(peer, id, "report.pdf")).data, "rate_limited");
  EXPECT_TRUE(server.log().empty());
  // Photos and small attachments are no large transfer.
  EXPECT_EQ(chat("chat_media", media_args(peer, photo)).data, "a photo");

  server.release("GET", path);
  const std::string a = first.get().data, b = second.get().data;
  // The two downloads race for the plain name, so either may get the number. The answers are JSON
  // strings, hence the quotes inside.
  EXPECT_THAT((std::vector<std::string>{a, b}),
              ::testing::UnorderedElementsAre("\"report.pdf\"", "\"report (1).pdf\""));
  EXPECT_EQ(read_file(saved_folder() / "report.pdf"), "the report");
  EXPECT_EQ(read_file(saved_folder() / "report (1).pdf"), "the report");
  EXPECT_EQ(free_permits(), kTransferPermits);
  // A full count alone would not show that permits can be taken again, so one more upload has to
  // succeed.
  Answer upload = raw("chat_send_file", framed_body(kUploadHeader, "x"), upload_headers(peer));
  EXPECT_EQ(upload.kind, Answer::Kind::json) << upload.data;
}

}  // namespace
}  // namespace korvel::testing
