#pragma once
// Host-to-page events: how a command tells the page something without being asked.

#include <string_view>

namespace korvel {

class HostEvents {
 public:
  virtual ~HostEvents() = default;

  // Hands `event` with its payload (one JSON text) to the page's listeners of that event; an event without a
  // listener is dropped. Callable from any thread; events emitted from one thread reach the page in order.
  virtual void emit(std::string_view event, std::string_view json_payload) = 0;
};

}  // namespace korvel
