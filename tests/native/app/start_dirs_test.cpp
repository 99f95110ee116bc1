// The application's folders from the XDG variables, and the test build's hooks from KORVEL_TEST_ ones.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/app_dirs.hpp"
#ifdef KORVEL_TEST_HOOKS
#include "app/test_hooks.hpp"
#endif

namespace korvel::app {
namespace {

// The identifier becomes the last path component below whichever base folder is chosen. The
// expected paths below spell it out instead of building it from this constant, so a change here
// has to be made in each of them too.
constexpr std::string_view kId = "app.korvelzari.client";

// Builds a fake environment, so no test here reads or alters the variables of the real process.
// The map is moved into the closure, which lets the returned function outlive the argument. A
// missing name gives nullopt while a variable set to "" gives an empty string, and the XDG cases
// need that difference. The transparent std::less<> lets find take the string_view directly.
Environment env_of(std::map<std::string, std::string, std::less<>> vars) {
  return [vars = std::move(vars)](std::string_view name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

// Each folder is resolved by the same steps: an absolute XDG path first, then a fixed path below
// an absolute HOME, otherwise an error. With HOME=/h and XDG_DATA_HOME=data the relative value is
// passed over, and the data folder is /h/.local/share/ plus the identifier.
TEST(AppDirs, FollowTheXdgRules) {
  const struct {
    const char* name;
    std::map<std::string, std::string, std::less<>> vars;
    const char* data;  // nullptr: unresolvable
    const char* cache;
  } cases[] = {
      {"XDG folders win",
       {{"XDG_DATA_HOME", "/x/data"}, {"XDG_CACHE_HOME", "/x/cache"}, {"HOME", "/h"}},
       "/x/data/app.korvelzari.client",
       "/x/cache/app.korvelzari.client"},
      {"HOME otherwise",
       {{"HOME", "/home/zari"}},
       "/home/zari/.local/share/app.korvelzari.client",
       "/home/zari/.cache/app.korvelzari.client"},
      {"empty XDG counts as unset",
       {{"XDG_DATA_HOME", ""}, {"XDG_CACHE_HOME", ""}, {"HOME", "/h"}},
       "/h/.local/share/app.korvelzari.client",
       "/h/.cache/app.korvelzari.client"},
      {"relative XDG is ignored",
       {{"XDG_DATA_HOME", "data"}, {"XDG_CACHE_HOME", "./c"}, {"HOME", "/h"}},
       "/h/.local/share/app.korvelzari.client",
       "/h/.cache/app.korvelzari.client"},
      {"each folder on its own", {{"XDG_DATA_HOME", "/d"}}, "/d/app.korvelzari.client", nullptr},
      {"no HOME and no XDG", {}, nullptr, nullptr},
      {"relative HOME", {{"HOME", "home"}}, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    // Data and cache are resolved together but fail separately: with only XDG_DATA_HOME=/d set,
    // data holds a path and cache holds an error.
    const AppDirs dirs = resolve_app_dirs(env_of(c.vars), kId);
    // This has to be an ASSERT, because the comparison below dereferences dirs.data as soon as the
    // row expects a path.
    ASSERT_EQ(static_cast<bool>(dirs.data), c.data != nullptr) << c.name;
    if (c.data) {
      EXPECT_EQ(dirs.data->string(), c.data) << c.name;
    }
    ASSERT_EQ(static_cast<bool>(dirs.cache), c.cache != nullptr) << c.name;
    if (c.cache) {
      EXPECT_EQ(dirs.cache->string(), c.cache) << c.name;
    }
  }
  EXPECT_EQ(resolve_data_dir(env_of({}), kId).error(),
            "no data folder: neither XDG_DATA_HOME nor HOME names an absolute path");
  EXPECT_EQ(resolve_cache_dir(env_of({}), kId).error(),
            "no cache folder: neither XDG_CACHE_HOME nor HOME names an absolute path");
}

#ifdef KORVEL_TEST_HOOKS

// An empty environment is a success, not an error. The CA file is reported as an empty string,
// while the chat address and the data folder test false when unset.
TEST(TestHooks, NothingSetChangesNothing) {
  auto s = read_test_settings(env_of({}));
  ASSERT_TRUE(s) << s.error();
  EXPECT_FALSE(s->chat_url);
  EXPECT_EQ(s->ca_file, "");
  EXPECT_FALSE(s->data_dir);
  EXPECT_FALSE(s->headless || s->fake_media || s->calls || s->devtools_port);
  EXPECT_FALSE(s->browser_log || s->media_host || s->fake_audio_file);
}

// The flags are set to both values, so reading depends on the content and not on mere presence:
// HEADLESS=1 gives true, FAKE_MEDIA=0 gives false.
TEST(TestHooks, ReadsEveryVariable) {
  auto s = read_test_settings(env_of({{"KORVEL_TEST_CHAT_URL", "https://127.0.0.1:4443/v1/"},
                                      {"KORVEL_TEST_CA_FILE", "/ca/ca.pem"},
                                      {"KORVEL_TEST_DATA_DIR", "/data"},
                                      {"KORVEL_TEST_HEADLESS", "1"},
                                      {"KORVEL_TEST_FAKE_MEDIA", "0"},
                                      {"KORVEL_TEST_DEVTOOLS_PORT", "1"},
                                      {"KORVEL_TEST_BROWSER_LOG", "/log/browser.log"},
                                      {"KORVEL_TEST_MEDIA_URL", "wss://127.0.0.1:40123/media/"},
                                      {"KORVEL_TEST_CALLS", "1"},
                                      {"KORVEL_TEST_FAKE_AUDIO_FILE", "/etc/hostname"}}));
  ASSERT_TRUE(s) << s.error();
  EXPECT_EQ(s->media_host, "127.0.0.1:40123") << "the path under the host is the page's business";
  EXPECT_TRUE(s->calls);
  // The path has to name a file that exists on the machine running the test, since a missing one
  // is refused. This one passes without being audio, so its content is not judged here.
  EXPECT_EQ(s->fake_audio_file, std::filesystem::path("/etc/hostname"));
  EXPECT_EQ(s->chat_url, "https://127.0.0.1:4443/v1") << "a trailing slash would double before every path";
  EXPECT_EQ(s->ca_file, "/ca/ca.pem");
  EXPECT_EQ(s->data_dir, std::filesystem::path("/data"));
  EXPECT_TRUE(s->headless);
  EXPECT_FALSE(s->fake_media);
  EXPECT_TRUE(s->devtools_port);
  EXPECT_EQ(s->browser_log, std::filesystem::path("/log/browser.log"));
}

TEST(TestHooks, RelativeFoldersBecomeAbsolute) {
  auto s = read_test_settings(env_of({{"KORVEL_TEST_DATA_DIR", "rel/data"}}));
  ASSERT_TRUE(s) << s.error();
  // The expected path is worked out at run time, because a relative value is taken from the
  // working directory the test happens to be started in.
  EXPECT_EQ(*s->data_dir, std::filesystem::current_path() / "rel/data");
}

TEST(TestHooks, RefusesMalformedValues) {
  const struct {
    const char* name;
    const char* value;
    const char* error;
  } cases[] = {
      {"KORVEL_TEST_HEADLESS", "yes", "KORVEL_TEST_HEADLESS must be 1 or 0, not \"yes\""},
      {"KORVEL_TEST_DEVTOOLS_PORT", "9222", "KORVEL_TEST_DEVTOOLS_PORT must be 1 or 0, not \"9222\""},
      {"KORVEL_TEST_FAKE_MEDIA", " 1", "KORVEL_TEST_FAKE_MEDIA must be 1 or 0, not \" 1\""},
      {"KORVEL_TEST_CHAT_URL", "http://127.0.0.1/v1",
       "KORVEL_TEST_CHAT_URL must be an https URL, not \"http://127.0.0.1/v1\""},
      {"KORVEL_TEST_CHAT_URL", "https://", "KORVEL_TEST_CHAT_URL must be an https URL, not \"https://\""},
      {"KORVEL_TEST_CHAT_URL", "https:///", "KORVEL_TEST_CHAT_URL must be an https URL, not \"https:///\""},
      {"KORVEL_TEST_CALLS", "on", "KORVEL_TEST_CALLS must be 1 or 0, not \"on\""},
  };
  for (const auto& c : cases) {
    auto s = read_test_settings(env_of({{c.name, c.value}}));
    ASSERT_FALSE(s) << c.name << "=" << c.value;
    EXPECT_EQ(s.error(), c.error);
  }
}

// The media server's host goes into the page's content policy and past the browser's resolver block: only a
// plain host and port may.
TEST(TestHooks, TheMediaUrlIsAWssHostAndPort) {
  // The rows cover the wrong scheme, a missing, empty or too large port, a wildcard or space in
  // the host, user information, a bracketed IPv6 address and stray characters after the port. The
  // ; and ' rows matter because both characters have a meaning in a content policy.
  const char* refused[] = {
      "ws://127.0.0.1:40123",  "https://127.0.0.1:40123", "wss://127.0.0.1",     "wss://127.0.0.1:",
      "wss://127.0.0.1:99999", "wss://*:40123",           "wss://a b:1",         "wss://u@127.0.0.1:1",
      "wss://127.0.0.1:1;x",   "wss://[::1]:40123",       "wss://127.0.0.1:1'x", "wss://",
  };
  for (const char* url : refused) {
    auto s = read_test_settings(env_of({{"KORVEL_TEST_MEDIA_URL", url}}));
    ASSERT_FALSE(s) << url;
    EXPECT_EQ(s.error(),
              "KORVEL_TEST_MEDIA_URL must be a wss URL with a port, not \"" + std::string(url) + "\"");
  }
  // The host is lowercased and everything after the port is dropped, so LocalHost:8443?x=1 becomes
  // localhost:8443.
  auto upper = read_test_settings(env_of({{"KORVEL_TEST_MEDIA_URL", "wss://LocalHost:8443?x=1"}}));
  ASSERT_TRUE(upper) << upper.error();
  EXPECT_EQ(upper->media_host, "localhost:8443");
}

// The values are a path that does not exist, a directory, and an existing file's name with %noloop
// added. Chromium reads that ending as an option to its fake capture, not as part of the file
// name. Only part of the message is compared, so the rest of its wording may change freely.
TEST(TestHooks, TheFakeAudioIsAFileChromiumReadsAsOne) {
  for (const char* value : {"/no/such/file.wav", "/etc", "/etc/hostname%noloop"}) {
    auto s = read_test_settings(env_of({{"KORVEL_TEST_FAKE_AUDIO_FILE", value}}));
    ASSERT_FALSE(s) << value;
    EXPECT_NE(s.error().find("KORVEL_TEST_FAKE_AUDIO_FILE must name a WAV file"), std::string::npos)
        << s.error();
  }
}

#endif  // KORVEL_TEST_HOOKS

}  // namespace
}  // namespace korvel::app
