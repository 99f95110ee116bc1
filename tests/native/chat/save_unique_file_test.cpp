// What a save does on disk: two saves of one name at once, failures half-way, a crash half-way, links where
// the file or its folder would go, and the last free number.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <latch>
#include <set>
#include <thread>
#include <vector>

#include "chat/save_unique_file.hpp"
#include "support/read_file.hpp"
#include "support/temp_dir.hpp"

namespace korvel::testing {
namespace {

namespace fs = std::filesystem;

// Saves go through save_unique_file with a SaveCalls table, so a test can swap the open, write or
// fsync step for a function that fails or stalls. Most tests loop over kWays and run the same
// checks with and without nameless files. They compare the returned name with what is really in
// the folder, which this helper reads as a set of bare names. Links and leftovers of any name
// count as entries too, so an exact match also proves that nothing extra was left behind.
std::set<std::string> listing(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// A file system without nameless files, as NFS is: the save takes the direct way.
int no_anonymous_files(int, mode_t) {
  errno = EOPNOTSUPP;
  return -1;
}

// Only the open step is replaced; write and fsync stay real, so a difference between the two ways
// comes from how the file is created.
const SaveCalls kDirect{&no_anonymous_files, &::write, &::fsync};

// The name goes into SCOPED_TRACE, so a failed check tells which way it ran in.
struct SaveWay {
  const char* name;
  SaveCalls calls;
};

const SaveWay kWays[] = {
    {"a nameless file linked into place", system_save_calls()},
    {"a file created under its name", kDirect},
};

// The injected faults keep their state here: the calls are plain function pointers.
int g_writes = 0;

// Fails before a single byte is stored, unlike the next fault, which leaves real data behind
// first.
ssize_t write_fails_at_once(int, const void*, std::size_t) {
  errno = ENOSPC;
  return -1;
}

ssize_t write_fails_after_half(int fd, const void* data, std::size_t size) {
  // The first call really writes half of what it was asked for and returns that short count, so
  // the saver has to come back for the rest and meets the error then. A test must set g_writes to
  // 0 before each save, or the first write already fails.
  if (g_writes++ == 0) return ::write(fd, data, size / 2);
  errno = EIO;
  return -1;
}

int fsync_fails(int) {
  errno = EIO;
  return -1;
}

TEST(SaveUniqueFile, TwoSavesOfOneNameAtOnceGetTwoFiles) {
  constexpr int kSavers = 8;
  for (const SaveWay& way : kWays) {
    SCOPED_TRACE(way.name);
    TempDir folder;
    // Holds every thread until all eight have arrived, so that the saves overlap instead of
    // running one after another.
    std::latch start(kSavers);
    std::vector<std::string> saved(kSavers);
    std::vector<std::thread> savers;
    for (int i = 0; i < kSavers; ++i) {
      savers.emplace_back([&, i] {
        // Length and letter both depend on the saver: saver 0 writes 1000 times 'a', saver 7
        // writes 1007 times 'h'. A file that is cut short or mixed from two savers matches
        // neither.
        const std::string bytes(1000 + i, static_cast<char>('a' + i));
        start.arrive_and_wait();
        auto name = save_unique_file(folder.path(), "report.pdf", bytes, way.calls);
        // Each thread writes only its own element of a vector that was sized beforehand, so no
        // lock is needed. An error text lands in the same place and then shows up in the
        // comparison of names.
        saved[i] = name ? *name : "failed: " + name.error();
      });
    }
    for (auto& t : savers)
      t.join();
    // Eight savers must get the plain name and the numbers 1 to 7, with no gap.
    std::set<std::string> expected{"report.pdf"};
    for (int i = 1; i < kSavers; ++i)
      expected.insert("report (" + std::to_string(i) + ").pdf");
    // Two savers told the same name would collapse into one element, and the set would be smaller
    // than expected.
    EXPECT_EQ(std::set<std::string>(saved.begin(), saved.end()), expected);
    EXPECT_EQ(listing(folder.path()), expected);
    // Which saver gets which number is left to chance, so each content is looked up under the name
    // that saver was given.
    for (int i = 0; i < kSavers; ++i)
      EXPECT_EQ(read_file(folder.path() / saved[i]), std::string(1000 + i, static_cast<char>('a' + i)))
          << saved[i];
  }
}

TEST(SaveUniqueFile, AWriteOrFlushThatFailsLeavesNoFileAndTouchesNoOther) {
  const struct {
    const char* name;
    ssize_t (*write)(int, const void*, std::size_t);
    int (*fsync)(int);
  } faults[] = {
      {"the disk is full at the first write", &write_fails_at_once, &::fsync},
      {"an I/O error after half the bytes", &write_fails_after_half, &::fsync},
      {"the flush to the disk fails", &::write, &fsync_fails},
  };
  for (const SaveWay& way : kWays) {
    for (const auto& fault : faults) {
      SCOPED_TRACE(std::string(way.name) + ", " + fault.name);
      TempDir folder;
      // The stream is a temporary that closes at the end of the statement, so the bytes are on
      // file before the save starts. With this name taken, the save has to aim for another one.
      std::ofstream(folder.path() / "report.pdf") << "earlier";
      g_writes = 0;
      // The open step stays that of the way under test; only write and fsync carry the fault.
      const SaveCalls calls{way.calls.open_anonymous, fault.write, fault.fsync};
      auto saved = save_unique_file(folder.path(), "report.pdf", std::string(64 * 1024, 'x'), calls);
      // The streamed value is evaluated only when the check fails, which is when there is a name
      // to read.
      EXPECT_FALSE(saved) << *saved;
      EXPECT_EQ(listing(folder.path()), std::set<std::string>{"report.pdf"});
      EXPECT_EQ(read_file(folder.path() / "report.pdf"), "earlier");
    }
  }
}

// Killed in the middle of writing, the program leaves no truncated file under the name it was giving.
TEST(SaveUniqueFile, AProcessKilledHalfWayThroughASaveLeavesNoFile) {
  TempDir folder;
  // The child sends one byte through this pipe once half the data is written, so the parent kills
  // it in mid-save and not before or after.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child ends by the kill or by _exit. Neither runs destructors, so its copy of the TempDir
  // does no cleanup while the parent still needs the folder.
  if (child == 0) {
    // Static, because a lambda that becomes a plain function pointer cannot capture, yet must
    // reach the descriptor.
    static int signal_fd = ready[1];
    const SaveCalls stalls{system_save_calls().open_anonymous,
                           [](int fd, const void* data, std::size_t size) -> ssize_t {
                             const ssize_t n = ::write(fd, data, size / 2);
                             (void)!::write(signal_fd, "w", 1);
                             for (;;)
                               ::pause();
                             return n;
                           },
                           &::fsync};
    (void)save_unique_file(folder.path(), "report.pdf", std::string(1 << 20, 'x'), stalls);
    ::_exit(0);
  }
  ::close(ready[1]);
  // The parent has closed its own write end by now. If the child exits without writing, the read
  // returns 0 and the test fails instead of blocking for ever.
  char signal = 0;
  ASSERT_EQ(::read(ready[0], &signal, 1), 1) << "the child never wrote";
  ::close(ready[0]);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Proves that the signal ended the child; a save that ran through would have left by _exit(0).
  ASSERT_TRUE(WIFSIGNALED(status));
  // A nameless file goes away with its last descriptor, which the kill closes, so not even a
  // partial file under another name may remain.
  EXPECT_TRUE(listing(folder.path()).empty());
}

TEST(SaveUniqueFile, TheFileHasNoExecuteBitsAndFollowsTheUmask) {
  for (const SaveWay& way : kWays) {
    SCOPED_TRACE(way.name);
    TempDir folder;
    // The umask belongs to the whole process. The old one is put back before the first ASSERT,
    // which could otherwise return early and leave 077 to later tests.
    const mode_t umask_was = ::umask(022);
    auto saved = save_unique_file(folder.path(), "run.sh", "#!/bin/sh\n", way.calls);
    ::umask(077);
    // The same name again, so this file gets a number; both are looked up by the name returned.
    auto private_save = save_unique_file(folder.path(), "run.sh", "#!/bin/sh\n", way.calls);
    ::umask(umask_was);
    ASSERT_TRUE(saved && private_save);
    struct stat st {};
    ASSERT_EQ(::stat((folder.path() / *saved).c_str(), &st), 0);
    // The mask drops the file type and keeps the permission, set-id and sticky bits. 0644 is 0666
    // without 022, and 0600 below is 0666 without 077.
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    ASSERT_EQ(::stat((folder.path() / *private_save).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
  }
}

TEST(SaveUniqueFile, ALinkInTheWayIsNeverFollowed) {
  for (const SaveWay& way : kWays) {
    SCOPED_TRACE(way.name);
    TempDir folder, elsewhere;
    // Where the free name would be, a link to a file that does not exist yet, and one to a file that does.
    fs::create_symlink(elsewhere.path() / "planted.pdf", folder.path() / "report.pdf");
    std::ofstream(elsewhere.path() / "kept.pdf") << "kept";
    // A check that follows links would take the first name for free, as its target is missing.
    // Both links must count as taken, which leaves number 2.
    fs::create_symlink(elsewhere.path() / "kept.pdf", folder.path() / "report (1).pdf");
    auto saved = save_unique_file(folder.path(), "report.pdf", "new", way.calls);
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(*saved, "report (2).pdf");
    // This file would exist if the save had created its file through the dangling link.
    EXPECT_FALSE(fs::exists(elsewhere.path() / "planted.pdf"));
    EXPECT_EQ(read_file(elsewhere.path() / "kept.pdf"), "kept");
    EXPECT_EQ(read_file(folder.path() / "report (2).pdf"), "new");
  }
}

TEST(SaveUniqueFile, TheFolderIsMadeWhenMissingAndMustBeARealFolder) {
  TempDir root;
  fs::create_directories(root.path() / "real");
  fs::create_directory_symlink(root.path() / "real", root.path() / "link");
  std::ofstream(root.path() / "file") << "a file";
  // Each row gives a folder and whether a save into it may succeed; the first needs two levels
  // created.
  const struct {
    const char* name;
    fs::path folder;
    bool saved;
  } cases[] = {
      {"missing with its parents", root.path() / "Downloads" / "Korvel Zari", true},
      {"a link to a folder", root.path() / "link", false},
      {"a file", root.path() / "file", false},
      {"below a file", root.path() / "file" / "inside", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto saved = save_unique_file(c.folder, "a.txt", "bytes");
    EXPECT_EQ(static_cast<bool>(saved), c.saved) << (saved ? *saved : saved.error());
    if (c.saved) {
      EXPECT_EQ(read_file(c.folder / "a.txt"), "bytes");
    }
  }
  // The refused save through the link must not have reached the folder behind it.
  EXPECT_TRUE(listing(root.path() / "real").empty());
  EXPECT_EQ(read_file(root.path() / "file"), "a file");
}

TEST(SaveUniqueFile, WhenEveryNumberIsTakenNothingIsSaved) {
  for (const SaveWay& way : kWays) {
    SCOPED_TRACE(way.name);
    TempDir folder;
    std::ofstream(folder.path() / "a.txt") << "0";
    // The plain name and 1 to 998 make 999 files, so 999 is the one number left.
    for (int n = 1; n <= 998; ++n)
      std::ofstream(folder.path() / ("a (" + std::to_string(n) + ").txt")) << n;
    auto last = save_unique_file(folder.path(), "a.txt", "last", way.calls);
    ASSERT_TRUE(last) << last.error();
    EXPECT_EQ(*last, "a (999).txt");
    auto none = save_unique_file(folder.path(), "a.txt", "none", way.calls);
    EXPECT_FALSE(none) << *none;
    // The 999 files and the last save make 1000; the refused save added neither a number 1000 nor
    // a leftover.
    EXPECT_EQ(listing(folder.path()).size(), 1000u);
  }
}

}  // namespace
}  // namespace korvel::testing
