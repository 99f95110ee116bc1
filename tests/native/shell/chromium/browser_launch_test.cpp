/*
 * Checks how a Chromium start is put together, from the launch settings to the child process. The
 * first tests are pure: settings or a host environment go in, and the arguments, environment or
 * merged preferences that come out are compared. The later ones touch the system: they write
 * profiles, take the profile lock, run the shell with a browser that can't start, and spawn
 * /bin/sh or env in the browser's place. Tests that change umask, PATH or another variable of the
 * process put it back before the first assertion that could return early.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/chromium/browser_args.hpp"
#include "shell/chromium/browser_profile.hpp"
#include "shell/chromium/chromium_process.hpp"
#include "shell/chromium/profile_preferences.hpp"
#include "shell/host/shell.hpp"
#include "support/temp_dir.hpp"

namespace korvel::shell::chromium {
namespace {

using nlohmann::json;
using testing::TempDir;

// The mask drops the file type and keeps the permission bits together with setuid, setgid and
// sticky, so comparing with 0700 also rules out those three. When stat fails the result is -1,
// which equals no mode, so a folder that is missing fails the comparison too.
int mode_of(const std::filesystem::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// Compares whole arguments: asking for "--disable-features" does not find "--disable-features=X".
// Where the value is unknown or must not matter, the tests search with starts_with instead.
bool has(const std::vector<std::string>& args, std::string_view arg) {
  return std::find(args.begin(), args.end(), arg) != args.end();
}

// The base that the argument tests start from, changing just the fields they are about. Whatever
// is not set here keeps the default of BrowserLaunch, and CarryTheMeasuredFlags relies on that
// when it expects no flag for root, headless or X11.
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
        "--disable-sync", "--disable-features=NetworkTimeServiceQuerying,SpareRendererForSitePerProcess",
        "--host-resolver-rules=MAP * ~NOTFOUND", "--test-type", "--window-size=1152,748",
        "--class=korvel-zari", "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
        "--disable-backgrounding-occluded-windows"}) {
    EXPECT_TRUE(has(args, flag)) << flag;
  }
  // Never the real page first (its first request would come before interception), never a DevTools port.
  EXPECT_TRUE(has(args, "--app=" + start_page_url("Korvel Zari", "#132B46")));
  for (const auto& a : args) {
    // Matched by prefix, because the flag carries a value and any port at all would be wrong here.
    EXPECT_FALSE(a.starts_with("--remote-debugging-port")) << a;
    EXPECT_FALSE(a.find("korvel.localhost") != std::string::npos) << a;
  }
  // These depend on the machine or on a test hook. A plain launch asks for none of them;
  // DependOnTheMachine and TestHooksAddTheirFlagsOnly switch them on.
  EXPECT_FALSE(has(args, "--no-sandbox"));
  EXPECT_FALSE(has(args, "--headless"));
  EXPECT_FALSE(has(args, "--ozone-platform=x11"));
}

// What keeps the browser's own features (keyring, proxy, extensions, restore prompt, zoom and history
// gestures) out of the application, and what follows from its settings.
TEST(BrowserArguments, FollowTheLaunchSettings) {
  const char* const always[] = {"--password-store=basic", "--no-proxy-server", "--hide-crash-restore-bubble",
                                "--disable-pinch", "--overscroll-history-navigation=0"};
  const char* const no_extensions[] = {"--disable-extensions",
                                       "--disable-component-extensions-with-background-pages",
                                       "--disable-default-apps"};
  const struct {
    const char* name;
    bool extensions;
    // No origin and an origin of {0, 0} are different cases: the second is a real place, the top
    // left corner, and has to give --window-position=0,0 and not a missing flag.
    std::optional<WindowOrigin> origin;
    bool expect_no_extensions;
    const char* position;  // nullptr: no --window-position
  } cases[] = {
      {"the application's launch", false, WindowOrigin{224, 126}, true, "--window-position=224,126"},
      {"no place known", false, std::nullopt, true, nullptr},
      {"extensions allowed", true, WindowOrigin{0, 0}, false, "--window-position=0,0"},
  };
  for (const auto& c : cases) {
    BrowserLaunch launch = plain_launch();
    launch.extensions = c.extensions;
    launch.origin = c.origin;
    const auto args = browser_arguments(launch);
    for (const char* flag : always)
      EXPECT_TRUE(has(args, flag)) << c.name << ": " << flag;
    // Compared with the expected value instead of being required: the three flags must be there in
    // the first two rows and gone in the third, where extensions are allowed. A flag left behind
    // there would still switch them off.
    for (const char* flag : no_extensions)
      EXPECT_EQ(has(args, flag), c.expect_no_extensions) << c.name << ": " << flag;
    const auto position = std::find_if(
        args.begin(), args.end(), [](const std::string& a) { return a.starts_with("--window-position"); });
    if (c.position) {
      // ASSERT and not EXPECT, since the next line dereferences the iterator and must not be
      // reached with end().
      ASSERT_NE(position, args.end()) << c.name;
      EXPECT_EQ(*position, c.position) << c.name;
    } else {
      // The message is evaluated only when the comparison fails, that is when position points at a
      // real argument, so the dereference in it is valid.
      EXPECT_EQ(position, args.end()) << c.name << ": " << *position;
    }
    // Chromium reads only the last of repeated --disable-features flags: ours must be the only one.
    EXPECT_EQ(std::count_if(args.begin(), args.end(),
                            [](const std::string& a) { return a.starts_with("--disable-features"); }),
              1)
        << c.name;
  }
}

TEST(BrowserArguments, DependOnTheMachine) {
  BrowserLaunch launch = plain_launch();
  launch.as_root = true;
  launch.small_shm = true;
  launch.x11_display = true;
  // The port must not get into the resolver rule, which is about names: "chat.example:8443" gives
  // "EXCLUDE chat.example". The exclusion joins the MAP rule within one flag; without it the chat
  // host itself would resolve to NOTFOUND.
  launch.remote_host = "chat.example:8443";
  const auto args = browser_arguments(launch);
  EXPECT_TRUE(has(args, "--no-sandbox"));
  EXPECT_TRUE(has(args, "--disable-dev-shm-usage"));
  EXPECT_TRUE(has(args, "--ozone-platform=x11"));
  EXPECT_TRUE(has(args, "--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE chat.example"));
}

TEST(BrowserEnvironment, KeepsOnlyWhatTheBrowserNeeds) {
  const struct {
    const char* entry;
    bool kept;
  } cases[] = {
      {"DISPLAY=:0", true},
      {"XAUTHORITY=/run/user/1000/xauth", true},
      {"WAYLAND_DISPLAY=wayland-0", true},
      {"HOME=/home/zari", true},
      {"XDG_CONFIG_HOME=/home/zari/.config", true},
      {"XDG_CACHE_HOME=/home/zari/.cache", true},
      {"XDG_DATA_HOME=/home/zari/.local/share", true},
      {"XDG_RUNTIME_DIR=/run/user/1000", true},
      {"XDG_DATA_DIRS=/usr/share", true},
      {"XDG_CURRENT_DESKTOP=GNOME", true},
      {"DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus", true},
      {"LANG=ru_RU.UTF-8", true},
      {"LANGUAGE=ru", true},
      {"LC_ALL=ru_RU.UTF-8", true},
      {"LC_TIME=ru_RU.UTF-8", true},
      {"TZ=Europe/Moscow", true},
      {"XMODIFIERS=@im=ibus", true},
      {"GTK_IM_MODULE=ibus", true},
      {"PULSE_SERVER=unix:/run/pulse", true},
      // A proxy would see the page's connections; none is used.
      {"http_proxy=http://proxy:3128", false},
      {"HTTPS_PROXY=http://proxy:3128", false},
      {"all_proxy=socks5://proxy:1080", false},
      {"no_proxy=localhost", false},
      // Nothing injected into the browser, none of the Debian launcher's settings.
      {"LD_PRELOAD=/tmp/hook.so", false},
      {"LD_LIBRARY_PATH=/tmp/lib", false},
      {"CHROMIUM_FLAGS=--enable-remote-extensions", false},
      {"CHROME_WRAPPER=/usr/bin/chromium", false},
      {"GOOGLE_API_KEY=secret", false},
      {"KORVEL_TEST_CHAT_URL=https://127.0.0.1:1/v1", false},
      {"SSH_AUTH_SOCK=/tmp/agent", false},
      {"PATH=/home/zari/bin:/usr/bin", false},
      {"=odd", false},
      {"NO_EQUALS_SIGN", false},
  };
  // Holds pointers to the string literals of the table, which live as long as the program, so
  // nothing has to be copied to build an array shaped like environ.
  std::vector<const char*> host;
  for (const auto& c : cases)
    host.push_back(c.entry);
  // The function gets a bare pointer and no count, so the null entry is what ends the list.
  // Without it the reading would run past the vector.
  host.push_back(nullptr);
  const auto env = browser_environment(host.data());
  // has compares the whole entry, so a kept variable must come through with its value unchanged,
  // further equals signs included, as in XMODIFIERS=@im=ibus.
  for (const auto& c : cases)
    EXPECT_EQ(has(env, c.entry), c.kept) << c.entry;
  // The system's helpers, never the user's own programs of the same name.
  EXPECT_EQ(
      std::count_if(env.begin(), env.end(), [](const std::string& e) { return e.starts_with("PATH="); }), 1);
  EXPECT_TRUE(has(env, "PATH=/usr/bin:/bin"));
  // A null environment is accepted and still yields the fixed PATH, which is added and not taken
  // from the host.
  EXPECT_EQ(browser_environment(nullptr), std::vector<std::string>{"PATH=/usr/bin:/bin"});
}

#ifdef KORVEL_TEST_HOOKS
TEST(BrowserArguments, TestHooksAddTheirFlagsOnly) {
  BrowserLaunch launch = plain_launch();
  // Set together with headless to show which one wins: without headless the same setting gives
  // --ozone-platform=x11, as DependOnTheMachine checks.
  launch.x11_display = true;
  launch.test.headless = true;
  launch.test.fake_media = true;
  launch.test.debugging_port = true;
  const auto args = browser_arguments(launch);
  EXPECT_TRUE(has(args, "--headless"));
  EXPECT_TRUE(has(args, "--use-fake-device-for-media-stream"));
  EXPECT_TRUE(has(args, "--use-fake-ui-for-media-stream"));
  // Port 0 lets the system pick a free one, so browsers running side by side do not collide. The
  // hook is what allows a flag that CarryTheMeasuredFlags forbids for a plain launch.
  EXPECT_TRUE(has(args, "--remote-debugging-port=0"));
  EXPECT_FALSE(has(args, "--ozone-platform=x11"));  // a headless browser has its own platform
}

TEST(BrowserArguments, LoopbackCallsAddTheirFixedFlags) {
  const char* const kCallFlags[] = {"--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream",
                                    "--allow-loopback-in-peer-connection",
                                    "--autoplay-policy=no-user-gesture-required"};
  // Loopback calls bring the fake media flags with them: "calls" alone already gives all four.
  // With both settings on, two flags are asked for twice and the count must stay 4, not grow to 6.
  const struct {
    const char* name;
    bool fake_media;
    bool calls;
    std::size_t call_flags;  // how many of kCallFlags, each once
  } cases[] = {
      {"neither", false, false, 0},
      {"fake media alone", true, false, 2},
      {"calls", false, true, 4},
      {"both", true, true, 4},
  };
  for (const auto& c : cases) {
    BrowserLaunch launch = plain_launch();
    launch.test.fake_media = c.fake_media;
    launch.test.loopback_calls = c.calls;
    const auto args = browser_arguments(launch);
    std::size_t seen = 0;
    for (const char* flag : kCallFlags) {
      const auto n = std::count(args.begin(), args.end(), flag);
      // The sum alone would not do: one flag given twice and another left out also adds up to 4.
      // The limit of one for each flag closes that gap.
      EXPECT_LE(n, 1) << c.name << ": " << flag;
      seen += static_cast<std::size_t>(n);
    }
    EXPECT_EQ(seen, c.call_flags) << c.name;
    // One --disable-features only: the browser would read the last one alone.
    const auto features = std::count_if(
        args.begin(), args.end(), [](const std::string& a) { return a.starts_with("--disable-features="); });
    EXPECT_EQ(features, 1) << c.name;
    // The extra features have to extend the usual list within the same flag. The whole string is
    // compared, so the order of the names counts as well.
    const bool local_checks_off =
        has(args,
            "--disable-features=NetworkTimeServiceQuerying,SpareRendererForSitePerProcess,"
            "LocalNetworkAccessChecks,LocalNetworkAccessChecksWebSockets,LocalNetworkAccessChecksWebRTC");
    // Checked in both directions: the local network checks are off with loopback calls and stay on
    // without them, fake media or not.
    EXPECT_EQ(local_checks_off, c.calls) << c.name;
    EXPECT_FALSE(std::any_of(args.begin(), args.end(), [](const std::string& a) {
      return a.starts_with("--use-file-for-fake-audio");
    })) << c.name;
  }
  // The audio file works on its own: neither fake_media nor loopback_calls is set here, and the
  // flag must still appear.
  BrowserLaunch launch = plain_launch();
  launch.test.fake_audio_file = "/tmp/tone.wav";
  EXPECT_TRUE(has(browser_arguments(launch), "--use-file-for-fake-audio-capture=/tmp/tone.wav"));
}
#endif

// The title passes two encodings, one for HTML and one for the URL. "<" becomes "&lt;" and "&"
// becomes "&amp;", while a space becomes %20 and a quote %22. The "#" of the colour has to become
// %23, because a bare one would start the URL's fragment and cut the page off there.
TEST(StartPage, IsATitleOnlyDataUrl) {
  EXPECT_EQ(start_page_url("Korvel Zari", "#132B46"),
            "data:text/html,<title>Korvel%20Zari</title><style>html{background:%23132B46}</style>");
  EXPECT_EQ(start_page_url("A<b>&\"", ""), "data:text/html,<title>A&lt;b&gt;&amp;%22</title>");
}

// The settings that keep the browser's own features away; every start lays them over what the browser wrote.
TEST(ProfilePreferences, AreLaidOverWhatTheBrowserKeeps) {
  const json ours = {
      {"net", {{"network_prediction_options", 2}}},
      {"credentials_enable_service", false},
      {"credentials_enable_autosignin", false},
      {"autofill", {{"enabled", false}, {"profile_enabled", false}, {"credit_card_enabled", false}}},
      {"translate", {{"enabled", false}}},
      {"spellcheck", {{"use_spelling_service", false}}},
      {"signin", {{"allowed", false}}},
  };
  // A null value stands for a profile without preferences. The last row puts a number and a string
  // where objects belong; both must give way to the whole group.
  const struct {
    const char* name;
    json current;
    json expected_extra;  // what of the browser's own must still be there
  } cases[] = {
      {"a first start", json(), json::object()},
      {"not an object", json::array({1, 2}), json::object()},
      {"the browser's own settings stay",
       {{"browser", {{"window_placement", {{"left", 10}}}}}, {"profile", {{"name", "Person 1"}}}},
       {{"browser", {{"window_placement", {{"left", 10}}}}}, {"profile", {{"name", "Person 1"}}}}},
      {"ours win over what the user or the browser changed",
       {{"credentials_enable_service", true},
        {"translate", {{"enabled", true}, {"blocked_languages", {"ru"}}}}},
       {{"translate", {{"blocked_languages", {"ru"}}}}}},
      {"a value where a group belongs is replaced", {{"autofill", 7}, {"net", "x"}}, json::object()},
  };
  for (const auto& c : cases) {
    const json merged = merged_preferences(c.current, ProfileSettings{});
    json expected = ours;
    // Lays the browser's surviving settings over ours to get the full expectation. In the
    // translate row the group becomes enabled false together with the blocked_languages the user
    // had, so replacing the group as a whole would fail.
    expected.merge_patch(c.expected_extra);
    // Kept in a variable because items() refers to the object it is called on; calling it on the
    // temporary from flatten() would leave the loop with a destroyed one. Flattening turns each
    // leaf into a pointer such as /translate/enabled, so merged may hold further keys without
    // failing.
    const json leaves = expected.flatten();
    for (const auto& item : leaves.items()) {
      const json::json_pointer at(item.key());
      // Must come before the lookup: merged is const, and indexing a const json with a missing key
      // is undefined.
      ASSERT_TRUE(merged.contains(at)) << c.name << ": " << item.key() << " in " << merged.dump();
      EXPECT_EQ(merged[at], item.value()) << c.name << ": " << item.key();
    }
    // "Restore pages?" after a crash, and the spell checker's suggestions.
    EXPECT_EQ(merged["profile"]["exit_type"], "Normal") << c.name;
    EXPECT_EQ(merged["browser"]["enable_spellchecking"], false) << c.name;
    EXPECT_EQ(merged["browser"]["theme"]["color_scheme2"], 2) << c.name;
  }
}

TEST(ProfilePreferences, FollowTheWebViewSettings) {
  const json kept = {{"partition",
                      {{"per_host_zoom_levels", {{"x", {{"korvel.localhost", {{"zoom_level", 1.8}}}}}}},
                       {"default_zoom_level", {{"x", 2.2}}},
                       {"other", 1}}},
                     {"profile", {{"exit_type", "Crashed"}}}};
  // With zoom off, both the levels kept for single hosts and the default level are removed, while
  // the neighbour "other" stays. With zoom on, the whole partition group has to come through
  // untouched.
  const json dropped = merged_preferences(kept, ProfileSettings{.zoom = false});
  EXPECT_EQ(dropped["partition"], json({{"other", 1}})) << "a zoom kept from an earlier start";
  EXPECT_EQ(dropped["profile"]["exit_type"], "Normal");
  const json with_zoom = merged_preferences(kept, ProfileSettings{.zoom = true});
  EXPECT_EQ(with_zoom["partition"], kept["partition"]);

  // One setting drives all three autofill switches, which are false by default, as the table in
  // the test above expects.
  const json autofill = merged_preferences(json(), ProfileSettings{.autofill = true});
  EXPECT_EQ(autofill["autofill"],
            json({{"enabled", true}, {"profile_enabled", true}, {"credit_card_enabled", true}}));

  // The browser keeps colours as signed 32-bit ARGB.
  const json coloured = merged_preferences(json(), ProfileSettings{.window = Rgb{0x13, 0x2B, 0x46}});
  // Opaque alpha over 13 2B 46 gives 0xFF132B46, which is 4279446342 unsigned and -15520954 as a
  // signed 32-bit number. The cast is needed because json would not find the unsigned value equal
  // to the negative one.
  EXPECT_EQ(coloured["browser"]["theme"]["user_color2"], static_cast<std::int32_t>(0xFF132B46u));
  // Without a window colour the key is left out altogether, not filled with a default.
  EXPECT_FALSE(merged_preferences(json(), ProfileSettings{})["browser"]["theme"].contains("user_color2"));
}

TEST(BrowserProfile, PreferencesAreWrittenOnEveryStart) {
  TempDir dir;
  const auto profile = dir.path() / "webview";
  const auto prefs = profile / "Default" / "Preferences";
  // Reads the file anew at each call. The last argument of parse turns exceptions off, so missing
  // or broken text gives a discarded value and the comparison fails without throwing.
  const auto read = [&prefs] {
    std::stringstream text;
    text << std::ifstream(prefs).rdbuf();
    return json::parse(text.str(), nullptr, false);
  };
  // Neither the profile folder nor Default has been made here, so the first call must create the
  // way to the file as well.
  ASSERT_TRUE(prepare_profile(profile, ProfileSettings{}));
  EXPECT_EQ(read(), merged_preferences(json(), ProfileSettings{}));

  // What the browser wrote during a run, the password manager switched back on by the user included.
  std::ofstream(prefs) << R"({"credentials_enable_service":true,"browser":{"has_seen_welcome_page":true}})";
  ASSERT_TRUE(prepare_profile(profile, ProfileSettings{}));
  const json second = read();
  EXPECT_EQ(second["credentials_enable_service"], false);
  EXPECT_EQ(second["browser"]["has_seen_welcome_page"], true);

  // The temporary stream is destroyed at the end of the statement, so the text is flushed and
  // closed before prepare_profile reads it. Text that can't be parsed counts as no settings: the
  // result equals that of a first start.
  std::ofstream(prefs) << "{\"broken";
  ASSERT_TRUE(prepare_profile(profile, ProfileSettings{}));
  EXPECT_EQ(read(), merged_preferences(json(), ProfileSettings{}));
  // Nothing under the side name may stay behind next to Preferences. The mode is checked after a
  // rewrite, so replacing the file must not widen it beyond read and write for the owner.
  EXPECT_FALSE(std::filesystem::exists(prefs.parent_path() / "Preferences.korvel-new"));
  EXPECT_EQ(std::filesystem::status(prefs).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(BrowserProfile, TheLockIsExclusiveUntilReleased) {
  TempDir dir;
  const auto profile = dir.path() / "webview";
  {
    auto first = ProfileLock::acquire(profile);
    ASSERT_TRUE(first);
    // Asked for by the same process, so the lock has to exclude a second holder within one process
    // too. POSIX record locks taken with fcntl would not: they belong to the process, and this
    // call would succeed.
    auto second = ProfileLock::acquire(profile);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().kind, ProfileLock::Failure::held);
  }
  // The first lock went with its scope, and its destructor is what released it.
  EXPECT_TRUE(ProfileLock::acquire(profile));
}

TEST(BrowserProfile, AnExplicitBrowserMustBeExecutable) {
  TempDir dir;
  EXPECT_FALSE(find_browser(dir.path() / "missing"));
  // A folder usually has its execute bits set, meaning it can be searched, so looking at the mode
  // alone would accept it as a browser.
  EXPECT_FALSE(find_browser(dir.path()));
  auto sh = find_browser("/bin/sh");
  ASSERT_TRUE(sh);
  EXPECT_EQ(*sh, "/bin/sh");
}

// Debian's /usr/bin/chromium is a script that adds flags and extensions: a "chromium" on PATH never counts.
TEST(BrowserProfile, OnlyTheInstalledBrowserIsFoundNeverOneOnPath) {
  TempDir dir;
  const auto on_path = dir.path() / "chromium";
  std::ofstream(on_path) << "#!/bin/sh\n";
  // Made executable so that it would qualify if PATH were searched at all. Without this the test
  // could pass for the wrong reason.
  std::filesystem::permissions(on_path, std::filesystem::perms::owner_all);
  const char* saved = std::getenv("PATH");
  // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
  const std::string saved_path = saved ? saved : "";
  ::setenv("PATH", dir.path().c_str(), 1);
  // Both results are collected while PATH is changed and checked after it is restored: an ASSERT
  // that fails leaves the test at once and would pass the altered PATH on to later tests.
  auto missing = find_browser({}, dir.path() / "lib" / "chromium");
  auto installed = find_browser({}, "/bin/sh");
  ::setenv("PATH", saved_path.c_str(), 1);
  ASSERT_FALSE(missing) << *missing;
  EXPECT_EQ(missing.error(), "no Chromium at " + (dir.path() / "lib" / "chromium").string() +
                                 " (install the Debian package \"chromium\")");
  ASSERT_TRUE(installed);
  EXPECT_EQ(*installed, "/bin/sh");
}

TEST(Shell, ASecondStartOnAHeldProfileLeavesWithoutSpawning) {
  TempDir dir;
  // The shell locks the "webview" folder under its data_dir. The path here has to be the same one,
  // or the run would find the profile free and go on.
  auto held = ProfileLock::acquire(dir.path() / "webview");
  ASSERT_TRUE(held);
  ShellConfig config;
  config.product_name = "Korvel Zari";
  config.data_dir = dir.path();
  config.engine = dir.path() / "no-such-browser";  // were it spawned, the start would fail with 101
  config.window = {640, 480, "#132B46", "korvel-zari"};
  config.assets = [](std::string_view) -> Expected<ServedFile, AssetMiss> { return fail(AssetMiss{}); };
  config.html_policy = [] { return std::string(); };
  config.acl = [](std::string_view, bool, std::string_view) -> Expected<void, std::string> { return {}; };
  Shell shell;
  EXPECT_EQ(shell.run(std::move(config), nullptr, nullptr), kExitAlreadyRunning);
  EXPECT_FALSE(shell.main_exists());
}

// Gives a new config for each run, since run is handed it as an rvalue. The data folder is the one
// thing that varies.
ShellConfig unstartable_config(const std::filesystem::path& data_dir) {
  ShellConfig config;
  config.product_name = "Korvel Zari";
  config.data_dir = data_dir;
  config.engine = "/nonexistent/chromium";  // the start ends right before the spawn
  config.window = {640, 480, "#132B46", "korvel-zari"};
  config.assets = [](std::string_view) -> Expected<ServedFile, AssetMiss> { return fail(AssetMiss{}); };
  config.html_policy = [] { return std::string(); };
  config.acl = [](std::string_view, bool, std::string_view) -> Expected<void, std::string> { return {}; };
  return config;
}

// The data folder holds the remember marker and the profile the page's storage: owner only from the first
// moment (an older one that is wider is narrowed), and a start that cannot have that does not go on.
TEST(Shell, TheDataFolderAndTheProfileAreOwnerOnlyFromTheStart) {
  TempDir dir;
  const auto fresh = dir.path() / "fresh" / "app.korvelzari.client";
  const auto older = dir.path() / "older";
  // Takes away the help of the umask: with 077 in force the folders would come out owner only
  // without any care by the shell. The umask belongs to the whole process, so it is restored right
  // after the two runs.
  const mode_t saved = ::umask(0);
  std::filesystem::create_directories(older / "webview" / "Default");  // 0777 under umask 0
  const int fresh_status = Shell().run(unstartable_config(fresh), nullptr, nullptr);
  const int older_status = Shell().run(unstartable_config(older), nullptr, nullptr);
  ::umask(saved);

  EXPECT_EQ(fresh_status, kExitStartFailed);  // no browser, but the folders came first
  EXPECT_EQ(older_status, kExitStartFailed);
  for (const auto& data : {fresh, older}) {
    for (const auto& folder : {data, data / "webview", data / "webview" / "Default"})
      EXPECT_EQ(mode_of(folder), 0700) << folder;
  }
  EXPECT_EQ(mode_of(dir.path() / "fresh"), 0700) << "a missing parent is no wider either";

  // The path is taken by a regular file, so no folder can be made there. The start has to fail,
  // and the file must still be a file afterwards, not removed to make room.
  std::ofstream(dir.path() / "taken") << "a file where the data folder should be";
  EXPECT_EQ(Shell().run(unstartable_config(dir.path() / "taken"), nullptr, nullptr), kExitStartFailed);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "taken"));
}

// The child sees our pipe on fds 3 and 4, and nothing else of ours.
TEST(ChromiumProcess, ThePipeIsOnFdsThreeAndFourAndNothingElseLeaks) {
  TempDir dir;
  const auto fds = dir.path() / "fds";
  const int stray = ::open("/dev/null", O_RDONLY);  // an fd of the host without close-on-exec
  ASSERT_GE(stray, 0);
  // The shell answers on fd 4 what it read from fd 3, ended by a NUL. It then becomes ls, so
  // /proc/self/fd lists what came through the spawn. The listing goes to a file, since fd 1 is not
  // read by the test.
  const std::string script =
      "read line <&3; printf '%s\\0' \"got:$line\" >&4; exec ls -l /proc/self/fd > " + fds.string();
  auto process = ChromiumProcess::spawn("/bin/sh", {"-c", script}, {}, std::nullopt);
  ASSERT_TRUE(process) << process.error();
  // From here on the two descriptors belong to the test, which closes them itself.
  const int to_child = process->release_write_fd();
  const int from_child = process->release_read_fd();
  // The newline is needed: the script's read waits for a whole line.
  ASSERT_EQ(::write(to_child, "hello\n", 6), 6);
  ::close(to_child);
  std::string answer;
  char buf[64];
  // Ends when read returns 0, which takes every copy of the child's write end to be closed. A copy
  // kept open in this process would leave the loop waiting forever.
  for (ssize_t n; (n = ::read(from_child, buf, sizeof buf)) > 0;)
    answer.append(buf, static_cast<std::size_t>(n));
  ::close(from_child);
  // The length is given because the string holds a NUL, at which the constructor without one would
  // stop: nine characters and the NUL make 10.
  EXPECT_EQ(answer, std::string("got:hello\0", 10));
  EXPECT_TRUE(process->wait(std::chrono::seconds(5)).clean());
  ::close(stray);

  // "ls -l" lines end in "<fd> -> <target>"; the one on /proc/<pid>/fd is the folder ls itself reads.
  std::ifstream listing(fds);
  std::vector<std::string> open_fds;
  for (std::string line; std::getline(listing, line);) {
    const auto arrow = line.find(" -> ");
    if (arrow == std::string::npos) continue;
    const std::string target = line.substr(arrow + 4);
    if (target.starts_with("/proc/") && target.ends_with("/fd")) continue;
    // For "... 3 -> pipe:[7]" arrow is the space after the 3 and this finds the space before it,
    // so the substring between them is "3". Lines without an arrow, such as the total, were
    // skipped above.
    const auto space = line.rfind(' ', arrow - 1);
    open_fds.push_back(line.substr(space + 1, arrow - space - 1));
  }
  EXPECT_EQ(open_fds, (std::vector<std::string>{"0", "1", "2", "3", "4"}));
}

TEST(ChromiumProcess, TheChildHasOnlyTheEnvironmentItIsGiven) {
  TempDir dir;
  ::setenv("KORVEL_SHOULD_NOT_LEAK", "1", 1);
  auto process = ChromiumProcess::spawn("/usr/bin/env", {}, {"A=1", "B=two words"}, dir.path() / "env");
  ::unsetenv("KORVEL_SHOULD_NOT_LEAK");
  ASSERT_TRUE(process) << process.error();
  // Has to come before the file is read, or the output of env could still be incomplete.
  EXPECT_TRUE(process->wait(std::chrono::seconds(5)).clean());
  std::stringstream text;
  text << std::ifstream(dir.path() / "env").rdbuf();
  // Compared as a whole, so any variable beyond the two given would show, not just the one set
  // above.
  EXPECT_EQ(text.str(), "A=1\nB=two words\n");
}

TEST(ChromiumProcess, WaitEndsABrowserThatWillNotLeave) {
  // The shell ignores SIGTERM, and an ignored signal stays ignored in the sleep it starts. A
  // polite request is therefore not enough, and wait has to end the process with a signal that
  // can't be ignored.
  auto process = ChromiumProcess::spawn("/bin/sh", {"-c", "trap '' TERM; sleep 30"}, {}, std::nullopt);
  ASSERT_TRUE(process);
  const auto start = std::chrono::steady_clock::now();
  const BrowserExit exit = process->wait(std::chrono::milliseconds(100));
  EXPECT_TRUE(exit.signalled);
  // Far below the 30 seconds of the sleep, so the child was ended and did not just run out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

}  // namespace
}  // namespace korvel::shell::chromium
