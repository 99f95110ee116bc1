// What start-up builds before the shell runs: the context, the frameless main window, the thread with the
// large stack, and the command table.

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/app_context.hpp"
#include "app/command_table.hpp"
#include "app/icon/app_icon.hpp"
#include "app/launch_plan.hpp"
#include "app/stack_thread.hpp"
#include "core/dispatch/dispatcher.hpp"
#include "shell/acl/app_commands.hpp"
#include "shell/acl/check_call.hpp"
#include "shell/assets/resolve.hpp"
#include "shell/window/x11_frame.hpp"

namespace korvel::app {
namespace {

// Stands for an empty file: C++ has no zero-length array, so it holds one byte, and the asset
// gives its length as 0.
constexpr unsigned char kNoBytes[] = {0};

TEST(AppContext, BuildsFromThePackedPage) {
  auto context = build_app_context(shell::embedded_assets());
  ASSERT_TRUE(context) << context.error();
  EXPECT_EQ(context->config.windows.size(), 1u);
  // The same address, so the context refers to the packed files and does not copy them.
  EXPECT_EQ(context->assets.data(), shell::embedded_assets().data());
}

TEST(AppContext, APageWithoutItsStartFileIsABrokenBuild) {
  const shell::EmbeddedAsset only_script[] = {{"/assets/index.js", "text/javascript", kNoBytes, 0}};
  auto context = build_app_context(only_script);
  ASSERT_FALSE(context);
  EXPECT_EQ(context.error(),
            "the page: the start file /index.html of window \"main\" is not among the 1 embedded files");
  EXPECT_FALSE(build_app_context({}));
}

TEST(AppContext, OnlyTheFirstMainWindowLosesItsFrame) {
  AppConfig config;
  WindowConfig other = kMainWindow;
  other.label = "other";
  // One window with another label, then two labelled main. Only index 1 may change, which rules
  // out both going by position and going on after the first match.
  config.windows = {other, kMainWindow, kMainWindow};
  remove_main_decorations(config);
  EXPECT_TRUE(config.windows[0].decorations);
  EXPECT_FALSE(config.windows[1].decorations);
  EXPECT_TRUE(config.windows[2].decorations);
}

// The window that start-up configures is the one the shell creates: the tests of the configuration's values
// are tests of what runs.
TEST(LaunchPlan, TheShellRunsWithTheConfiguredWindow) {
  auto context = build_app_context(shell::embedded_assets());
  ASSERT_TRUE(context) << context.error();
  remove_main_decorations(context->config);
  const WindowConfig* main = main_window(context->config);
  ASSERT_NE(main, nullptr);
  // Differs from the main window in size, colour, frame, placing and web view switches, so a plan
  // that used the built-in window instead of its argument would fail.
  WindowConfig changed = *main;
  changed.inner_size = {1000, 700};
  changed.min_inner_size = {800, 650};
  changed.background = {0x01, 0x02, 0xAB, 0xFF};
  changed.decorations = true;
  changed.centred = false;
  changed.web_view.zoom_hotkeys = true;
  changed.web_view.extensions = true;
  changed.web_view.autofill = true;

  const struct {
    const char* name;
    // A reference: main points into context and changed is a local, and both outlive the loop.
    const WindowConfig& window;
    shell::WindowSettings shell_window;
    shell::WebViewSettings web_view;
    shell::NativeWindowSettings frame;
  } cases[] = {
      {"the application's own",
       *main,
       {1152, 748, "#132B46", "korvel-zari"},
       {false, false, false},
       {"korvel-zari", 760, 620, true, true, 0x132B46}},
      {"a changed configuration",
       changed,
       {1000, 700, "#0102AB", "korvel-zari"},
       {true, true, true},
       {"korvel-zari", 800, 650, false, false, 0x0102AB}},
  };
  // Gives the plan HOME and nothing else through this function, whatever is set on the machine
  // that runs the test.
  const Environment env = [](std::string_view name) -> std::optional<std::string> {
    if (name == "HOME") return std::string("/home/zari");
    return std::nullopt;
  };
  const char* display = std::getenv("DISPLAY");
  // A copy, since setenv may invalidate the pointer that getenv returned.
  const std::optional<std::string> saved_display =
      display ? std::optional<std::string>(display) : std::nullopt;
  ::setenv("DISPLAY", ":99", 1);  // the frame is made only for a display; it does not connect yet
  for (const auto& c : cases) {
    auto plan = plan_launch(env, c.window);
    ASSERT_TRUE(plan) << c.name << ": " << plan.error();
    const shell::ShellConfig& shell = plan->shell;
    EXPECT_EQ(shell.window.width, c.shell_window.width) << c.name;
    EXPECT_EQ(shell.window.height, c.shell_window.height) << c.name;
    // The colour reaches the shell's window as text with two digits per channel and the frame as a
    // number: 01, 02, AB becomes #0102AB and 0x0102AB. Alpha is left out of both.
    EXPECT_EQ(shell.window.background, c.shell_window.background) << c.name;
    EXPECT_EQ(shell.window.app_id, c.shell_window.app_id) << c.name;
    EXPECT_EQ(shell.web_view.zoom, c.web_view.zoom) << c.name;
    EXPECT_EQ(shell.web_view.extensions, c.web_view.extensions) << c.name;
    EXPECT_EQ(shell.web_view.autofill, c.web_view.autofill) << c.name;
    // Null both when there is no frame and when it is of another type; the assertion covers the
    // two before settings() is read.
    const auto* frame = dynamic_cast<const shell::X11Frame*>(shell.native_window.get());
    ASSERT_NE(frame, nullptr) << c.name;
    EXPECT_EQ(frame->settings().app_id, c.frame.app_id) << c.name;
    EXPECT_EQ(frame->settings().min_width, c.frame.min_width) << c.name;
    EXPECT_EQ(frame->settings().min_height, c.frame.min_height) << c.name;
    // frameless is the reverse of decorations: the application's window had them removed above,
    // the changed one has them on.
    EXPECT_EQ(frame->settings().frameless, c.frame.frameless) << c.name;
    EXPECT_EQ(frame->settings().centred, c.frame.centred) << c.name;
    EXPECT_EQ(frame->settings().background, c.frame.background) << c.name;
    // The window shows the application's own icon, in every size it is made in.
    const auto icon = app_icon();
    // Asserted because the loop below indexes both lists with one counter.
    ASSERT_EQ(frame->settings().icon.size(), icon.size()) << c.name;
    for (std::size_t i = 0; i < icon.size(); ++i) {
      EXPECT_EQ(frame->settings().icon[i].width, icon[i].size) << c.name;
      EXPECT_EQ(frame->settings().icon[i].height, icon[i].size) << c.name;
      // Compares addresses: the frame refers to the icon's own pixels and not to a copy.
      EXPECT_EQ(frame->settings().icon[i].rgba.data(), icon[i].rgba.data()) << c.name;
    }
  }
  if (saved_display)
    ::setenv("DISPLAY", saved_display->c_str(), 1);
  else
    ::unsetenv("DISPLAY");
}

#ifdef KORVEL_TEST_HOOKS
// Against a test chat server the page reaches nothing outside the host; a test media server beside it is the
// one host and port it may connect to, in the route check, the resolver and the content policy alike.
TEST(LaunchPlan, OnlyATestMediaServerIsLetThrough) {
  auto context = build_app_context(shell::embedded_assets());
  ASSERT_TRUE(context) << context.error();
  const WindowConfig* main = main_window(context->config);
  ASSERT_NE(main, nullptr);
  const struct {
    const char* name;
    std::optional<std::string> media_url;
    std::string remote_host;
  } cases[] = {
      {"a test chat server alone", std::nullopt, ""},
      {"and a media server", "wss://127.0.0.1:40123/rtc", "127.0.0.1:40123"},
  };
  for (const auto& c : cases) {
    const Environment env = [&c](std::string_view name) -> std::optional<std::string> {
      if (name == "HOME") return std::string("/home/zari");
      if (name == "KORVEL_TEST_HEADLESS") return std::string("1");
      if (name == "KORVEL_TEST_CHAT_URL") return std::string("https://127.0.0.1:40000/v1");
      if (name == "KORVEL_TEST_CA_FILE") return std::string("/certs/ca.pem");
      if (name == "KORVEL_TEST_MEDIA_URL") return c.media_url;
      return std::nullopt;
    };
    auto plan = plan_launch(env, *main);
    ASSERT_TRUE(plan) << c.name << ": " << plan.error();
    EXPECT_EQ(plan->shell.remote_host, c.remote_host) << c.name;
    EXPECT_EQ(plan->shell.test.trusted_ca_file, "/certs/ca.pem") << c.name;
    const std::string policy = plan->shell.html_policy();
    // The leading space and the closing semicolon tie the match to whole sources at the end of a
    // directive, so a longer host or port would not match.
    const bool admitted = policy.find(" https://127.0.0.1:40123 wss://127.0.0.1:40123;") != std::string::npos;
    EXPECT_EQ(admitted, c.media_url.has_value()) << c.name << ": " << policy;
    EXPECT_EQ(policy.find("127.0.0.1:40000"), std::string::npos) << c.name << ": the chat server never";
    EXPECT_NE(policy.find("'nonce-"), std::string::npos) << c.name;
  }
}
#endif

TEST(StackThread, RunsTheJobOnAThreadWithTheGivenStack) {
  std::size_t stack = 0;
  bool other_thread = false;
  const pthread_t caller = pthread_self();
  // The job writes the locals above through references and they are read right after the call,
  // which relies on run_with_stack returning only when the job is done.
  auto ran = run_with_stack(kContextStackBytes, [&] {
    pthread_attr_t attr;
    // Asks for the running thread's real attributes, not those requested; the result may own
    // memory, hence the destroy.
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
    other_thread = !pthread_equal(caller, pthread_self());
  });
  ASSERT_TRUE(ran) << ran.error();
  EXPECT_TRUE(other_thread);
  // 8388608 bytes are 8 MiB. The upper bound leaves less than 1 MiB for rounding, and a stack
  // sized by a larger process limit would go over it.
  EXPECT_GE(stack, std::size_t{8388608});
  EXPECT_LT(stack, std::size_t{8388608} + 1024 * 1024)
      << "the main thread's limit leaked into the new thread";
}

TEST(StackThread, AStackThatCannotBeHadIsAFailureAndTheJobDoesNotRun) {
  bool ran = false;
  // One byte is below the smallest stack pthreads accepts, so setting the size fails before a
  // thread is made.
  auto started = run_with_stack(1, [&] { ran = true; });
  ASSERT_FALSE(started);
  // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
  // system's own wording open.
  EXPECT_EQ(started.error().rfind("pthread_attr_setstacksize: ", 0), 0u) << started.error();
  EXPECT_FALSE(ran);
}

TEST(CommandTable, EveryCommandIsGrantedAndKnownToHaveAHandler) {
  Features features;
  const std::vector<CommandEntry> table = command_table(features);
  std::set<std::string_view> names;
  for (const CommandEntry& entry : table) {
    // insert reports false for a name that is already in the set, which is how a duplicate shows.
    EXPECT_TRUE(names.insert(entry.name).second) << entry.name << " twice";
    EXPECT_GE(entry.name.size(), kShortestCommandName) << entry.name;
    EXPECT_LE(entry.name.size(), kLongestCommandName) << entry.name;
    // Compared by address: the lookup must return the very entry of this table, not an equal one
    // from elsewhere.
    EXPECT_EQ(find_command(table, entry.name), &entry);
    EXPECT_TRUE(shell::check_call("main", true, entry.name)) << entry.name << " is not granted to the page";
    bool has_handler = false;
    // Goes through the whole permission list; an entry with the right name but no handler does not
    // count.
    for (const auto& c : shell::app_commands())
      has_handler |= c.name == entry.name && c.has_handler;
    EXPECT_TRUE(has_handler) << entry.name << " is a command the permission tables say has no handler";
  }
}

}  // namespace
}  // namespace korvel::app
