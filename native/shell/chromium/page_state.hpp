#pragma once
// What the shell knows about the one page target that is the window "main".

#include <cstdint>
#include <optional>
#include <string>

namespace korvel::shell::chromium {

struct PageState {
  std::string target_id;   // the page target; its top frame has the same id
  std::string session_id;  // our flatten-mode session with it
  std::string frame_url;   // the top frame's committed URL
  std::optional<std::int64_t> window_id;
};

}  // namespace korvel::shell::chromium
