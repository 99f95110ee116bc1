/*
 * Checks the splitting of URLs and the guard that decides whether a page belongs to the app's own
 * origin. parse_url gives the parts of a URL, or nothing for text that is none, while
 * is_local_page answers plain true or false even for text such as an empty string. Tables of cases
 * drive the tests, and no state passes from one case to the next.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "shell/host/local_page.hpp"
#include "shell/host/url_parts.hpp"

namespace korvel::shell {
namespace {

struct LocalCase {
  const char* url;
  bool local;
};

// The guard's whole contract: the app origin, and nothing that merely resembles it.
const LocalCase kLocalCases[] = {
    {"http://korvel.localhost/", true},
    {"http://korvel.localhost", true},
    {"http://korvel.localhost:80/", true},  // the default port is no port
    {"http://korvel.localhost:080/index.html", true},
    {"http://korvel.localhost/assets/index.js?v=1#top", true},
    {"http://korvel.localhost/art/face-1.svg", true},
    {"HTTP://KORVEL.LOCALHOST/", true},  // scheme and host are compared after normalisation
    {"http://user@korvel.localhost/", true},
    {"http://korvel.localhost:", true},  // an empty port is no port

    {"https://korvel.localhost/", false},
    {"http://korvel.localhost:8080/", false},
    {"http://korvel.localhost:0/", false},
    {"http://korvel.localhost:443/", false},
    {"http://korvel.localhost:99999/", false},
    {"http://korvel.localhost./", false},
    {"http://korvel.localhost.example.com/", false},
    {"http://example.com/korvel.localhost", false},
    {"http://korvel.localhost@example.com/", false},
    {"http://example.com\\@korvel.localhost/", false},  // "\" ends the authority of an http URL
    {"http://korvel%2elocalhost/", false},
    {"http://localhost/", false},
    {"http://ipc.localhost/login", false},
    {"ws://korvel.localhost/", false},
    {"file:///index.html", false},
    {"data:text/html,<title>Korvel Zari</title>", false},
    {"about:blank", false},
    {"chrome-error://chromewebdata/", false},
    {"javascript:location='http://korvel.localhost/'", false},
    {"korvel.localhost", false},
    {"//korvel.localhost/", false},
    {"http://korvel.localhost /", false},
    {"http://[::1]/", false},
    {"", false},
};

TEST(IsLocalPage, AdmitsExactlyTheAppOrigin) {
  for (const auto& c : kLocalCases) {
    EXPECT_EQ(is_local_page(c.url), c.local) << c.url;
  }
}

struct PartsCase {
  const char* url;
  const char* scheme;
  const char* host;
  // Empty when the URL names no port or the default of its scheme: 443 under https gives nullopt,
  // 8443 under wss gives 8443.
  std::optional<int> port;
  // Percent escapes stay as written, so %3A is not turned into a colon. A URL with a host and no
  // path gets "/".
  const char* path;
  const char* query;
};

// Scheme and host come out in lower case, and the fragment is dropped: ?a=1#f leaves a=1.
// Backslashes in an http URL count as slashes, so \a\b becomes /a/b. about:blank has no authority,
// hence an empty host and a path without a slash.
const PartsCase kPartsCases[] = {
    {"https://Chat.Example:443/v1?a=1#f", "https", "chat.example", std::nullopt, "/v1", "a=1"},
    {"wss://chat.example:8443/rtc", "wss", "chat.example", 8443, "/rtc", ""},
    {"http://ipc.localhost/plugin%3Aevent%7Clisten", "http", "ipc.localhost", std::nullopt,
     "/plugin%3Aevent%7Clisten", ""},
    {"http://korvel.localhost", "http", "korvel.localhost", std::nullopt, "/", ""},
    {"http:\\\\korvel.localhost\\a\\b", "http", "korvel.localhost", std::nullopt, "/a/b", ""},
    {"http://a:b@host.example:81/p", "http", "host.example", 81, "/p", ""},
    {"about:blank", "about", "", std::nullopt, "blank", ""},
};

TEST(ParseUrl, SplitsAuthorityPathAndQuery) {
  for (const auto& c : kPartsCases) {
    const auto parts = parse_url(c.url);
    // Must stop here on failure, since the lines below dereference parts.
    ASSERT_TRUE(parts) << c.url;
    EXPECT_EQ(parts->scheme, c.scheme) << c.url;
    EXPECT_EQ(parts->host, c.host) << c.url;
    EXPECT_EQ(parts->port, c.port) << c.url;
    EXPECT_EQ(parts->path, c.path) << c.url;
    EXPECT_EQ(parts->query, c.query) << c.url;
  }
}

// Covers a scheme that is absent or starts with a digit, a missing host, a port that is no number,
// an unclosed IPv6 bracket and a line break in the host.
TEST(ParseUrl, RefusesTextThatIsNoUrl) {
  for (const char* text :
       {"", "no scheme", "1http://x/", "http://", "http://host:port/", "http://[::1/", "http://host\n/"}) {
    EXPECT_FALSE(parse_url(text)) << text;
  }
}

}  // namespace
}  // namespace korvel::shell
