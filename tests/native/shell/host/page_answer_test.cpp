/*
 * Checks the answers the page receives: command results, the CORS preflight and embedded files.
 * Each test builds a PageAnswer and reads its status and headers, mostly through the header()
 * helper. For files, the Content-Security-Policy follows the served path, and page_file_answer
 * also weighs whether the file is wanted as a document, in which case it may give no answer at
 * all.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/host/page_answer.hpp"

namespace korvel::shell {
namespace {

// Returns the first header with exactly this name, case included. "<absent>" stands for a missing
// header, so a table can expect absence and still tell it from an empty value.
std::string header(const PageAnswer& a, std::string_view name) {
  for (const auto& h : a.headers) {
    if (h.name == name) return h.value;
  }
  return "<absent>";
}

TEST(IpcAnswer, StatusTypeAndCorsHeadersByKind) {
  // The bytes row passes its length, 2, because a string built from the bare literal would stop at
  // the leading NUL and be empty.
  const struct {
    Answer answer;
    int status;
    const char* type;
  } cases[] = {
      {Answer::json("{\"a\":1}"), 200, "application/json"},
      {Answer::bytes(std::string("\0\xFF", 2)), 200, "application/octet-stream"},
      {Answer::failure("offline"), 400, "text/plain; charset=utf-8"},
      {Answer::failure("Command x not found"), 400, "text/plain; charset=utf-8"},
  };
  for (const auto& c : cases) {
    const std::string data = c.answer.data;
    const PageAnswer a = ipc_answer(c.answer);
    EXPECT_EQ(a.status, c.status) << data;
    EXPECT_EQ(a.body, data);
    EXPECT_EQ(header(a, "Content-Type"), c.type);
    EXPECT_EQ(header(a, "Access-Control-Allow-Origin"), "http://korvel.localhost");
    EXPECT_EQ(header(a, "Cache-Control"), "no-store");
  }
}

TEST(IpcAnswer, PreflightAdmitsThePageAndItsHeaders) {
  const PageAnswer a = ipc_preflight_answer();
  // A 204 has no body: the browser reads the permission from the headers and may reuse it for 600
  // seconds.
  EXPECT_EQ(a.status, 204);
  EXPECT_EQ(header(a, "Access-Control-Allow-Origin"), "http://korvel.localhost");
  EXPECT_EQ(header(a, "Access-Control-Allow-Methods"), "POST");
  EXPECT_EQ(header(a, "Access-Control-Allow-Headers"), "content-type, x-chat-peer");
  EXPECT_EQ(header(a, "Access-Control-Max-Age"), "600");
}

TEST(AssetAnswer, PolicyGoesOnlyWithTheServedHtml) {
  // A deep link resolves to the page, so what counts is the served path, not the requested one.
  const struct {
    const char* served;
    bool policy;
  } cases[] = {{"/index.html", true},
               {"/about.html", true},
               {"/assets/index.js", false},
               {"/art/face-1.svg", false},
               {"/index.html.map", false}};
  // The rows share one content type, so only the path can decide. "/index.html.map" contains
  // ".html" but does not end in it, and gets no policy.
  for (const auto& c : cases) {
    const PageAnswer a = asset_answer(ServedFile{c.served, "text/x", "body"}, "default-src 'self'");
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(header(a, "Content-Type"), "text/x");
    EXPECT_EQ(header(a, "Content-Security-Policy"), c.policy ? "default-src 'self'" : "<absent>") << c.served;
  }
}

// An SVG opened as a document can run scripts, and its answer carries no policy. So a document
// request for anything but the HTML fails outright, while the same file as a subresource gets 200.
// A miss splits the same way: 404 for a subresource, failure for a document.
TEST(PageFileAnswer, OnlyTheHtmlEverBecomesADocument) {
  const ServedFile page{"/index.html", "text/html; charset=utf-8", "<!doctype html>"};
  const ServedFile picture{"/art/home.svg", "image/svg+xml", "<svg/>"};
  const ServedFile script{"/pcm-output.js", "text/javascript", "1"};
  const AssetMiss missing{404, "no embedded file"};
  const AssetMiss broken{500, "corrupt"};
  const struct {
    const char* name;
    Expected<ServedFile, AssetMiss> file;
    bool as_document;
    int status;  // 0: the request fails
    const char* policy;
  } cases[] = {
      {"the page", page, true, 200, "default-src 'self'"},
      {"the page, fetched", page, false, 200, "default-src 'self'"},
      {"a picture as a picture", picture, false, 200, "<absent>"},
      {"a picture as a document", picture, true, 0, ""},
      {"a script as a script", script, false, 200, "<absent>"},
      {"a script as a document", script, true, 0, ""},
      {"a miss as a subresource", fail(missing), false, 404, "<absent>"},
      {"a miss as a document", fail(missing), true, 0, ""},
      {"a broken file as a document", fail(broken), true, 0, ""},
  };
  const HtmlPolicy policy = [] { return std::string("default-src 'self'"); };
  for (const auto& c : cases) {
    const auto answer = page_file_answer(c.file, c.as_document, policy);
    // These rows have no answer to read, so their policy column is never compared.
    if (c.status == 0) {
      EXPECT_FALSE(answer) << c.name;
      continue;
    }
    // ASSERT rather than EXPECT, because the next checks dereference the answer.
    ASSERT_TRUE(answer) << c.name;
    EXPECT_EQ(answer->status, c.status) << c.name;
    EXPECT_EQ(header(*answer, "Content-Security-Policy"), c.policy) << c.name;
  }
}

}  // namespace
}  // namespace korvel::shell
