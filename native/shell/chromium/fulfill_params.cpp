#include "shell/chromium/fulfill_params.hpp"

#include <nlohmann/json.hpp>

#include "shell/chromium/base64.hpp"

namespace korvel::shell::chromium {

std::string fulfill_params(std::string_view request_id, const PageAnswer& answer) {
  nlohmann::json headers = nlohmann::json::array();
  for (const auto& h : answer.headers)
    headers.push_back({{"name", h.name}, {"value", h.value}});
  // The body is written by hand: base64 needs no escaping, and a 50 MiB answer should not be copied twice.
  std::string text = "{\"requestId\":";
  text += nlohmann::json(request_id).dump();
  text += ",\"responseCode\":";
  text += std::to_string(answer.status);
  text += ",\"responseHeaders\":";
  text += headers.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  text += ",\"body\":\"";
  const std::size_t body_at = text.size();
  text.resize(body_at + base64_encoded_size(answer.body.size()) + 2);
  base64_encode_into(answer.body, text.data() + body_at);
  text[text.size() - 2] = '"';
  text.back() = '}';
  return text;
}

}  // namespace korvel::shell::chromium
