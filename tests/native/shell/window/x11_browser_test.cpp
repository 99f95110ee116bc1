// The window layer against the real browser: that it finds the window the browser maps for an app window
// started with --class (and not the browser's hidden leader window), and that what it sets stays set.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "shell/window/x11_window.hpp"
#include "x11_test_client.hpp"

extern char** environ;

namespace korvel::shell {
namespace {

constexpr const char* kBrowser = "/usr/lib/chromium/chromium";
constexpr const char* kClass = "korvel-zari";

// Owns one browser process: the constructor starts it, and the destructor ends it and waits. After
// a failed start pid() is -1.
class Browser {
 public:
  // The profile folder serves as user data folder and as HOME, so the run keeps off the user's own
  // profile and cannot hand its window to a browser already running there.
  Browser(const std::string& display, const std::filesystem::path& profile) {
    std::vector<std::string> args{kBrowser,
                                  "--user-data-dir=" + profile.string(),
                                  "--no-first-run",
                                  "--no-default-browser-check",
                                  "--disable-background-networking",
                                  "--disable-component-update",
                                  "--disable-sync",
                                  "--disable-features=NetworkTimeServiceQuerying",
                                  "--host-resolver-rules=MAP * ~NOTFOUND",
                                  "--disable-gpu",
                                  "--test-type",
                                  std::string("--class=") + kClass,
                                  "--window-size=800,600",
                                  "--app=data:text/html,<title>Korvel Zari</title>"};
    // Chromium refuses to start as root with its sandbox on.
    if (geteuid() == 0) args.push_back("--no-sandbox");
    // The pointers lead into the strings of args, which must not change from here until the spawn.
    // The same holds for env and env_text.
    std::vector<char*> argv;
    for (auto& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    // The environment is built anew instead of inherited, so the browser sees the test's display
    // and little else.
    std::vector<std::string> env_text{"DISPLAY=" + display, "HOME=" + profile.string()};
    if (const char* path = std::getenv("PATH")) env_text.push_back(std::string("PATH=") + path);
    std::vector<char*> env;
    for (auto& e : env_text)
      env.push_back(e.data());
    env.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);  // its helpers end with it
    // Group 0 makes the child the leader of a new group whose id is its own pid; the destructor
    // relies on that when it signals -pid_.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // posix_spawn returns the error and may leave the pid undefined, so a failure is marked with
    // -1.
    if (posix_spawn(&pid_, kBrowser, &actions, &attributes, argv.data(), env.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  ~Browser() {
    // With -1 the calls below would signal process 1 and wait for whichever child ends first.
    if (pid_ <= 0) return;
    kill(-pid_, SIGTERM);
    int status = 0;
    // Reaps the browser, so it does not stay behind as a zombie and its pid is not reused before
    // this point.
    waitpid(pid_, &status, 0);
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

class RealBrowserTest : public testing::X11Test {
 protected:
  void SetUp() override {
    if (access(kBrowser, X_OK) != 0) GTEST_SKIP() << kBrowser << " is not installed";
    X11Test::SetUp();
    // An array and not a pointer to a literal, because mkdtemp writes the final name over the X
    // characters.
    char dir[] = "/tmp/korvel-window-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    profile_ = dir;
  }
  void TearDown() override {
    X11Test::TearDown();
    std::error_code ignored;
    // TearDown also runs after a skipped SetUp, when no profile folder was made. The error code
    // keeps a failed removal from throwing.
    if (!profile_.empty()) std::filesystem::remove_all(profile_, ignored);
  }
  std::filesystem::path profile_;
};

TEST_F(RealBrowserTest, FindsTheAppWindowAndKeepsWhatIsSet) {
  // A local of the test body, so the browser has ended before TearDown closes the display and
  // removes its profile.
  Browser browser(display_name(), profile_);
  ASSERT_GT(browser.pid(), 0);
  X11Options options;
  options.display = display_name();
  options.find_attempts = 300;  // a cold start of the browser under load takes a few seconds
  auto window = X11Window::find({browser.pid(), kClass}, options);
  ASSERT_TRUE(window) << window.error();
  Window w = (*window)->id();
  // The width asked for with --window-size, which shows that this is the app window.
  EXPECT_EQ(client().attributes(w).width, 800);

  ASSERT_TRUE((*window)->set_frameless());
  ASSERT_TRUE((*window)->set_min_size(760, 620));
  // The four channels are equal, so the expected pixel is 0x7F7F7F7F.
  std::vector<std::uint8_t> pixels(16 * 16 * 4, 0x7F);
  const IconImage icon[] = {{16, 16, pixels}};
  ASSERT_TRUE((*window)->set_icon(icon));
  ASSERT_TRUE((*window)->centre());

  // Read back through the test's own connection, so the checks see what the X server holds.
  auto hints = client().read(w, "_MOTIF_WM_HINTS");
  EXPECT_EQ(hints.type, client().atom("_MOTIF_WM_HINTS"));
  ASSERT_EQ(hints.items.size(), 5u);
  // Tests the one bit that marks the decorations item as valid, because the browser may have set
  // other flags of its own.
  EXPECT_TRUE(hints.items[0] & 2);
  EXPECT_EQ(hints.items[2], 0u);
  XSizeHints size{};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(client().display(), w, &size, &supplied));
  EXPECT_TRUE(size.flags & PMinSize);
  EXPECT_EQ(size.min_width, 760);
  auto icon_property = client().read(w, "_NET_WM_ICON");
  // Width, height and the first pixel must be there before item 2 is read.
  ASSERT_GE(icon_property.items.size(), 3u);
  EXPECT_EQ(icon_property.items[0], 16u);
  EXPECT_EQ(icon_property.items[2], 0x7F7F7F7Fu);
}

}  // namespace
}  // namespace korvel::shell
