/*
 * Covers what happens around starting the browser: its command line, its profile folder and lock,
 * the shell's early exits, and the child process with its pipes. The argument tests only build
 * strings and start nothing. The profile and shell tests work in temporary folders, and the
 * process tests run /bin/sh in place of a browser, so that the script can report what it was given
 * or refuse to end.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/browser/browser_args.hpp"
#include "shell/browser/browser_profile.hpp"
#include "shell/browser/chromium_process.hpp"
#include "shell/browser/shell.hpp"
#include "support/temp_dir.hpp"

namespace korvel::shell {
namespace {

using testing::TempDir;

// Compares whole arguments, so a flag with a value has to be given with that value.
bool has(const std::vector<std::string>& args, std::string_view arg) {
  return std::find(args.begin(), args.end(), arg) != args.end();
}

// The common starting point for the argument tests. The fields for root, shared memory, X11 and
// the remote host keep their defaults, and a test sets just those it is about.
BrowserLaunch plain_launch() {
  BrowserLaunch launch;
  launch.profile_dir = "/data/webview";
  launch.product_name = "Korvel Zari";
  launch.width = 1152;
  launch.height = 748;
  launch.background = "#132B46";
  launch.wm_class = "korvel-zari";
  return launch;
}

TEST(BrowserArguments, CarryTheMeasuredFlags) {
  const auto args = browser_arguments(plain_launch());
  for (const char* flag :
       {"--remote-debugging-pipe", "--user-data-dir=/data/webview", "--no-first-run",
        "--no-default-browser-check", "--disable-background-networking", "--disable-component-update",
        "--disable-sync", "--disable-features=NetworkTimeServiceQuerying",
        "--host-resolver-rules=MAP * ~NOTFOUND", "--test-type", "--window-size=1152,748",
        "--class=korvel-zari", "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
        "--disable-backgrounding-occluded-windows"}) {
    EXPECT_TRUE(has(args, flag)) << flag;
  }
  // Never the real page first (its first request would come before interception), never a DevTools port.
  EXPECT_TRUE(has(args, "--app=" + start_page_url("Korvel Zari", "#132B46")));
  // has() would miss a forbidden flag that carries some value, so these two checks search by
  // prefix and by substring instead.
  for (const auto& a : args) {
    EXPECT_FALSE(a.starts_with("--remote-debugging-port")) << a;
    EXPECT_FALSE(a.find("korvel.localhost") != std::string::npos) << a;
  }
  // These three flags depend on the machine or on test hooks, and plain_launch asks for none of
  // them.
  EXPECT_FALSE(has(args, "--no-sandbox"));
  EXPECT_FALSE(has(args, "--headless"));
  EXPECT_FALSE(has(args, "--ozone-platform=x11"));
}

TEST(BrowserArguments, DependOnTheMachine) {
  BrowserLaunch launch = plain_launch();
  launch.as_root = true;
  launch.small_shm = true;
  launch.x11_display = true;
  launch.remote_host = "chat.example:8443";
  const auto args = browser_arguments(launch);
  EXPECT_TRUE(has(args, "--no-sandbox"));
  EXPECT_TRUE(has(args, "--disable-dev-shm-usage"));
  EXPECT_TRUE(has(args, "--ozone-platform=x11"));
  // The port is dropped from "chat.example:8443", because a resolver rule is about host names.
  // Only this host is let out of the rule that makes the other names fail to resolve.
  EXPECT_TRUE(has(args, "--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE chat.example"));
}

#ifdef KORVEL_TEST_HOOKS
TEST(BrowserArguments, TestHooksAddTheirFlagsOnly) {
  BrowserLaunch launch = plain_launch();
  // Set on purpose together with headless, to show that headless wins and the X11 flag is left
  // out.
  launch.x11_display = true;
  launch.test.headless = true;
  launch.test.fake_media = true;
  launch.test.debugging_port = true;
  const auto args = browser_arguments(launch);
  EXPECT_TRUE(has(args, "--headless"));
  EXPECT_TRUE(has(args, "--use-fake-device-for-media-stream"));
  EXPECT_TRUE(has(args, "--use-fake-ui-for-media-stream"));
  // Port 0 lets the browser choose a free port.
  EXPECT_TRUE(has(args, "--remote-debugging-port=0"));
  EXPECT_FALSE(has(args, "--ozone-platform=x11"));  // a headless browser has its own platform
}
#endif

TEST(StartPage, IsATitleOnlyDataUrl) {
  // A bare "#" would start the URL's fragment and cut off the rest of the page, so the colour is
  // written with "%23". The space in the title becomes "%20" for the same kind of reason.
  EXPECT_EQ(start_page_url("Korvel Zari", "#132B46"),
            "data:text/html,<title>Korvel%20Zari</title><style>html{background:%23132B46}</style>");
  // The title is escaped for HTML and for the URL: "<" becomes "&lt;" and "&" becomes "&amp;",
  // while the quote becomes "%22". An empty background leaves out the style element altogether.
  EXPECT_EQ(start_page_url("A<b>&\"", ""), "data:text/html,<title>A&lt;b&gt;&amp;%22</title>");
}

TEST(BrowserProfile, PreferencesAreWrittenOnceAndNeverOverwritten) {
  TempDir dir;
  const auto profile = dir.path() / "webview";
  ASSERT_TRUE(prepare_profile(profile));
  const auto prefs = profile / "Default" / "Preferences";
  std::stringstream first;
  first << std::ifstream(prefs).rdbuf();
  EXPECT_EQ(first.str(), R"({"net":{"network_prediction_options":2}})");

  // Stands for a browser that has saved its own settings. The next prepare_profile must succeed
  // and still leave this text alone.
  std::ofstream(prefs) << "{\"browser\":\"its own\"}";
  ASSERT_TRUE(prepare_profile(profile));
  std::stringstream second;
  second << std::ifstream(prefs).rdbuf();
  EXPECT_EQ(second.str(), "{\"browser\":\"its own\"}");
}

TEST(BrowserProfile, TheLockIsExclusiveUntilReleased) {
  TempDir dir;
  const auto profile = dir.path() / "webview";
  {
    auto first = ProfileLock::acquire(profile);
    ASSERT_TRUE(first);
    // The second attempt comes from the same process, so the lock must also hold within one
    // process. A POSIX record lock would not do, as it lets its own process lock again.
    auto second = ProfileLock::acquire(profile);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().kind, ProfileLock::Failure::held);
  }
  // Leaving the block destroyed the first lock, and that alone must free the profile.
  EXPECT_TRUE(ProfileLock::acquire(profile));
}

TEST(BrowserProfile, AnExplicitBrowserMustBeExecutable) {
  TempDir dir;
  EXPECT_FALSE(find_browser(dir.path() / "missing"));
  // A folder usually has its execute bit set, so checking that permission alone would accept it.
  EXPECT_FALSE(find_browser(dir.path()));
  auto sh = find_browser("/bin/sh");
  ASSERT_TRUE(sh);
  EXPECT_EQ(*sh, "/bin/sh");
}

TEST(Shell, ASecondStartOnAHeldProfileLeavesWithoutSpawning) {
  TempDir dir;
  // Takes the lock on "webview" inside the data folder, the profile the shell will try to use. The
  // variable must live until run() returns, or the shell would find the profile free.
  auto held = ProfileLock::acquire(dir.path() / "webview");
  ASSERT_TRUE(held);
  ShellConfig config;
  config.product_name = "Korvel Zari";
  config.data_dir = dir.path();
  config.browser = dir.path() / "no-such-browser";  // were it spawned, the start would fail with 101
  config.window = {640, 480, "#132B46", "korvel-zari"};
  // The three callbacks are stubs that only make the configuration complete; without them the
  // start could fail before it reaches the lock.
  config.assets = [](std::string_view) -> Expected<ServedFile, AssetMiss> { return fail(AssetMiss{}); };
  config.html_policy = [] { return std::string(); };
  config.acl = [](std::string_view, bool, std::string_view) -> Expected<void, std::string> { return {}; };
  Shell shell;
  EXPECT_EQ(shell.run(std::move(config), nullptr, nullptr), kExitAlreadyRunning);
  EXPECT_FALSE(shell.main_exists());
}

TEST(Shell, AnIncompleteConfigurationFailsToStart) {
  Shell shell;
  // Together with the test above this keeps two endings apart: an empty configuration is a failed
  // start, not a browser that is already running.
  EXPECT_EQ(shell.run(ShellConfig{}, nullptr, nullptr), kExitStartFailed);
}

// The child sees our pipe on fds 3 and 4, and nothing else of ours.
TEST(ChromiumProcess, ThePipeIsOnFdsThreeAndFourAndNothingElseLeaks) {
  TempDir dir;
  const auto fds = dir.path() / "fds";
  const int stray = ::open("/dev/null", O_RDONLY);  // an fd of the host without close-on-exec
  ASSERT_GE(stray, 0);
  // The shell reads a line from fd 3, answers on fd 4 with a closing NUL, and then becomes ls
  // through exec. The list therefore shows the fds of the spawned process itself, with fd 1 sent
  // to the file.
  const std::string script =
      "read line <&3; printf '%s\\0' \"got:$line\" >&4; exec ls -l /proc/self/fd > " + fds.string();
  auto process = ChromiumProcess::spawn("/bin/sh", {"-c", script}, std::nullopt);
  ASSERT_TRUE(process) << process.error();
  // From here on the test owns both ends of the pipe and has to close them itself.
  const int to_child = process->release_write_fd();
  const int from_child = process->release_read_fd();
  // The newline is needed, since the shell's read waits for a full line.
  ASSERT_EQ(::write(to_child, "hello\n", 6), 6);
  ::close(to_child);
  std::string answer;
  char buf[64];
  // The read gives 0 only when the last copy of the child's write end is closed. As ls inherits fd
  // 4, the loop runs until the child is done with it.
  for (ssize_t n; (n = ::read(from_child, buf, sizeof buf)) > 0;)
    answer.append(buf, static_cast<std::size_t>(n));
  ::close(from_child);
  // The explicit length keeps the NUL in the comparison: nine characters and the NUL make ten.
  EXPECT_EQ(answer, std::string("got:hello\0", 10));
  EXPECT_TRUE(process->wait(std::chrono::seconds(5)).clean());
  ::close(stray);

  // "ls -l" lines end in "<fd> -> <target>"; the one on /proc/<pid>/fd is the folder ls itself reads.
  std::ifstream listing(fds);
  std::vector<std::string> open_fds;
  // In a line ending in " 3 -> pipe:[77]" the number is cut out between the last space before the
  // arrow and the arrow, which gives "3". The "total" line has no arrow and is skipped.
  for (std::string line; std::getline(listing, line);) {
    const auto arrow = line.find(" -> ");
    if (arrow == std::string::npos) continue;
    const std::string target = line.substr(arrow + 4);
    if (target.starts_with("/proc/") && target.ends_with("/fd")) continue;
    const auto space = line.rfind(' ', arrow - 1);
    open_fds.push_back(line.substr(space + 1, arrow - space - 1));
  }
  // ls sorts by name, and for single digits that is also the order of the numbers.
  EXPECT_EQ(open_fds, (std::vector<std::string>{"0", "1", "2", "3", "4"}));
}

TEST(ChromiumProcess, WaitEndsABrowserThatWillNotLeave) {
  // An ignored signal stays ignored in started programs, so sleep does not react to SIGTERM
  // either. Left alone, the script would run for 30 seconds and end normally. The checks below ask
  // for an end by signal in under 10 seconds, so wait() has to use force once its 100 ms are over.
  auto process = ChromiumProcess::spawn("/bin/sh", {"-c", "trap '' TERM; sleep 30"}, std::nullopt);
  ASSERT_TRUE(process);
  const auto start = std::chrono::steady_clock::now();
  const BrowserExit exit = process->wait(std::chrono::milliseconds(100));
  EXPECT_TRUE(exit.signalled);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

}  // namespace
}  // namespace korvel::shell
