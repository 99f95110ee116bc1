// Which messages of an answer the media index takes in.

#include <gtest/gtest.h>

#include "chat/record_chat_media.hpp"
#include "core/json/canonical.hpp"

namespace korvel {
namespace {

// Uses EXPECT because ASSERT needs a function that returns void. After a failed parse it returns
// an empty Uuid, so the missing value is never dereferenced.
Uuid uuid(std::string_view text) {
  auto id = Uuid::parse(text);
  EXPECT_TRUE(id) << text;
  return id ? *id : Uuid{};
}

const Uuid kPeer = uuid("11111111-1111-4111-8111-111111111111");
const Uuid kOther = uuid("22222222-2222-4222-8222-222222222222");

// The id goes in as raw JSON, without quotes, so a case can pass `7.0`, `-3` or a quoted `"7"` to
// try other kinds of value. `photo("7")` gives `{"id":7,"media_type":"image/jpeg"}`.
std::string photo(std::string_view id, std::string_view type = "image/jpeg") {
  return std::string(R"({"id":)") + std::string(id) + R"(,"media_type":")" + std::string(type) + R"("})";
}

// The watch gathers ids while `canonical_text` goes through the answer, and `record` then puts
// them into the index. An id counts only as a whole number from 1 to 9223372036854775807, next to
// one of four exactly spelled image types. Where `messages` ends up an array, its elements count
// and the outer object's own fields do not: the case with id 8 outside and 4 inside records only
// 4.
TEST(RecordChatMedia, TakesInThePhotoMessagesOfAPageOrOfOneMessage) {
  const struct {
    const char* name;
    std::string answer;
    // Ids in the order the index must hold them; an empty list means that the answer adds nothing.
    std::vector<std::int64_t> recorded;
  } cases[] = {
      {"a page",
       R"({"messages":[)" + photo("3") + "," + photo("4", "video/mp4") + "," + photo("5", "image/png") +
           R"(],"more":true,"cursor":9})",
       {3, 5}},
      {"the four image types",
       R"({"messages":[)" + photo("1", "image/png") + "," + photo("2", "image/gif") + "," +
           photo("3", "image/jpeg") + "," + photo("4", "image/webp") + "]}",
       {1, 2, 3, 4}},
      {"one message", photo("7"), {7}},
      {"messages that is no array is one message",
       R"({"messages":{"id":1},"id":8,"media_type":"image/gif"})",
       {8}},
      {"id 7.0", photo("7.0"), {}},
      {"id 0", photo("0"), {}},
      {"id -3", photo("-3"), {}},
      {"id as text", photo("\"7\""), {}},
      {"id past the 64-bit range", photo("9223372036854775808"), {}},
      {"the largest id", photo("9223372036854775807"), {9223372036854775807}},
      {"a type in capitals", photo("7", "image/PNG"), {}},
      {"another image type", photo("7", "image/svg+xml"), {}},
      {"a file", photo("7", "application/octet-stream"), {}},
      {"no type", R"({"id":7})", {}},
      {"a page with something else among the messages", R"({"messages":[null,7,)" + photo("6") + "]}", {6}},
      {"an array", "[" + photo("7") + "]", {}},
      // Keys twice: the last one is the one the page gets.
      {"an id given twice", R"({"id":1,"id":7,"media_type":"image/png"})", {7}},
      {"a photo type replaced", R"({"media_type":"image/png","id":7,"media_type":"video/mp4"})", {}},
      {"an id replaced by text", R"({"id":7,"media_type":"image/png","id":"7"})", {}},
      {"an array of messages replaced by an object",
       R"({"messages":[)" + photo("3") + R"(],"messages":{"id":1},"id":8,"media_type":"image/gif"})",
       {8}},
      {"an object replaced by an array of messages",
       R"({"messages":{"id":1},"messages":[)" + photo("4") + R"(],"id":8,"media_type":"image/gif"})",
       {4}},
      {"a message's fields given twice", R"({"messages":[{"id":2,"media_type":"image/gif","id":5}]})", {5}},
      // Only a message's own fields count, not those of what it holds.
      {"the fields of a nested object",
       R"({"messages":[{"id":5,"media":{"id":9,"media_type":"image/png"}},{"x":)" + photo("6") + "}]}",
       {}},
      {"a nested page", R"({"page":{"messages":[)" + photo("3") + "]}}", {}},
      {"messages under a message", R"({"messages":[{"messages":[)" + photo("3") + R"(]}]})", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new watch for each case, so no id or half-read message carries over from the one before.
    ChatMediaWatch photos;
    auto text = json::canonical_text(c.answer, photos);
    ASSERT_TRUE(text) << text.error();
    Identity identity(kOther);
    // An entry already there shows that recording adds behind what the index holds, and that an
    // answer without photos leaves it unchanged.
    identity.media_index.record({kOther, 1});
    // The identity was built with `kOther`, so finding `kPeer` in the new entries shows that the
    // peer comes from this argument.
    photos.record(identity, kPeer);
    std::vector<MediaRef> expected{{kOther, 1}};
    for (std::int64_t id : c.recorded)
      expected.push_back({kPeer, id});
    EXPECT_EQ(identity.media_index.snapshot(), expected);
  }
}

// The index starts full with ids 1 to `kCapacity`. Two new photos push out the two oldest, 1 and
// 2, so the snapshot, oldest first, begins at 3 and ends with 10 and 11.
TEST(RecordChatMedia, AFullIndexDropsItsOldestEntriesForANewPage) {
  Identity identity(kOther);
  for (std::int64_t id = 1; id <= static_cast<std::int64_t>(MediaIndex::kCapacity); ++id)
    identity.media_index.record({kOther, id});
  ChatMediaWatch photos;
  ASSERT_TRUE(json::canonical_text(R"({"messages":[)" + photo("10") + "," + photo("11") + "]}", photos));
  photos.record(identity, kPeer);
  auto entries = identity.media_index.snapshot();
  // Must stop the test on a mismatch: with fewer than two entries, `size() - 2` below would wrap
  // round and index out of range.
  ASSERT_EQ(entries.size(), MediaIndex::kCapacity);
  EXPECT_EQ(entries.front(), (MediaRef{kOther, 3}));
  EXPECT_EQ(entries[entries.size() - 2], (MediaRef{kPeer, 10}));
  EXPECT_EQ(entries.back(), (MediaRef{kPeer, 11}));
}

}  // namespace
}  // namespace korvel
