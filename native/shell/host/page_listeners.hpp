#pragma once
// The page's subscriptions to host events ("plugin:event|listen" / "unlisten") and the delivery of one event
// to the shim. A subscription belongs to the document that made it: a new document starts with none.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "core/dispatch/call.hpp"

namespace korvel::shell {

class PageListeners {
 public:
  std::uint64_t listen(std::string event);
  void unlisten(std::string_view event, std::uint64_t id);
  bool has(std::string_view event) const;
  void clear() { by_id_.clear(); }

 private:
  std::uint64_t next_id_ = 1;
  std::map<std::uint64_t, std::string> by_id_;
};

// Event names are letters, digits, "-", "/", ":" and "_", at least one.
bool is_valid_event_name(std::string_view name);

// `{event}` -> the new listener's id; `{event, eventId}` -> null. Bad arguments get the invalid-argument
// texts.
Answer listen_command(PageListeners& listeners, std::string_view body);
Answer unlisten_command(PageListeners& listeners, std::string_view body);

// The script that hands one event to the shim. Both texts travel as string literals and the payload is parsed
// by JSON.parse in the page, so no text of a command ever becomes code.
std::string delivery_expression(std::string_view event, std::string_view json_payload);

}  // namespace korvel::shell
