#include <gtest/gtest.h>

#include <string>

#include "shell/host/call_request.hpp"

namespace korvel::shell {
namespace {

TEST(IpcKey, DecodesTheEncodedCommandKey) {
  const struct {
    const char* path;
    const char* key;
  } cases[] = {
      {"/login", "login"},
      {"/plugin%3Awindow%7Cminimize", "plugin:window|minimize"},
      {"/plugin%3aevent%7clisten", "plugin:event|listen"},
      {"/%E2%82%AC", "\xE2\x82\xAC"},
      {"/%zzlogin", "%zzlogin"},  // not an escape: kept as written
      {"/login%2", "login%2"},
      {"/a/b", "a/b"},            // encodeURIComponent never leaves a "/": such a key matches no grant
      {"/%FFlogin", "%FFlogin"},  // no UTF-8 after decoding: quoted in its encoded form
      {"/", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ipc_key_from_path(c.path), c.key) << c.path;
}

// The page sees this text for a command that is granted but has no handler.
TEST(NotFoundText, NamesTheCommand) {
  EXPECT_EQ(not_found_text("list_audio_outputs"), "Command list_audio_outputs not found");
}

}  // namespace
}  // namespace korvel::shell
