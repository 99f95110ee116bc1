#include "core/dispatch/call.hpp"

namespace korvel {

Responder& Responder::operator=(Responder&& other) noexcept {
  if (this != &other) {
    if (send_) respond(Answer::failure(ErrorCode(errc::internal)));
    send_ = std::move(other.send_);
    other.send_ = nullptr;
  }
  return *this;
}

Responder::~Responder() {
  if (send_) respond(Answer::failure(ErrorCode(errc::internal)));
}

void Responder::respond(Answer answer) {
  auto send = std::exchange(send_, nullptr);
  if (!send) return;
  try {
    send(std::move(answer));
  } catch (...) {
    // The page's side is gone or broken; there is nobody left to tell.
  }
}

std::string_view Call::header(std::string_view name) const {
  for (const auto& h : headers) {
    if (h.name == name) return h.value;
  }
  return {};
}

}  // namespace korvel
