#pragma once
// Which execution context is the top frame's own page world, followed through the Runtime domain's context
// events. The browser installs the shim's binding in the page world of every frame, an about:blank frame's
// included, so a binding call counts only when it comes from this one.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace korvel::shell::chromium {

class MainWorld {
 public:
  void on_created(const nlohmann::json& params, std::string_view main_frame_id);  // executionContextCreated
  void on_destroyed(const nlohmann::json& params);                                // executionContextDestroyed
  void on_cleared() { id_.reset(); }                                              // executionContextsCleared
  // For the params of Runtime.bindingCalled.
  bool sent(const nlohmann::json& binding_params) const;
  // The security origin of the top frame's page world, as its requests' Origin header names it.
  const std::string& origin() const { return origin_; }

 private:
  std::optional<std::int64_t> id_;
  std::string origin_;
};

}  // namespace korvel::shell::chromium
