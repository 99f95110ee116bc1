#pragma once
// Development and test builds only (KORVEL_TEST_HOOKS): the hooks that the end-to-end tests, scripts/run.sh
// and the shell benchmark set through the environment. A product build has no target that compiles this,
// reads none of these variables, and always talks to the built-in chat server with the system's certificate
// store; a product file that includes this header does not compile.
//
//   KORVEL_TEST_CHAT_URL=https://127.0.0.1:PORT/v1
//                                the chat server's base URL instead of the built-in one
//   KORVEL_TEST_CA_FILE=FILE     one more certificate authority (PEM) to trust, besides the system's store,
//                                by the host and by the browser (an NSS database in its profile)
//   KORVEL_TEST_MEDIA_URL=wss://127.0.0.1:PORT[/PATH]
//                                the test media server that the page itself connects to: its host and port
//                                join the content policy's connect-src and are the only ones let through
//   KORVEL_TEST_DATA_DIR=DIR     the application's data folder itself (marker, browser profile), for
//                                isolation
//   KORVEL_TEST_HEADLESS=1       the browser without a window, and no native window
//   KORVEL_TEST_FAKE_MEDIA=1     fake capture devices, every capture prompt accepted
//   KORVEL_TEST_CALLS=1          the same, and what calls to a media server on the loopback need: peer
//                                connections over the loopback, remote sound played without a gesture
//   KORVEL_TEST_FAKE_AUDIO_FILE=FILE
//                                a WAV file that the fake microphone plays
//   KORVEL_TEST_DEVTOOLS_PORT=1  a DevTools port on 127.0.0.1 beside the pipe, for Playwright; the browser
//                                writes it to DIR/webview/DevToolsActivePort
//   KORVEL_TEST_BROWSER_LOG=FILE the browser's own output, which is otherwise discarded
//
// Switches take "1" or "0"; an empty variable counts as unset. Any other value stops the start, so that a
// typo never runs a test against something it did not ask for.

#ifndef KORVEL_TEST_HOOKS
#error \
    "the test hooks are included by a file of a build without them: guard the include with KORVEL_TEST_HOOKS"
#endif

#include <filesystem>
#include <optional>
#include <string>

#include "app/environment.hpp"
#include "core/base/expected.hpp"

namespace korvel::app {

struct TestSettings {
  std::optional<std::string> chat_url;
  std::string ca_file;
  std::optional<std::string> media_host;  // "host:port" of KORVEL_TEST_MEDIA_URL
  std::optional<std::filesystem::path> data_dir;
  bool headless = false;
  bool fake_media = false;
  bool calls = false;
  std::optional<std::filesystem::path> fake_audio_file;
  bool devtools_port = false;
  std::optional<std::filesystem::path> browser_log;
};

Expected<TestSettings, std::string> read_test_settings(const Environment& env);

}  // namespace korvel::app
