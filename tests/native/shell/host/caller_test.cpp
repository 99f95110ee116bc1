/*
 * Checks how a caller's identity follows from the top frame's id, the frame report that came with
 * a request, and the request's origin. The label depends on the frame alone, while the local flag
 * also needs the page URL and the origin to be the app's. A table runs through the cases, and a
 * last check takes a top frame that is not known yet.
 */
#include <gtest/gtest.h>

#include <optional>

#include "shell/host/caller.hpp"

namespace korvel::shell {
namespace {

constexpr const char* kMain = "MAINFRAME";
constexpr const char* kApp = "http://korvel.localhost";

// URL and origin count separately: about:blank in the top frame carries the app's origin yet is
// not local, and neither is the app page with the origin "null". Both still keep the label "main".
TEST(IdentifyCaller, OnlyTheTopFramesAppPageIsMainAndLocal) {
  const struct {
    const char* name;
    std::optional<RequestSender> sender;  // none: no frame sent it
    const char* origin;
    const char* label;
    bool local;
  } cases[] = {
      {"the app page", RequestSender{kMain, "http://korvel.localhost/"}, kApp, "main", true},
      {"the app page at a deep link", RequestSender{kMain, "http://korvel.localhost/friends?x=1"}, kApp,
       "main", true},
      {"about:blank in the top frame", RequestSender{kMain, "about:blank"}, kApp, "main", false},
      {"a blob: document in the top frame", RequestSender{kMain, "blob:http://korvel.localhost/5c1d"}, kApp,
       "main", false},
      {"the app page with a foreign origin", RequestSender{kMain, "http://korvel.localhost/"},
       "https://example.com", "main", false},
      {"the app page with an opaque origin", RequestSender{kMain, "http://korvel.localhost/"}, "null", "main",
       false},
      {"the app page without an origin", RequestSender{kMain, "http://korvel.localhost/"}, "", "main", false},
      {"the app origin's https form", RequestSender{kMain, "https://korvel.localhost/"},
       "https://korvel.localhost", "main", false},
      {"an about:blank subframe", RequestSender{"CHILD", "about:blank"}, kApp, "", false},
      {"a subframe with the app page", RequestSender{"CHILD", "http://korvel.localhost/"}, kApp, "", false},
      {"a report without a frame", RequestSender{"", "http://korvel.localhost/"}, kApp, "", false},
      {"a worker: no report", std::nullopt, kApp, "", false},
  };
  for (const auto& c : cases) {
    // An empty optional becomes a null sender, which must give an empty label.
    const Caller caller = identify_caller(kMain, c.sender ? &*c.sender : nullptr, c.origin);
    EXPECT_EQ(caller.window_label, c.label) << c.name;
    EXPECT_EQ(caller.local_page, c.local) << c.name;
  }
  // Before the page target is known no frame is the top one, not even one without an id.
  const RequestSender unnamed{"", "http://korvel.localhost/"};
  // Both ids are empty here, so a plain equality test would label this frame "main".
  EXPECT_EQ(identify_caller("", &unnamed, kApp).window_label, "");
}

}  // namespace
}  // namespace korvel::shell
