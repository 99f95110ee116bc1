#pragma once
// The status line and headers of the final answer, collected from the header lines as they arrive.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvel {

struct ResponseHead {
  int status = 0;
  std::vector<std::pair<std::string, std::string>> headers;  // names lower-cased, in arrival order
  std::optional<std::uint64_t> content_length;               // as declared; none for chunked or absent

  // The first header of that name (any case).
  std::optional<std::string_view> header(std::string_view name) const;
};

// Interim answers (100 Continue) are discarded; trailers after the body are ignored.
class ResponseHeadParser {
 public:
  // One header line as the transport hands it, line ending included. True once the head is complete.
  bool feed(std::string_view line);
  bool complete() const { return complete_; }
  ResponseHead take() { return std::move(head_); }

 private:
  void finish();

  ResponseHead head_;
  bool complete_ = false;
};

}  // namespace korvel
