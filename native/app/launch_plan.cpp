#include "app/launch_plan.hpp"

#include "app/app_shell_config.hpp"
#include "app/config/endpoints.hpp"
#include "app/config/identity.hpp"

#ifdef KORVEL_TEST_HOOKS
#include "app/test_hooks.hpp"
#endif

namespace korvel::app {
namespace {

#ifdef KORVEL_TEST_HOOKS
void apply_to_setup(const TestSettings& test, SetupPlan& setup) {
  if (test.data_dir) setup.dirs.data = *test.data_dir;
  if (test.chat_url) setup.base_url = *test.chat_url;
  setup.http.extra_ca_file = test.ca_file;
}

void apply_to_shell(const TestSettings& test, shell::ShellConfig& config) {
  // The page never talks to a test server itself: nothing but the intercepted origins may load.
  if (test.chat_url) config.remote_host.clear();
  config.test.headless = test.headless;
  if (test.headless) config.native_window = nullptr;  // there is no window to find
  config.test.fake_media = test.fake_media;
  config.test.debugging_port = test.devtools_port;
  if (test.browser_log) config.engine_log = *test.browser_log;
}
#endif

}  // namespace

Expected<LaunchPlan, std::string> plan_launch(const Environment& env, const WindowConfig& main) {
  LaunchPlan plan;
  plan.setup.dirs = resolve_app_dirs(env, kIdentifier);
  plan.setup.base_url = std::string(kApiBaseUrl);
#ifdef KORVEL_TEST_HOOKS
  auto test = read_test_settings(env);
  if (!test) return fail(std::move(test).error());
  apply_to_setup(*test, plan.setup);
#endif
  if (!plan.setup.dirs.data) return fail(plan.setup.dirs.data.error());
  plan.shell = app_shell_config(*plan.setup.dirs.data, main);
#ifdef KORVEL_TEST_HOOKS
  apply_to_shell(*test, plan.shell);
#endif
  return plan;
}

}  // namespace korvel::app
