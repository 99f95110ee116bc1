/*
 * Checks that a URL is split into scheme, host and optional port, and that anything beyond an
 * origin is refused with a message naming the part at fault.
 */
#include "app/config/url_origin.hpp"

#include <gtest/gtest.h>

namespace korvel::app {
namespace {

TEST(UrlOrigin, ReadsSchemeHostAndPort) {
  struct Case {
    std::string_view url;
    UrlOrigin want;
  };
  // Scheme and host come back in lower case, and one trailing slash is allowed. A URL without a
  // port yields nullopt, not the scheme's default.
  const Case cases[] = {
      {"http://localhost:1420", {"http", "localhost", 1420}},
      {"http://localhost:1420/", {"http", "localhost", 1420}},
      {"HTTPS://Chat.Example.ORG", {"https", "chat.example.org", std::nullopt}},
      {"ws://127.0.0.1:65535", {"ws", "127.0.0.1", 65535}},
  };
  for (const Case& c : cases) {
    auto origin = parse_url_origin(c.url);
    ASSERT_TRUE(origin) << c.url << ": " << origin.error();
    EXPECT_EQ(*origin, c.want) << c.url;
  }
}

TEST(UrlOrigin, RefusesAnythingButAnOrigin) {
  struct Case {
    std::string_view url;
    std::string_view error;
  };
  // A colon with nothing after it is a bad port, not a missing one, and 0 and 65536 lie just
  // outside the range. A scheme starting with a digit counts as none. Paths, queries, user names
  // and bracketed IPv6 addresses have no check of their own: they fail on the first character that
  // a host may not contain.
  const Case cases[] = {
      {"localhost:1420", "the URL has no \"://\""},
      {"://localhost", "the URL has no scheme"},
      {"1http://localhost", "the URL has no scheme"},
      {"ht tp://localhost", "the URL's scheme has a character outside [A-Za-z0-9+.-]"},
      {"http://", "the URL has no host"},
      {"http://:1420", "the URL has no host"},
      {"http://localhost:", "the URL's port is not a number from 1 to 65535"},
      {"http://localhost:0", "the URL's port is not a number from 1 to 65535"},
      {"http://localhost:65536", "the URL's port is not a number from 1 to 65535"},
      {"http://localhost:-1", "the URL's port is not a number from 1 to 65535"},
      {"http://localhost/path", "the URL's host has a character outside [A-Za-z0-9.-]"},
      {"http://user@localhost", "the URL's host has a character outside [A-Za-z0-9.-]"},
      {"http://[::1]:1420", "the URL's host has a character outside [A-Za-z0-9.-]"},
      {"http://localhost?x", "the URL's host has a character outside [A-Za-z0-9.-]"},
  };
  for (const Case& c : cases) {
    auto origin = parse_url_origin(c.url);
    // The error is read only after the failure is certain, so a URL accepted by mistake stops the
    // test here and is named.
    ASSERT_FALSE(origin) << c.url;
    EXPECT_EQ(origin.error(), c.error) << c.url;
  }
}

}  // namespace
}  // namespace korvel::app
