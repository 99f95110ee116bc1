#pragma once
// What every connection shares with the server: routes, the log, the gates and the handshake count. Held by
// shared pointer so that it outlives connections that the io_context destroys last.

#include <atomic>
#include <cstddef>

#include "fake_server/answer_cuts.hpp"
#include "fake_server/gates.hpp"
#include "fake_server/request_log.hpp"
#include "fake_server/router.hpp"

namespace korvel::fake {

struct ServerState {
  Router router;
  RequestLog log;
  Gates gates;
  AnswerCuts cuts;
  std::atomic<std::size_t> handshakes{0};
};

}  // namespace korvel::fake
