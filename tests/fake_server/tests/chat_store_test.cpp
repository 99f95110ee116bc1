// The fake server's message store: what the conversation and the recent list rely on.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "fake_server/chat_store.hpp"

namespace korvel::fake {
namespace {

// Exercises ChatStore directly, without a server. The fixture gives the store two callbacks, one
// that looks a pair up in a set the tests change and one that turns a user id into a display name,
// so a friendship can end or return in the middle of a test. Helpers send messages and read pages,
// record a failure when the store refuses, and hand back plain values; tests that expect a refusal
// call the store themselves. Ids, revisions and cursors from one step feed the next, so the order
// of the steps matters.
const std::string kAnn = "11111111-1111-4111-8111-111111111111";
const std::string kBob = "22222222-2222-4222-8222-222222222222";
const std::string kCid = "33333333-3333-4333-8333-333333333333";
const std::string kNobody = "44444444-4444-4444-8444-444444444444";

// "QUJD" is the Base64 of three bytes.
ChatMedia photo(std::string data = "QUJD") {
  // The size is left at 0 because the store works it out from the data.
  return ChatMedia{"cat.png", "image/png", std::move(data), 0};
}

NewMessage text(std::string client_id, std::string body) {
  // The three empty fields are, in order, the message replied to, the message forwarded and the
  // attachment.
  return NewMessage{std::move(client_id), std::move(body), std::nullopt, std::nullopt, std::nullopt};
}

// Reduces messages to their ids, so that one comparison covers both which messages came and in
// what order.
std::vector<std::int64_t> ids(const std::vector<ChatMessage>& messages) {
  std::vector<std::int64_t> out;
  for (const auto& m : messages)
    out.push_back(m.id);
  return out;
}

// Ann is a friend of Bob and of Cid, while Bob and Cid are not friends of each other; the tests
// rely on that gap.
class ChatStoreTest : public ::testing::Test {
 protected:
  // minmax puts the two ids in order, so a pair is found whichever side asks. The callback reads
  // the set at each call, so befriend and part take effect at once.
  explicit ChatStoreTest(std::size_t page_size = ChatStore::kPageSize)
      : store([this](const std::string& a,
                     const std::string& b) { return friends.contains(std::minmax(a, b)); },
              [](const std::string& id) -> std::optional<std::string> {
                static const std::map<std::string, std::string> names{
                    {kAnn, "Аня"}, {kBob, "Боб"}, {kCid, "Сид"}};
                auto it = names.find(id);
                // An id outside the map counts as no user, which the store answers with 404
                // instead of the 403 for people who are not friends.
                if (it == names.end()) return std::nullopt;
                return it->second;
              },
              page_size) {
    befriend(kAnn, kBob);
    befriend(kAnn, kCid);
  }

  void befriend(const std::string& a, const std::string& b) { friends.insert(std::minmax(a, b)); }
  void part(const std::string& a, const std::string& b) { friends.erase(std::minmax(a, b)); }

  // A refusal is recorded as a failure, and an empty message is returned so that the test can run
  // on to its other checks.
  ChatMessage sent(const std::string& from, const std::string& to, NewMessage m) {
    auto r = store.send(from, to, m);
    EXPECT_TRUE(r) << (r ? "" : r.error().code);
    return r ? *r : ChatMessage{};
  }
  // The client id is made from the body: "one" is sent as "one-id". The same body said twice by
  // one sender in one chat would therefore be taken for a retry and make no second message.
  ChatMessage said(const std::string& from, const std::string& to, const std::string& body) {
    return sent(from, to, text(body + "-id", body));
  }
  // A query has before first and since second; with neither set the store gives the newest page.
  ChatPage page(const std::string& me, const std::string& peer, HistoryQuery q = {}) {
    auto r = store.history(me, peer, q);
    EXPECT_TRUE(r) << (r ? "" : r.error().code);
    return r ? *r : ChatPage{};
  }

  // Has to be declared before the store, whose friendship callback reads it; it is then built
  // first and destroyed last.
  std::set<std::pair<std::string, std::string>> friends;
  ChatStore store;
};

TEST_F(ChatStoreTest, TheSameDraftSentTwiceMakesOneMessageAndGetsTheSameAnswer) {
  const ChatMessage first = sent(kAnn, kBob, text("c-1", "привет"));
  const ChatMessage again = sent(kAnn, kBob, text("c-1", "привет"));
  EXPECT_EQ(again.id, first.id);
  EXPECT_EQ(again.sent_at, first.sent_at);
  EXPECT_EQ(again.revision, first.revision);

  // The key is the sender's own: the other side may happen to use the same text.
  const ChatMessage reply = sent(kBob, kAnn, text("c-1", "и тебе"));
  EXPECT_NE(reply.id, first.id);
  // And it is per chat: the same draft to another friend is another message.
  const ChatMessage elsewhere = sent(kAnn, kCid, text("c-1", "привет"));
  EXPECT_NE(elsewhere.id, first.id);

  // Only two of the four sends ended in this chat as messages: the repeat made none, and the one
  // to Cid went elsewhere.
  EXPECT_EQ(ids(page(kAnn, kBob).messages), (std::vector{first.id, reply.id}));

  // A retry after an edit gets the message as it is now, still without a second copy.
  ASSERT_TRUE(store.edit(kAnn, kBob, first.id, "привет!"));
  // The retry still carries the old text, yet the answer has the edited body and revision 2: a
  // known client_id is looked up and its text is not applied again.
  const ChatMessage late = sent(kAnn, kBob, text("c-1", "привет"));
  EXPECT_EQ(late.id, first.id);
  EXPECT_EQ(late.body, "привет!");
  EXPECT_EQ(late.revision, 2);
  EXPECT_EQ(page(kAnn, kBob).messages.size(), 2u);
}

TEST_F(ChatStoreTest, IdsIncreaseAcrossChatsAndRefusalsTakeNone) {
  const auto a = said(kAnn, kBob, "one");
  EXPECT_FALSE(store.send(kAnn, kBob, text("x", "  ")));  // refused: blank
  const auto b = said(kAnn, kCid, "two");
  const auto c = said(kBob, kAnn, "three");
  // One counter serves all chats. The blank message in between was refused before it took an id,
  // so there is no gap between the first and the second.
  EXPECT_EQ(b.id, a.id + 1);
  EXPECT_EQ(c.id, b.id + 1);
  // Equal times are allowed, since messages sent in quick succession may share one clock reading.
  EXPECT_LE(a.sent_at, b.sent_at);
  EXPECT_LE(b.sent_at, c.sent_at);
}

TEST_F(ChatStoreTest, ThePollSinceACursorGetsNewAndEditedMessagesOnce) {
  const auto old = said(kAnn, kBob, "old");
  // Bob's cursor is taken before the changes below and has to cover just the old message.
  const ChatPage first = page(kBob, kAnn);
  ASSERT_TRUE(first.cursor);

  EXPECT_TRUE(page(kBob, kAnn, {std::nullopt, first.cursor}).messages.empty()) << "nothing changed yet";

  // The new message comes first and the edit second, so an answer in the order of changes would
  // start with the new one; the check below wants the lower id first.
  const auto added = said(kAnn, kBob, "new");
  ASSERT_TRUE(store.edit(kAnn, kBob, old.id, "old, edited"));
  const ChatPage changes = page(kBob, kAnn, {std::nullopt, first.cursor});
  EXPECT_EQ(ids(changes.messages), (std::vector{old.id, added.id}))
      << "ascending id whatever the change order";
  EXPECT_FALSE(changes.more);
  EXPECT_EQ(changes.messages[0].revision, 2);
  EXPECT_TRUE(changes.messages[0].edited);
  EXPECT_EQ(changes.messages[0].body, "old, edited");
  EXPECT_FALSE(changes.messages[1].edited);

  const ChatPage after = page(kBob, kAnn, {std::nullopt, changes.cursor});
  EXPECT_TRUE(after.messages.empty());
  // A poll that finds nothing gives the same cursor back, so polling again neither skips nor
  // repeats a change.
  EXPECT_EQ(after.cursor, changes.cursor);
}

TEST_F(ChatStoreTest, ACursorAheadOfTheChatIsBroughtBackToIt) {
  said(kAnn, kBob, "one");
  // The chat has one message, so 1000 lies far beyond it. If the store handed 1000 back, the next
  // message would stay below the cursor and the poll would miss it.
  const ChatPage stale = page(kBob, kAnn, {std::nullopt, 1000});
  EXPECT_TRUE(stale.messages.empty());
  const auto next = said(kAnn, kBob, "two");
  EXPECT_EQ(ids(page(kBob, kAnn, {std::nullopt, stale.cursor}).messages), (std::vector{next.id}));
}

class SmallPagesTest : public ChatStoreTest {
 protected:
  // Three messages to a page, so that a handful of them already fills more than one.
  SmallPagesTest() : ChatStoreTest(3) {}
};

TEST_F(SmallPagesTest, OlderPagesStepBackToTheFirstMessage) {
  std::vector<std::int64_t> all;
  // The two sides take turns as the sender, so the paging has to cover the whole chat and not one
  // person's messages.
  for (int i = 0; i < 7; ++i)
    all.push_back(said(i % 2 == 0 ? kAnn : kBob, i % 2 == 0 ? kBob : kAnn, "m" + std::to_string(i)).id);

  const ChatPage newest = page(kAnn, kBob);
  EXPECT_EQ(ids(newest.messages), (std::vector{all[4], all[5], all[6]}));
  EXPECT_TRUE(newest.more);

  // before is exclusive. With seven messages, before all[4] leaves 0 to 3 and the page takes the
  // newest three, 1 to 3, with more set because 0 remains. Before all[1] only 0 is left, and
  // before all[0] nothing. An id beyond the end gives the same messages as the newest page.
  const struct {
    std::int64_t before;
    std::vector<std::int64_t> ids;
    bool more;
  } cases[] = {
      {all[4], {all[1], all[2], all[3]}, true},
      {all[1], {all[0]}, false},
      {all[0], {}, false},
      {all[6] + 100, {all[4], all[5], all[6]}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    const ChatPage older = page(kAnn, kBob, {c.before, std::nullopt});
    EXPECT_EQ(ids(older.messages), c.ids);
    EXPECT_EQ(older.more, c.more);
    EXPECT_FALSE(older.cursor) << "an older page is no poll position";
  }
}

TEST_F(SmallPagesTest, ChangesBeyondOnePageComeInTurnsWithMore) {
  // Even an empty chat has to give a cursor. Without one the next request would be an ordinary
  // first page and bring the newest three, m2 to m4, instead of m0 to m2.
  const ChatPage start = page(kBob, kAnn);
  std::vector<std::int64_t> all;
  for (int i = 0; i < 5; ++i)
    all.push_back(said(kAnn, kBob, "m" + std::to_string(i)).id);
  const ChatPage one = page(kBob, kAnn, {std::nullopt, start.cursor});
  EXPECT_EQ(ids(one.messages), (std::vector{all[0], all[1], all[2]}));
  EXPECT_TRUE(one.more);
  // The first answer's cursor stops at the third change and not at the end of the chat, so the
  // remaining two of the five come here.
  const ChatPage two = page(kBob, kAnn, {std::nullopt, one.cursor});
  EXPECT_EQ(ids(two.messages), (std::vector{all[3], all[4]}));
  EXPECT_FALSE(two.more);
}

TEST_F(ChatStoreTest, EditsRaiseTheRevisionOfOwnTextOnly) {
  const auto mine = said(kAnn, kBob, "mine");
  const auto theirs = said(kBob, kAnn, "theirs");
  const auto picture = sent(kAnn, kBob, NewMessage{"p", "подпись", std::nullopt, std::nullopt, photo()});
  // Forwards Bob's text into the chat with Cid. Ann is the sender of this message but not the
  // writer of its text, which is what the forward row below tests.
  const auto forward = sent(kAnn, kCid, NewMessage{"f", "", std::nullopt, theirs.id, std::nullopt});

  // The length limit counts characters, not bytes: 4096 Cyrillic letters take 8192 bytes in UTF-8
  // and are saved, while 4097 Latin ones are refused. An empty body is fine for a photo but not
  // for a plain text. An id from another chat gets 404, like one that does not exist, and not the
  // 403 given for someone else's message.
  const struct {
    const char* name;
    std::string peer;
    std::int64_t id;
    std::string body;
    int status;  // 0: saved
    std::string code;
  } cases[] = {
      {"own text", kBob, mine.id, "mine, edited", 0, ""},
      {"the photo's caption removed", kBob, picture.id, "", 0, ""},
      {"own text emptied", kBob, mine.id, " ", 400, chat_code::invalid_message},
      {"too long", kBob, mine.id, std::string(4097, 'x'), 400, chat_code::invalid_message},
      {"4096 Cyrillic letters", kBob, mine.id,
       [] {
         std::string s;
         for (int i = 0; i < 4096; ++i)
           s += "ж";
         return s;
       }(),
       0, ""},
      {"someone else's", kBob, theirs.id, "mine now", 403, chat_code::forbidden},
      {"a forward", kCid, forward.id, "changed", 403, chat_code::forbidden},
      {"no such message", kBob, 9999, "x", 404, chat_code::chat_unavailable},
      {"a message of another chat", kCid, mine.id, "x", 404, chat_code::chat_unavailable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The table saves the same message more than once, so the expected revision is counted from a
    // page read just before each edit instead of being a fixed number.
    auto before = page(kAnn, c.peer).messages;
    auto r = store.edit(kAnn, c.peer, c.id, c.body);
    if (c.status == 0) {
      ASSERT_TRUE(r) << r.error().code;
      EXPECT_EQ(r->body, c.body);
      EXPECT_TRUE(r->edited);
      for (const auto& m : before) {
        if (m.id == c.id) {
          EXPECT_EQ(r->revision, m.revision + 1);
        }
      }
    } else {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error().status, c.status);
      EXPECT_EQ(r.error().code, c.code);
    }
  }
}

TEST_F(ChatStoreTest, APairThatAreNotFriendsHasNoChat) {
  said(kAnn, kBob, "before the break");
  part(kAnn, kBob);
  const struct {
    const char* name;
    std::string me;
    std::string peer;
    int status;
  } cases[] = {
      {"former friends", kAnn, kBob, 403},  {"the other side too", kBob, kAnn, 403},
      {"never friends", kBob, kCid, 403},   {"oneself", kAnn, kAnn, 403},
      {"no such user", kAnn, kNobody, 404},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto history = store.history(c.me, c.peer, {});
    auto send = store.send(c.me, c.peer, text("n", "hi"));
    auto edit = store.edit(c.me, c.peer, 1, "x");
    // A call that succeeded puts a null pointer in the list, so the assertion below catches it;
    // the others point at the error to compare.
    for (const ChatFailure* f : {history ? nullptr : &history.error(), send ? nullptr : &send.error(),
                                 edit ? nullptr : &edit.error()}) {
      ASSERT_NE(f, nullptr);
      EXPECT_EQ(f->status, c.status);
      EXPECT_EQ(f->code, chat_code::chat_unavailable);
    }
  }
  // The conversation is kept: it comes back with the friendship.
  befriend(kAnn, kBob);
  // Exactly one message also shows that the "hi" sent while the friendship was broken was not
  // stored.
  EXPECT_EQ(page(kAnn, kBob).messages.size(), 1u);
}

TEST_F(ChatStoreTest, TheRecentListHasTheLatestMessageOfEachChatNewestFirst) {
  said(kAnn, kBob, "first to Bob");
  said(kCid, kAnn, "from Cid");
  const auto last = said(kBob, kAnn, "last from Bob");
  // The latest message of all, so Cid's chat has to come first although Bob's was the last to
  // receive a text.
  sent(kAnn, kCid, NewMessage{"p", "", std::nullopt, std::nullopt, photo()});
  part(kAnn, kCid);  // a former friend's chat stays listed: the page leaves it out

  auto recent = store.recent(kAnn);
  ASSERT_EQ(recent.size(), 2u);
  EXPECT_EQ(recent[0].peer, kCid);
  EXPECT_EQ(recent[0].preview, "cat.png") << "a bare attachment shows its name";
  EXPECT_EQ(recent[1].peer, kBob);
  EXPECT_EQ(recent[1].preview, "last from Bob");
  EXPECT_EQ(recent[1].sent_at, last.sent_at);

  ASSERT_TRUE(store.edit(kBob, kAnn, last.id, "edited"));
  // The preview follows an edit of the latest message, and Bob's list shows it as well as Ann's
  // would.
  EXPECT_EQ(store.recent(kBob).at(0).preview, "edited");
  EXPECT_TRUE(store.recent(kNobody).empty());
}

TEST_F(ChatStoreTest, RepliesAndForwardsCarryTheirOrigin) {
  const auto question = said(kBob, kAnn, std::string(130, 'q'));
  const auto answer = sent(kAnn, kBob, NewMessage{"r", "ответ", question.id, std::nullopt, std::nullopt});
  EXPECT_EQ(answer.reply_to, question.id);
  EXPECT_EQ(answer.reply_author, "Боб");
  // An excerpt keeps the first 120 characters and adds an ellipsis if the text was longer: 130
  // become 120 and the mark.
  EXPECT_EQ(answer.reply_excerpt, std::string(120, 'q') + "…");

  const auto picture = sent(kBob, kAnn, NewMessage{"p", "кот", std::nullopt, std::nullopt, photo()});
  // The body is sent empty: the caption and the attachment come from the forwarded message, while
  // the sender is the one who forwards.
  const auto forward = sent(kAnn, kCid, NewMessage{"f", "", std::nullopt, picture.id, std::nullopt});
  EXPECT_EQ(forward.sender, kAnn);
  EXPECT_EQ(forward.body, "кот");
  ASSERT_TRUE(forward.media);
  EXPECT_EQ(forward.media->name, "cat.png");
  EXPECT_EQ(forward.forwarded_from, "Боб");
  // Forwarded on, it still names who wrote it first.
  const auto again = sent(kCid, kAnn, NewMessage{"g", "", std::nullopt, forward.id, std::nullopt});
  // Ann sent the message that Cid passes on, so taking the name from the last sender would give
  // hers here.
  EXPECT_EQ(again.forwarded_from, "Боб");

  // forward.id is a real message, but it belongs to the chat with Cid and so cannot be replied to
  // in the chat with Bob.
  const struct {
    const char* name;
    NewMessage message;
  } refused[] = {
      {"a reply to another chat's message", NewMessage{"x1", "a", forward.id, std::nullopt, std::nullopt}},
      {"a forward of an unknown message", NewMessage{"x2", "", std::nullopt, 9999, std::nullopt}},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    auto r = store.send(kAnn, kBob, c.message);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().code, chat_code::chat_unavailable);
  }
  part(kAnn, kBob);
  // The chat with Cid is still open, so the refusal can only come from where the question was
  // written: the chat with Bob, which has just been closed.
  auto closed = store.send(kAnn, kCid, NewMessage{"x3", "", std::nullopt, question.id, std::nullopt});
  ASSERT_FALSE(closed);
  EXPECT_EQ(closed.error().code, chat_code::chat_unavailable)
      << "a closed chat's messages cannot be forwarded";
}

TEST_F(ChatStoreTest, AnInlineAttachmentIsKeptWithItsDecodedSize) {
  // Each group of four characters gives three bytes, less one for each padding sign: "QUI=" is 3 -
  // 1 = 2 and "QQ==" is 3 - 2 = 1. "QUJ" is no full group, the space is outside the alphabet, and
  // padding may stand only at the end.
  const struct {
    const char* name;
    std::string data;
    std::size_t size;  // 0: refused
  } cases[] = {
      {"three bytes", "QUJD", 3},        {"one padded byte", "QQ==", 1},
      {"two padded bytes", "QUI=", 2},   {"empty", "", 0},
      {"not Base64", "QU J", 0},         {"a cut group", "QUJ", 0},
      {"padding inside", "QQ==QUJD", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The client id is built from the row's name, so each row is a message of its own and not a
    // retry that gets an earlier row's answer.
    auto r = store.send(
        kAnn, kBob, NewMessage{std::string("m-") + c.name, "", std::nullopt, std::nullopt, photo(c.data)});
    if (c.size == 0) {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error().code, chat_code::invalid_media);
      continue;
    }
    ASSERT_TRUE(r) << r.error().code;
    ASSERT_TRUE(r->media);
    EXPECT_EQ(r->media->size, c.size);
    // The text is kept as it was sent; decoding serves the check and the size.
    EXPECT_EQ(r->media->data, c.data);
    EXPECT_EQ(r->media->mime, "image/png");
  }
  // The data is the same as in the accepted first row, so the empty name alone causes the refusal.
  auto unnamed = store.send(
      kAnn, kBob, NewMessage{"u", "", std::nullopt, std::nullopt, ChatMedia{"", "image/png", "QUJD", 0}});
  ASSERT_FALSE(unnamed);
  EXPECT_EQ(unnamed.error().code, chat_code::invalid_media);
}

TEST_F(ChatStoreTest, BothCursorsInOneRequestAreRefused) {
  said(kAnn, kBob, "x");
  // Both positions are set, before to 5 and since to 1. They ask for different kinds of page, so
  // the store refuses instead of choosing one.
  auto r = store.history(kAnn, kBob, {5, 1});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().code, chat_code::bad_request);
}

}  // namespace
}  // namespace korvel::fake
