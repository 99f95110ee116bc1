#pragma once
// The wording of a refused JSON text.

#include <string>
#include <string_view>

namespace korvel::json::detail {

// The message that readers have always given for `text`, which the fast reader has refused: it comes from
// the library reader that once did all reading, so the texts that commands quote stay as they were.
// `fallback` is the fast reader's own message, for a text the library reader would take.
std::string refusal_text(std::string_view text, std::string fallback);

}  // namespace korvel::json::detail
