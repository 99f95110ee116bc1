// What start-up builds before the shell runs: the context, the frameless main window, the thread with the
// large stack, and the command table.

#include <gtest/gtest.h>
#include <pthread.h>

#include <set>
#include <vector>

#include "app/app_context.hpp"
#include "app/command_table.hpp"
#include "app/stack_thread.hpp"
#include "core/dispatch/dispatcher.hpp"
#include "shell/acl/app_commands.hpp"
#include "shell/acl/check_call.hpp"
#include "shell/assets/resolve.hpp"

namespace korvel::app {
namespace {

constexpr unsigned char kNoBytes[] = {0};

TEST(AppContext, BuildsFromThePackedPage) {
  auto context = build_app_context(shell::embedded_assets());
  ASSERT_TRUE(context) << context.error();
  EXPECT_EQ(context->config.windows.size(), 1u);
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
  config.windows = {other, kMainWindow, kMainWindow};
  remove_main_decorations(config);
  EXPECT_TRUE(config.windows[0].decorations);
  EXPECT_FALSE(config.windows[1].decorations);
  EXPECT_TRUE(config.windows[2].decorations);
}

TEST(StackThread, RunsTheJobOnAThreadWithTheGivenStack) {
  std::size_t stack = 0;
  bool other_thread = false;
  const pthread_t caller = pthread_self();
  auto ran = run_with_stack(kContextStackBytes, [&] {
    pthread_attr_t attr;
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
    other_thread = !pthread_equal(caller, pthread_self());
  });
  ASSERT_TRUE(ran) << ran.error();
  EXPECT_TRUE(other_thread);
  EXPECT_GE(stack, std::size_t{8388608});
  EXPECT_LT(stack, std::size_t{8388608} + 1024 * 1024)
      << "the main thread's limit leaked into the new thread";
}

TEST(StackThread, AStackThatCannotBeHadIsAFailureAndTheJobDoesNotRun) {
  bool ran = false;
  auto started = run_with_stack(1, [&] { ran = true; });
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error().rfind("pthread_attr_setstacksize: ", 0), 0u) << started.error();
  EXPECT_FALSE(ran);
}

TEST(CommandTable, EveryCommandIsGrantedAndKnownToHaveAHandler) {
  Features features;
  const std::vector<CommandEntry> table = command_table(features);
  std::set<std::string_view> names;
  for (const CommandEntry& entry : table) {
    EXPECT_TRUE(names.insert(entry.name).second) << entry.name << " twice";
    EXPECT_GE(entry.name.size(), kShortestCommandName) << entry.name;
    EXPECT_LE(entry.name.size(), kLongestCommandName) << entry.name;
    EXPECT_EQ(find_command(table, entry.name), &entry);
    EXPECT_TRUE(shell::check_call("main", true, entry.name)) << entry.name << " is not granted to the page";
    bool has_handler = false;
    for (const auto& c : shell::app_commands())
      has_handler |= c.name == entry.name && c.has_handler;
    EXPECT_TRUE(has_handler) << entry.name << " is a command the permission tables say has no handler";
  }
}

}  // namespace
}  // namespace korvel::app
