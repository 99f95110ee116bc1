#include "app/test_hooks.hpp"

#include <string_view>

#include "app/config/url_origin.hpp"

namespace korvel::app {
namespace {

constexpr std::string_view kHttpsScheme = "https://";
constexpr std::string_view kWssScheme = "wss://";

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

// The host and port of a wss URL; what follows them (the path the media server lives under) is the page's
// business.
Expected<std::string, std::string> media_host_of(const std::string& url) {
  const std::string problem = "KORVEL_TEST_MEDIA_URL must be a wss URL with a port, not \"" + url + "\"";
  if (!url.starts_with(kWssScheme)) return fail(problem);
  const auto end = url.find_first_of("/?#", kWssScheme.size());
  auto origin = parse_url_origin(url.substr(0, end));
  if (!origin || !origin->port) return fail(problem);
  return origin->host + ":" + std::to_string(*origin->port);
}

// Chromium reads "%noloop" after the file's name; a name with a "%" of its own would be misread.
Expected<std::filesystem::path, std::string> audio_file_of(const std::string& value) {
  auto path = absolute_path("KORVEL_TEST_FAKE_AUDIO_FILE", value);
  if (!path) return path;
  std::error_code error;
  if (!std::filesystem::is_regular_file(*path, error) || value.find('%') != std::string::npos)
    return fail("KORVEL_TEST_FAKE_AUDIO_FILE must name a WAV file without \"%\", not \"" + value + "\"");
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
  if (auto url = non_empty(env, "KORVEL_TEST_MEDIA_URL")) {
    auto host = media_host_of(*url);
    if (!host) return fail(std::move(host).error());
    s.media_host = std::move(*host);
  }
  if (auto audio = non_empty(env, "KORVEL_TEST_FAKE_AUDIO_FILE")) {
    auto path = audio_file_of(*audio);
    if (!path) return fail(std::move(path).error());
    s.fake_audio_file = std::move(*path);
  }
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
      {"KORVEL_TEST_CALLS", &TestSettings::calls},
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
