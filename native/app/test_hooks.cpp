#include "app/test_hooks.hpp"

#include <string_view>

namespace korvel::app {
namespace {

constexpr std::string_view kHttpsScheme = "https://";

Expected<bool, std::string> switch_of(const Environment& env, std::string_view name) {
  auto value = non_empty(env, name);
  if (!value || *value == "0") return false;
  if (*value == "1") return true;
  return fail(std::string(name) + " must be 1 or 0, not \"" + *value + "\"");
}

// Made absolute at once: the browser is started in another working folder than the tests may assume.
Expected<std::filesystem::path, std::string> absolute_path(std::string_view name, const std::string& value) {
  std::error_code error;
  auto path = std::filesystem::absolute(value, error);
  if (error) return fail(std::string(name) + ": " + error.message());
  return path;
}

}  // namespace

Expected<TestSettings, std::string> read_test_settings(const Environment& env) {
  TestSettings s;
  if (auto url = non_empty(env, "KORVEL_TEST_CHAT_URL")) {
    const std::string given = *url;
    // Paths are appended to the base ("/auth/me"), so a trailing slash would double.
    while (!url->empty() && url->back() == '/')
      url->pop_back();
    // The HTTP client speaks https only; anything else would fail every request later, less clearly.
    if (url->size() <= kHttpsScheme.size() || url->compare(0, kHttpsScheme.size(), kHttpsScheme) != 0) {
      return fail("KORVEL_TEST_CHAT_URL must be an https URL, not \"" + given + "\"");
    }
    s.chat_url = std::move(*url);
  }
  if (auto ca = non_empty(env, "KORVEL_TEST_CA_FILE")) s.ca_file = std::move(*ca);
  if (auto dir = non_empty(env, "KORVEL_TEST_DATA_DIR")) {
    auto path = absolute_path("KORVEL_TEST_DATA_DIR", *dir);
    if (!path) return fail(std::move(path).error());
    s.data_dir = std::move(*path);
  }
  if (auto log = non_empty(env, "KORVEL_TEST_BROWSER_LOG")) {
    auto path = absolute_path("KORVEL_TEST_BROWSER_LOG", *log);
    if (!path) return fail(std::move(path).error());
    s.browser_log = std::move(*path);
  }

  const struct {
    std::string_view name;
    bool TestSettings::*field;
  } switches[] = {
      {"KORVEL_TEST_HEADLESS", &TestSettings::headless},
      {"KORVEL_TEST_FAKE_MEDIA", &TestSettings::fake_media},
      {"KORVEL_TEST_DEVTOOLS_PORT", &TestSettings::devtools_port},
  };
  for (const auto& sw : switches) {
    auto on = switch_of(env, sw.name);
    if (!on) return fail(std::move(on).error());
    s.*sw.field = *on;
  }
  return s;
}

}  // namespace korvel::app
