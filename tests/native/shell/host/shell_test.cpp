// The shell over an engine of the test's own: what it checks before any engine starts, and how the engine's
// end becomes the exit status.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "shell/host/private_folder.hpp"
#include "shell/host/shell.hpp"
#include "support/temp_dir.hpp"

namespace korvel::shell {
namespace {

using testing::TempDir;

// Keeps the permission bits together with setuid, setgid and sticky, and drops the file type, so
// the result compares directly with 0700. A failed stat gives -1, which equals no mode, so a
// missing folder fails the check.
int mode_of(const std::filesystem::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// Ends at once with the result it was given and opens no window.
class FakeEngine final : public WebEngine {
 public:
  explicit FakeEngine(Expected<EngineEnd, std::string> end, int& runs) : end_(std::move(end)), runs_(runs) {}
  Expected<EngineEnd, std::string> run(EngineRun) override {
    ++runs_;
    // Returns a copy, so a further run would end the same way.
    return end_;
  }

 private:
  Expected<EngineEnd, std::string> end_;
  // Refers to the test's own counter, because the shell takes ownership of the engine; the counter
  // must outlive it.
  int& runs_;
};

// Gives a configuration that passes the shell's checks, for a test to use whole or to spoil in one
// field. Its callbacks do the least they can: each asset is a miss, the policy is empty and each
// command is allowed.
ShellConfig complete_config(const std::filesystem::path& data_dir) {
  ShellConfig config;
  config.product_name = "Korvel Zari";
  config.data_dir = data_dir;
  config.window = {640, 480, "#132B46", "korvel-zari"};
  config.assets = [](std::string_view) -> Expected<ServedFile, AssetMiss> { return fail(AssetMiss{}); };
  config.html_policy = [] { return std::string(); };
  config.acl = [](std::string_view, bool, std::string_view) -> Expected<void, std::string> { return {}; };
  return config;
}

TEST(Shell, AnIncompleteConfigurationFailsToStart) {
  int runs = 0;
  Shell shell(std::make_unique<FakeEngine>(EngineEnd::closed, runs));
  EXPECT_EQ(shell.run(ShellConfig{}, nullptr, nullptr), kExitStartFailed);
  ShellConfig bad_colour = complete_config("/nonexistent");
  // Five hex digits after the # instead of six.
  bad_colour.window.background = "#132B4";
  EXPECT_EQ(shell.run(std::move(bad_colour), nullptr, nullptr), kExitStartFailed);
  // Both refused starts would have counted here, so 0 covers the two together.
  EXPECT_EQ(runs, 0) << "the engine was started without a whole configuration";
}

TEST(Shell, TheEnginesEndIsTheExitStatus) {
  const struct {
    const char* name;
    // Holds either an end or an error text. The text is expected on stderr behind "Could not
    // start" and the product name.
    Expected<EngineEnd, std::string> end;
    int status;
    const char* stderr_text;  // nullptr: nothing in particular
  } cases[] = {
      {"closed", EngineEnd::closed, kExitClosed, nullptr},
      {"already running", EngineEnd::already_running, kExitAlreadyRunning, "Korvel Zari is already running"},
      {"crashed", EngineEnd::crashed, kExitEngineFailed, nullptr},
      {"failed", fail(std::string("the page crashed 3 times within 60 s")), kExitStartFailed,
       "Could not start Korvel Zari: the page crashed 3 times within 60 s\n"},
  };
  for (const auto& c : cases) {
    // A new folder for each case, so the mode check below cannot be met by a folder from the case
    // before.
    TempDir dir;
    int runs = 0;
    Shell shell(std::make_unique<FakeEngine>(c.end, runs));
    ::testing::internal::CaptureStderr();
    const int status = shell.run(complete_config(dir.path() / "data"), nullptr, nullptr);
    const std::string text = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(runs, 1) << c.name;
    EXPECT_EQ(status, c.status) << c.name;
    if (c.stderr_text) {
      EXPECT_NE(text.find(c.stderr_text), std::string::npos) << c.name << ": " << text;
    }
    EXPECT_FALSE(shell.main_exists()) << c.name;
    // The engine finds the data folder made, and owner only.
    EXPECT_EQ(mode_of(dir.path() / "data"), 0700) << c.name;
  }
}

// Mode 0700 from the start whatever the umask, an older wider folder narrowed, a folder that cannot be had
// stops the start.
TEST(PrivateFolder, IsOwnerOnlyFromTheStart) {
  TempDir dir;
  // Under umask 0 nothing is masked off, so 0700 has to come from make_private_folder itself. The
  // umask belongs to the whole process and is put back before the first ASSERT, which could
  // otherwise return early and leave it at 0 for later tests.
  const mode_t saved = ::umask(0);
  const auto fresh = dir.path() / "a" / "b" / "c";
  auto made = make_private_folder(fresh);
  const auto wide = dir.path() / "wide";
  std::filesystem::create_directory(wide);  // under umask 0: 0777
  auto narrowed = make_private_folder(wide);
  ::umask(saved);

  ASSERT_TRUE(made) << made.error();
  // Parents made on the way are private too, not just the last folder.
  for (const auto& folder : {dir.path() / "a", dir.path() / "a" / "b", fresh})
    EXPECT_EQ(mode_of(folder), 0700) << folder;
  ASSERT_TRUE(narrowed) << narrowed.error();
  EXPECT_EQ(mode_of(wide), 0700);

  // The unnamed stream closes at the end of this statement, so the file exists before the next
  // call.
  std::ofstream(dir.path() / "file") << "x";
  auto on_file = make_private_folder(dir.path() / "file");
  ASSERT_FALSE(on_file);
  EXPECT_EQ(on_file.error(), (dir.path() / "file").string() + " is not a folder");
  auto below_file = make_private_folder(dir.path() / "file" / "inner");
  ASSERT_FALSE(below_file);
  EXPECT_EQ(below_file.error(),
            "cannot create " + (dir.path() / "file" / "inner").string() + ": Not a directory");
  // An empty path is an error, not the current folder.
  EXPECT_FALSE(make_private_folder({}));
}

}  // namespace
}  // namespace korvel::shell
