#pragma once
// One page-to-host call as the shell hands it over, and the one answer it gets.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/error_code.hpp"

namespace korvel {

struct Answer {
  enum class Kind { json, bytes, failure };
  Kind kind = Kind::failure;
  std::string data;  // JSON text, raw bytes, or the failure value (an error code or a shell text)

  static Answer json(std::string text) { return {Kind::json, std::move(text)}; }
  static Answer bytes(std::string raw) { return {Kind::bytes, std::move(raw)}; }
  static Answer failure(std::string text) { return {Kind::failure, std::move(text)}; }
  static Answer failure(const ErrorCode& code) { return {Kind::failure, code.text()}; }
};

// Answers the page exactly once. One that goes out of scope unanswered (a task that ended without an answer,
// or was destroyed with the run time) answers "internal", so that no page call is left hanging.
class Responder {
 public:
  using Send = std::function<void(Answer)>;

  Responder() = default;
  explicit Responder(Send send) : send_(std::move(send)) {}
  Responder(Responder&& other) noexcept : send_(std::exchange(other.send_, nullptr)) {}
  Responder& operator=(Responder&& other) noexcept;
  Responder(const Responder&) = delete;
  Responder& operator=(const Responder&) = delete;
  ~Responder();

  void respond(Answer answer);
  bool pending() const { return static_cast<bool>(send_); }

 private:
  Send send_;
};

struct Header {
  std::string name;  // lowercase
  std::string value;
};

struct Call {
  std::string command;
  std::string body;             // the JSON argument object, or the raw body of a raw call
  std::vector<Header> headers;  // the request headers, for raw calls
  Responder responder;

  std::string_view header(std::string_view name) const;
};

}  // namespace korvel
