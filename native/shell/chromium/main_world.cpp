/*
 * Tracks the id of one execution context as events report it created and destroyed, and compares
 * binding calls with it.
 */
#include "shell/chromium/main_world.hpp"

#include "shell/chromium/json_fields.hpp"

namespace korvel::shell::chromium {

void MainWorld::on_created(const nlohmann::json& params, std::string_view main_frame_id) {
  const nlohmann::json* context = json_member(params, "context");
  const nlohmann::json* aux = context ? json_member(*context, "auxData") : nullptr;
  // A missing frameId reads as "", which would equal an empty main_frame_id; hence the separate
  // test.
  if (!aux || main_frame_id.empty() || json_string(*aux, "frameId") != main_frame_id) return;
  // Isolated worlds (ours or an extension's) share the frame but not the page's globals.
  if (!json_bool(*aux, "isDefault")) return;
  if (const auto id = json_int(*context, "id")) {
    id_ = id;
    origin_ = json_string(*context, "origin");
  }
}

void MainWorld::on_destroyed(const nlohmann::json& params) {
  // Only the current id counts: with 7 current, a late notice for 4 changes nothing.
  if (id_ && json_int(params, "executionContextId") == id_) id_.reset();
}

bool MainWorld::sent(const nlohmann::json& binding_params) const {
  // Without the first test, a call lacking an id would match an unset id_, as two empty optionals
  // compare equal.
  return id_ && json_int(binding_params, "executionContextId") == id_;
}

}  // namespace korvel::shell::chromium
