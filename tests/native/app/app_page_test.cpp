// The application's own page, packed into the build, served by the shell under the production policy and the
// real permission tables, in headless Chromium. Skipped where no Chromium is installed.

#ifdef KORVEL_TEST_HOOKS

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/app_shell_config.hpp"
#include "shell/chromium/browser_profile.hpp"
#include "shell/chromium/devtools_client.hpp"
#include "shell/chromium/json_fields.hpp"
#include "shell/chromium/test_driver.hpp"
#include "shell/host/shell.hpp"
#include "support/temp_dir.hpp"

namespace korvel::shell::chromium {
namespace {

using namespace std::chrono_literals;

// Filled by drive on the client's executor while shell.run is running, and read by the test once
// run has returned. rendered starts false and injected_script_ran starts true, so a drive that
// stops early fails the test instead of passing on defaults.
struct PageSeen {
  bool rendered = false;
  // Stays null until the probe has answered; null is not equal to true, so a failed evaluation
  // does not count as a blocked eval.
  json eval_blocked;
  std::vector<std::string> security_log;  // what the browser logged about refused content
  std::size_t refusals_while_loading = 0;
  bool injected_script_ran = true;
  std::string target_id;
};

// Runs the expression in the page and gives its value by copy, or null when the call fails or the
// result has no value, as for undefined. allowUnsafeEvalBlockedByCSP must be false: DevTools
// otherwise lifts the policy's ban on eval for the evaluation, and the eval probe in drive would
// succeed under any policy.
asio::awaitable<json> evaluate(DevtoolsClient& client, const std::string& session, std::string expression) {
  json params = {{"expression", expression}, {"returnByValue", true}, {"allowUnsafeEvalBlockedByCSP", false}};
  auto r = co_await client.call("Runtime.evaluate", std::move(params), session);
  if (!r) co_return json();
  const json* result = json_member(*r, "result");
  co_return result && result->contains("value") ? (*result)["value"] : json();
}

asio::awaitable<void> drive(DevtoolsClient& client, std::string session, PageSeen& seen) {
  // Set before Log.enable, which replays the entries gathered so far; a handler set later could
  // miss refusals from the page's first load.
  client.on("Log.entryAdded", session, [&seen](CdpEvent& e) {
    const json* entry = json_member(e.params, "entry");
    if (entry && json_string(*entry, "source") == "security")
      seen.security_log.push_back(json_string(*entry, "text"));
  });
  json none = json::object();
  co_await client.call("Log.enable", std::move(none), session);
  json no_filter = json::object();
  if (auto targets = co_await client.call("Target.getTargets", std::move(no_filter))) {
    for (const auto& info : (*targets)["targetInfos"]) {
      if (info["type"] == "page") seen.target_id = info["targetId"];
    }
  }
  // Asks up to 200 times with 50 ms between, so it gives up after about ten seconds at the
  // earliest.
  for (int i = 0; i < 200 && !seen.rendered; ++i) {
    const json done =
        co_await evaluate(client, session,
                          "document.readyState === 'complete' && !!document.getElementById('root') &&"
                          " document.getElementById('root').childElementCount > 0");
    seen.rendered = done == true;
    if (!seen.rendered) {
      asio::steady_timer timer(client.executor(), 50ms);
      co_await timer.async_wait(asio::use_awaitable);
    }
  }
  // Counted before the probes below, which provoke refusals on purpose; what is in the log here
  // came with the page's own loading.
  seen.refusals_while_loading = seen.security_log.size();
  seen.eval_blocked = co_await evaluate(
      client, session, "(() => { try { eval('1'); return false; } catch (e) { return true; } })()");
  // A control: an inline script must be refused and show up in the security log, or the log proves nothing.
  co_await evaluate(client, session,
                    "const s = document.createElement('script'); s.textContent = 'window.injected = true';"
                    " document.head.appendChild(s); 1");
  // The refusal arrives as an event, so the loop yields to let the handler run. It stops at the
  // first entry beyond the count taken above, or after 40 waits of 25 ms, one second.
  for (int i = 0; i < 40 && seen.security_log.size() == seen.refusals_while_loading; ++i) {
    asio::steady_timer timer(client.executor(), 25ms);
    co_await timer.async_wait(asio::use_awaitable);
  }
  seen.injected_script_ran = co_await evaluate(client, session, "window.injected === true") == true;
  // As when the user closes the window: the page target goes, and with it the program.
  json target = {{"targetId", seen.target_id}};
  co_await client.call("Target.closeTarget", std::move(target));
}

TEST(AppPage, TheEmbeddedPageRunsUnderTheProductionPolicy) {
  if (!find_browser({})) GTEST_SKIP() << "no Chromium installed";
  testing::TempDir dir;
  ShellConfig config = app::app_shell_config(dir.path(), app::kMainWindow);
  config.native_window = nullptr;  // headless: no window to find
  config.remote_host.clear();      // a test reaches nothing but loopback
  config.test.headless = true;
  PageSeen seen;
  // Only starts the drive and returns: the coroutine outlives this callback, so the session is
  // copied, while client and seen are references that must last until it ends.
  config.test.on_navigated = [&seen](TestDriver& driver) {
    DevtoolsClient& client = driver.client;
    const std::string session = driver.page_session;
    asio::co_spawn(
        client.executor(),
        [&client, session, &seen]() -> asio::awaitable<void> { co_await drive(client, session, seen); },
        asio::detached);
  };

  std::set<std::string> commands;
  Shell shell;
  std::thread watchdog([&shell] {
    std::this_thread::sleep_for(60s);
    shell.request_close();
  });
  watchdog.detach();  // the process outlives it; request_close is a no-op once nothing runs
  const int status = shell.run(
      std::move(config),
      [&commands](Call& call) {
        // Noted before the choice below, so commands that get no answer here are in the set too.
        // True is returned only where a response was given.
        commands.insert(call.command);
        if (call.command != "restore_session") return false;
        call.responder.respond(Answer::json("null"));
        return true;
      },
      nullptr);

  EXPECT_EQ(status, kExitClosed);
  EXPECT_FALSE(shell.main_exists());
  EXPECT_TRUE(seen.rendered) << "the page did not render into #root";
  EXPECT_EQ(seen.eval_blocked, true);
  EXPECT_EQ(seen.refusals_while_loading, 0u) << json(seen.security_log).dump(2);
  EXPECT_FALSE(seen.injected_script_ran);
  // With no refusals while loading, the log must hold at least one entry by now, which shows that
  // the handler does receive them and that the zero above means something.
  EXPECT_GT(seen.security_log.size(), seen.refusals_while_loading)
      << "the security log saw no refusal at all";
  EXPECT_TRUE(commands.count("restore_session")) << "the page never asked for its session";
}

}  // namespace
}  // namespace korvel::shell::chromium

#endif  // KORVEL_TEST_HOOKS
