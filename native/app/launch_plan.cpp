#include "app/launch_plan.hpp"

#include "app/app_shell_config.hpp"
#include "app/config/endpoints.hpp"
#include "app/config/identity.hpp"

#ifdef KORVEL_TEST_HOOKS
#include "app/config/content_policy.hpp"
#include "app/config/csp_nonce.hpp"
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

// The production policy with the test media server's host admitted to connect-src.
shell::HtmlPolicy media_host_policy(std::string host) {
  return [host = std::move(host)] {
    auto policy = production_policy_with_media_host(random_csp_nonce(), random_csp_nonce(), host);
    // The host was checked when the settings were read; should it still fail, the page keeps the product's.
    return policy ? std::move(*policy) : production_policy();
  };
}

void apply_to_shell(const TestSettings& test, shell::ShellConfig& config) {
  // The page never talks to a test chat server itself: nothing but the intercepted origins may load, and
  // the media server, whose host and port alone the page connects to as it would to the chat server's host.
  if (test.chat_url) config.remote_host.clear();
  if (test.media_host) {
    config.remote_host = *test.media_host;
    config.html_policy = media_host_policy(*test.media_host);
  }
  config.test.trusted_ca_file = test.ca_file;
  config.test.headless = test.headless;
  if (test.headless) config.native_window = nullptr;  // there is no window to find
  config.test.fake_media = test.fake_media;
  config.test.loopback_calls = test.calls;
  config.test.fake_audio_file = test.fake_audio_file;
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
