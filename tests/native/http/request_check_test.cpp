// Requests whose text would go out wrongly are refused before anything is sent.

#include <gtest/gtest.h>

#include "core/http/request_check.hpp"

namespace korvel {
namespace {

// Runs check_request over a table of requests and compares whether each is accepted with the flag
// in its row. base supplies a valid HTTPS request, with applies one row's change to a fresh copy
// of it, and a single loop judges all the rows alike. The first row shows that the unchanged
// request is accepted, so a refusal further down comes from that row's change.
HttpRequest base() {
  HttpRequest r;
  r.url = "https://127.0.0.1:8443/v1/auth/me";
  return r;
}

struct Case {
  const char* what;
  HttpRequest request;
  bool accepted;
};

// Takes a plain function pointer, so the lambdas in the table cannot capture anything.
HttpRequest with(void (*change)(HttpRequest&)) {
  HttpRequest r = base();
  change(r);
  return r;
}

TEST(RequestCheck, RefusesWhatWouldBeSentWrongly) {
  const Case cases[] = {
      {"plain GET", base(), true},
      {"POST with JSON", with([](HttpRequest& r) {
         r.method = "POST";
         r.body = "{}";
         // An empty header value is accepted, unlike the empty header name further down.
         r.headers = {{"Content-Type", "application/json"}, {"X-Empty", ""}};
       }),
       true},
      {"upper-case scheme", with([](HttpRequest& r) { r.url = "HTTPS://127.0.0.1/v1"; }), true},
      {"plain http", with([](HttpRequest& r) { r.url = "http://127.0.0.1/v1"; }), false},
      {"scheme only", with([](HttpRequest& r) { r.url = "https://"; }), false},
      {"blank in URL", with([](HttpRequest& r) { r.url = "https://127.0.0.1/v1/a b"; }), false},
      {"newline in URL", with([](HttpRequest& r) { r.url = "https://127.0.0.1/v1\r\nX: y"; }), false},
      {"lower-case method", with([](HttpRequest& r) { r.method = "get"; }), false},
      {"empty method", with([](HttpRequest& r) { r.method = ""; }), false},
      {"method with a blank", with([](HttpRequest& r) { r.method = "GET /x"; }), false},
      {"HEAD with a body", with([](HttpRequest& r) {
         r.method = "HEAD";
         r.body = "x";
       }),
       false},
      {"header value splitting a line", with([](HttpRequest& r) {
         r.headers = {{"X-A", "1\r\nX-B: 2"}};
       }),
       false},
      {"header value with NUL", with([](HttpRequest& r) {
         // The explicit length 2 keeps the NUL. Built from the literal alone, the string would end
         // before it and hold just "1".
         r.headers = {{"X-A", std::string("1\0", 2)}};
       }),
       false},
      {"header name with colon", with([](HttpRequest& r) {
         r.headers = {{"X-A:", "1"}};
       }),
       false},
      {"empty header name", with([](HttpRequest& r) {
         r.headers = {{"", "1"}};
       }),
       false},
      {"zero time-out", with([](HttpRequest& r) { r.timeout = std::chrono::milliseconds(0); }), false},
  };
  for (const Case& c : cases) {
    auto checked = check_request(c.request);
    EXPECT_EQ(checked.has_value(), c.accepted) << c.what;
    // A refusal has to be recognisable as a bad request by its kind, while the code derived from
    // it is the general "internal".
    if (!checked) {
      EXPECT_EQ(checked.error().kind, TransportError::Kind::invalid_request) << c.what;
      EXPECT_EQ(to_error_code(checked.error()), std::string_view("internal")) << c.what;
    }
  }
}

}  // namespace
}  // namespace korvel
