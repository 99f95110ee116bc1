#pragma once
// The browser's own features that would show their chrome over the page, switched off in the profile's
// preferences on every start. The browser keeps everything else it writes there.

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "shell/host/colour.hpp"

namespace korvel::shell::chromium {

struct ProfileSettings {
  bool zoom = false;          // off: any zoom the profile kept is dropped, so the page starts at 100 %
  bool autofill = false;      // the browser's suggestions under form fields and its offers to save them
  std::optional<Rgb> window;  // the window's colour, for what the browser paints before the page does
};

// `current`: the preferences as the browser left them (anything not an object counts as none). Returns them
// with our settings laid over.
nlohmann::json merged_preferences(nlohmann::json current, const ProfileSettings& settings);

}  // namespace korvel::shell::chromium
