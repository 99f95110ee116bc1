#include "shell/chromium/profile_preferences.hpp"

#include <array>
#include <cstdint>
#include <initializer_list>

namespace korvel::shell::chromium {
namespace {

using nlohmann::json;

struct Setting {
  std::initializer_list<std::string_view> path;
  json value;
};

// Each with the bubble, bar or prompt it keeps away.
const std::array<Setting, 10>& fixed_settings() {
  static const std::array<Setting, 10> settings = {{
      // No speculative connections to hosts the page merely names.
      {{"net", "network_prediction_options"}, 2},
      // "Save password?" after a sign-in or a registration, and the password checks that follow it.
      {{"credentials_enable_service"}, false},
      {{"credentials_enable_autosignin"}, false},
      {{"profile", "password_manager_leak_detection"}, false},
      // "Translate this page?" for a page in Russian.
      {{"translate", "enabled"}, false},
      // Spelling suggestions and the offer of the online spelling service.
      {{"browser", "enable_spellchecking"}, false},
      {{"spellcheck", "use_spelling_service"}, false},
      // "Restore pages?" after the browser was ended uncleanly.
      {{"profile", "exit_type"}, "Normal"},
      // Sign-in promotions.
      {{"signin", "allowed"}, false},
      // The dark scheme for the browser's own surfaces, so that nothing light shows before the page paints.
      {{"browser", "theme", "color_scheme2"}, 2},
  }};
  return settings;
}

// Suggestion lists under the page's fields and "Save address?" / "Save card?".
constexpr std::array<std::string_view, 3> kAutofillKeys = {"enabled", "profile_enabled",
                                                           "credit_card_enabled"};
constexpr std::string_view kAutofillParent = "autofill";

// Where the browser keeps zoom levels: per host and the profile's default.
constexpr std::array<std::string_view, 2> kZoomKeys = {"per_host_zoom_levels", "default_zoom_level"};
constexpr std::string_view kZoomParent = "partition";

void set_at(json& root, std::initializer_list<std::string_view> path, const json& value) {
  json* at = &root;
  const auto last = path.end() - 1;
  for (auto it = path.begin(); it != last; ++it) {
    json& next = (*at)[std::string(*it)];
    if (!next.is_object()) next = json::object();
    at = &next;
  }
  (*at)[std::string(*last)] = value;
}

// The browser stores a colour as a signed 32-bit ARGB number.
std::int32_t argb(const Rgb& c) {
  const std::uint32_t value = 0xFF000000u | (static_cast<std::uint32_t>(c.r) << 16) |
                              (static_cast<std::uint32_t>(c.g) << 8) | static_cast<std::uint32_t>(c.b);
  return static_cast<std::int32_t>(value);
}

}  // namespace

json merged_preferences(json current, const ProfileSettings& settings) {
  if (!current.is_object()) current = json::object();
  for (const auto& s : fixed_settings())
    set_at(current, s.path, s.value);
  for (const auto key : kAutofillKeys)
    set_at(current, {kAutofillParent, key}, settings.autofill);
  if (settings.window) set_at(current, {"browser", "theme", "user_color2"}, argb(*settings.window));
  if (!settings.zoom) {
    auto partition = current.find(kZoomParent);
    if (partition != current.end() && partition->is_object()) {
      for (const auto key : kZoomKeys)
        partition->erase(std::string(key));
    }
  }
  return current;
}

}  // namespace korvel::shell::chromium
