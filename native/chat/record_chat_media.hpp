#pragma once
// Which photo messages an answer showed to this sign-in, picked out while the answer is made canonical.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/json/uuid.hpp"
#include "core/session/identity.hpp"

namespace korvel {

// A watcher of json::canonical_text for a chat answer: a history page (an object whose "messages" is an
// array) or else one message. A message counts when its "id" is an integer of 1 and up and its "media_type"
// is exactly one of the cacheable image types. Keys that occur twice count as the canonical form keeps them:
// the last one.
class ChatMediaWatch {
 public:
  void null() { value(Kind::other); }
  void boolean(bool) { value(Kind::other); }
  void number(std::string_view text, bool integral);
  void string(std::string_view decoded, bool escaped);
  void key(std::string_view decoded, bool escaped);
  void start_object();
  void end_object();
  void start_array();
  void end_array();

  // The ids of the photo messages of the whole answer, once it has been read without a fault.
  std::vector<std::int64_t> photo_ids() const;
  // Those ids appended for `peer`, the whole set under one hold of the index.
  void record(Identity& identity, const Uuid& peer) const;

 private:
  enum class Key : std::uint8_t { other, id, media_type, messages };
  enum class Kind : std::uint8_t { other, number, string, object, array };
  // The two fields of one message object, each as its last occurrence left it.
  struct Fields {
    std::optional<std::int64_t> id;
    bool photo = false;
    void clear() { *this = Fields{}; }
  };

  void value(Kind kind, std::string_view text = {}, bool integral = false);
  static void take(Fields& fields, Key key, Kind kind, std::string_view text, bool integral);

  std::size_t depth_ = 0;  // containers open around the next token
  bool top_object_ = false;
  Key top_key_ = Key::other;
  Fields top_;
  // The last "messages" of the top object: an array (its photo ids so far) or not.
  bool messages_array_ = false;
  bool in_messages_ = false;
  std::vector<std::int64_t> messages_;
  Key message_key_ = Key::other;
  Fields message_;
  bool in_message_ = false;
};

}  // namespace korvel
