#pragma once
// Every request the server received, for tests to inspect afterwards.

#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

#include "fake_server/message.hpp"

namespace korvel::fake {

class RequestLog {
 public:
  // Far more than any test sends; it only keeps a development server polled for days from growing forever.
  static constexpr std::size_t kMaxEntries = 10000;

  void add(const Request& request);  // drops the oldest entry beyond kMaxEntries
  std::vector<Request> snapshot() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::deque<Request> requests_;
};

}  // namespace korvel::fake
