#pragma once
// Misbehaving answers of the media route, set per attachment path by a test, in process or through a control
// route:
//
//   POST /test/media-fault?path=/v1/chats/{peer}/{id}/media&fault=F[&bytes=N]
//
//   declare      200 declaring a Content-Length of N bytes over a short body (then the connection closes): a
//                client that checks the declaration refuses it before reading, one that reads finds it cut
//   body         200 with N bytes of a fixed pattern and their true length
//   chunked      the same N bytes in chunks, with no length declared before them
//   empty        200 with no body
//   unavailable  404 {"error":"chat_unavailable"}
//   none         the stored attachment again
//
// A fault stays until it is replaced or cleared, and is answered to any live token, before the chat is looked
// at. A held answer is the control route /test/hold on the same path. Done is 204; an unknown fault, a
// missing count or a path outside /v1/ is 400 {"error":"bad_request"}.

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "fake_server/fake_server.hpp"

namespace korvel::fake {

enum class MediaFaultKind { declare, body, chunked, empty, unavailable };

struct MediaFault {
  MediaFaultKind kind = MediaFaultKind::empty;
  std::size_t bytes = 0;  // declare, body, chunked
};

// Thread-safe.
class MediaFaults {
 public:
  void set(std::string path, MediaFault fault);
  void clear(const std::string& path);
  std::optional<MediaFault> find(const std::string& path) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, MediaFault> faults_;
};

// `bytes` bytes of the pattern the faults send: byte i is i mod 251, so that a cut or shifted body shows.
std::string media_pattern(std::size_t bytes);

Response fault_answer(const MediaFault& fault);

void install_media_fault_route(FakeServer& server, std::shared_ptr<MediaFaults> faults);

}  // namespace korvel::fake
