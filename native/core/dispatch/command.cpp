#include "core/dispatch/command.hpp"

#include "core/base/text.hpp"

namespace korvel {

std::string_view RawRequest::header(std::string_view name) const {
  for (const auto& h : headers) {
    if (h.name == name) return h.value;
  }
  return {};
}

std::string invalid_args_text(std::string_view command, std::string_view key, std::string_view reason) {
  // A reader's message may quote the page's bytes where it stopped, which can be half a character; the text
  // goes to the page, which needs it whole.
  const std::string quoted = whole_characters(reason);
  if (key.empty()) return "invalid args for command `" + std::string(command) + "`: " + quoted;
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " + quoted;
}

std::string missing_key_text(std::string_view command, std::string_view key) {
  return "command " + std::string(command) + " missing required key " + std::string(key);
}

Answer answer_json(Result<std::string> result) {
  if (!result) return Answer::failure(result.error());
  return Answer::json(std::move(*result));
}

}  // namespace korvel
