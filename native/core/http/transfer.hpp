#pragma once
// One exchange on one easy handle: the request's options, the answer's head, and the body handed to one
// consumer as it arrives. Touched only on the engine's thread, except for what the head carried, which the
// waiting task takes once it has been resumed.

#include <curl/curl.h>

#include <boost/asio/any_io_executor.hpp>
#include <memory>
#include <optional>
#include <string>

#include "core/base/expected.hpp"
#include "core/http/body_chunk.hpp"
#include "core/http/completion.hpp"
#include "core/http/http_request.hpp"
#include "core/http/response_head.hpp"
#include "core/http/transport_error.hpp"

namespace korvel::http_detail {

class TrustStore;

// Nothing: the head is in. Otherwise why no answer came.
using HeadResult = std::optional<TransportError>;

class Transfer {
 public:
  Transfer(HttpRequest request, Completion<HeadResult> on_head);
  ~Transfer();
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  // Builds the easy handle; its connections trust what `trust` holds, and nothing else.
  Expected<void, TransportError> open(const TrustStore& trust);
  CURL* easy() const { return easy_; }

  // The transport is done with it (`code`), or it is given up; either way the easy handle goes, and a
  // waiting task hears the outcome. Both must come after the handle has left the multi handle.
  void finish(CURLcode code);
  void give_up(TransportError why);
  // For a client torn down with its executor: frees the handle and drops waiting tasks without resuming them.
  void abandon();

  // Resumes the task waiting for the head, if the head is in, with whatever of the body came along. The
  // engine calls it once the transport has done all it could with the bytes at hand, so that an answer
  // that arrives in one piece reaches its task in one hand-off.
  void deliver_head();

  // Hands over what has arrived, or keeps `consumer` until something does.
  void next_chunk(Completion<BodyChunk> consumer);

  // For the task that got the head: the engine no longer touches these. The body bytes that had arrived by
  // then, once; and whether they were all of it, the transfer done.
  const ResponseHead& head() const { return head_; }
  std::optional<std::string> take_early_bytes();
  bool early_body_whole() const { return early_whole_; }

 private:
  static size_t on_header(char* data, size_t size, size_t count, void* self);
  static size_t on_body(char* data, size_t size, size_t count, void* self);
  void close_easy();
  void end(std::optional<TransportError> failure);
  void serve_consumer();

  HttpRequest request_;
  CURL* easy_ = nullptr;
  curl_slist* header_list_ = nullptr;
  char error_text_[CURL_ERROR_SIZE] = {};

  Completion<HeadResult> on_head_;
  ResponseHeadParser head_parser_;
  ResponseHead head_;
  bool head_due_ = false;  // in, not yet handed on
  std::string early_bytes_;
  bool early_whole_ = false;

  std::string pending_;  // body bytes not yet taken, at most about kBodyHighWater
  bool paused_ = false;
  bool ended_ = false;
  std::optional<TransportError> failure_;
  Completion<BodyChunk> consumer_;
};

}  // namespace korvel::http_detail
