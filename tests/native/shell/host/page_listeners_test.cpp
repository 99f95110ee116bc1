/*
 * Exercises the registry of page event listeners through its two JSON commands, and the script
 * text that carries an event back to the page. Both commands work on the PageListeners passed in
 * and return an Answer, whose kind tells a JSON result from a failure text. The id that
 * listen_command answers is what unlisten_command takes later, together with the same event name.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/host/page_listeners.hpp"

namespace korvel::shell {
namespace {

TEST(PageListeners, ListenAnswersIdsAndUnlistenRemovesOnlyItsOwn) {
  PageListeners listeners;
  const Answer first = listen_command(listeners, R"({"event":"session-not-saved"})");
  // The extra handler key is accepted, and a second listener on the same event gets an id of its
  // own.
  const Answer second = listen_command(listeners, R"({"event":"session-not-saved","handler":7})");
  ASSERT_EQ(first.kind, Answer::Kind::json);
  EXPECT_EQ(first.data, "1");
  EXPECT_EQ(second.data, "2");
  EXPECT_TRUE(listeners.has("session-not-saved"));
  EXPECT_FALSE(listeners.has("other"));

  // An id under another event name, or unknown, changes nothing.
  EXPECT_EQ(unlisten_command(listeners, R"({"event":"other","eventId":1})").data, "null");
  EXPECT_EQ(unlisten_command(listeners, R"({"event":"session-not-saved","eventId":99})").data, "null");
  EXPECT_TRUE(listeners.has("session-not-saved"));
  // Ids 1 and 2 share the event, so removing 1 leaves has() true; it turns false once 2 is gone as
  // well.
  EXPECT_EQ(unlisten_command(listeners, R"({"event":"session-not-saved","eventId":1})").data, "null");
  EXPECT_TRUE(listeners.has("session-not-saved"));
  EXPECT_EQ(unlisten_command(listeners, R"({"event":"session-not-saved","eventId":2})").data, "null");
  EXPECT_FALSE(listeners.has("session-not-saved"));

  // Both earlier listeners are gone, yet the count goes on to 3, so a late unlisten with an old id
  // cannot hit a newer listener.
  EXPECT_EQ(listen_command(listeners, R"({"event":"a"})").data, "3");  // ids are never reused
  listeners.clear();
  EXPECT_FALSE(listeners.has("a"));
}

TEST(PageListeners, BadArgumentsGetTheInvalidArgumentTexts) {
  PageListeners listeners;
  const struct {
    bool listen;
    const char* body;
    const char* failure;
  } cases[] = {
      {true, "{}", "command listen missing required key event"},
      {true, R"({"event":3})",
       "invalid args `event` for command `listen`: invalid type: integer `3`, expected a string"},
      {true, R"({"event":"a b"})",
       "invalid args `event` for command `listen`: an event name holds only letters, digits, `-`, `/`, `:` "
       "and `_`"},
      {true, R"({"event":""})",
       "invalid args `event` for command `listen`: an event name holds only letters, digits, `-`, `/`, `:` "
       "and `_`"},
      {false, R"({"event":"a"})", "command unlisten missing required key eventId"},
      {false, R"({"event":"a","eventId":1.5})", "invalid args `eventId` for command `unlisten`: "},
      {false, R"({"event":"a","eventId":-1})", "invalid args `eventId` for command `unlisten`: "},
  };
  for (const auto& c : cases) {
    const Answer a = c.listen ? listen_command(listeners, c.body) : unlisten_command(listeners, c.body);
    EXPECT_EQ(a.kind, Answer::Kind::failure) << c.body;
    // The two rows with a bad eventId give just the start of the message and leave the reason's
    // wording open, hence a prefix match.
    EXPECT_TRUE(a.data.starts_with(c.failure)) << c.body << " -> " << a.data;
  }
  // JSON that is not an object fails like text that is not JSON.
  EXPECT_EQ(listen_command(listeners, "[1]").kind, Answer::Kind::failure);
  EXPECT_EQ(listen_command(listeners, "not json").kind, Answer::Kind::failure);
  EXPECT_FALSE(listeners.has("a"));
}

TEST(DeliveryExpression, PassesNameAndPayloadAsStringLiterals) {
  EXPECT_EQ(delivery_expression("session-not-saved", "null"),
            R"(window.__korvelHost && window.__korvelHost.deliver("session-not-saved", JSON.parse("null")))");
  // Quotes, backslashes, line breaks and a script end tag stay inside the literal.
  EXPECT_EQ(
      delivery_expression("e", "{\"a\":\"x\\\"y\\n</script>\"}"),
      R"(window.__korvelHost && window.__korvelHost.deliver("e", JSON.parse("{\"a\":\"x\\\"y\\n</script>\"}")))");
}

}  // namespace
}  // namespace korvel::shell
