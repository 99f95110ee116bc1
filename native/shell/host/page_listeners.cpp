/*
 * Keeps the page's event subscriptions in a map from id to event name and answers the two commands
 * that change it. Both commands check the body in the same order, first that it is an object, then
 * the event name, so a bad argument becomes a failure answer before the map is touched. Delivery
 * is separate: it only builds the script text, and the caller decides whether to run it.
 */
#include "shell/host/page_listeners.hpp"

#include <limits>
#include <nlohmann/json.hpp>

#include "core/dispatch/command.hpp"
#include "core/json/parse.hpp"
#include "core/json/read.hpp"
#include "core/json/write.hpp"

namespace korvel::shell {
namespace {

constexpr std::string_view kListen = "listen";
constexpr std::string_view kUnlisten = "unlisten";
constexpr std::string_view kNameRule = "an event name holds only letters, digits, `-`, `/`, `:` and `_`";

// The argument object, or the failure answer for the call.
Expected<json::Value, Answer> argument_object(std::string_view command, std::string_view body) {
  auto value = json::parse_canonical(body);
  if (!value) return fail(Answer::failure(invalid_args_text(command, "", value.error())));
  if (!value->is_object())
    return fail(Answer::failure(invalid_args_text(command, "", json::describe(*value))));
  return std::move(*value);
}

Expected<std::string, Answer> event_argument(std::string_view command, const json::Value& args) {
  const json::Value* v = args.find("event");
  if (!v) return fail(Answer::failure(missing_key_text(command, "event")));
  if (!v->is_string()) {
    return fail(
        Answer::failure(invalid_args_text(command, "event", json::invalid_type(*v, "a string").error)));
  }
  if (!is_valid_event_name(v->as_string()))
    return fail(Answer::failure(invalid_args_text(command, "event", kNameRule)));
  return v->as_string();
}

}  // namespace

// Ids start at 1 and keep counting when the map is cleared, so an id left over from an earlier
// document cannot hit a listener of the new one.
std::uint64_t PageListeners::listen(std::string event) {
  const std::uint64_t id = next_id_++;
  by_id_.emplace(id, std::move(event));
  return id;
}

// Both id and name must match: if listen("a") gave 1, unlisten("b", 1) removes nothing. An unknown
// id is ignored.
void PageListeners::unlisten(std::string_view event, std::uint64_t id) {
  const auto it = by_id_.find(id);
  if (it != by_id_.end() && it->second == event) by_id_.erase(it);
}

// Several ids may carry the same event name, so the answer stays true until the last of them is
// removed.
bool PageListeners::has(std::string_view event) const {
  for (const auto& [id, name] : by_id_) {
    if (name == event) return true;
  }
  return false;
}

bool is_valid_event_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '/' || c == ':' || c == '_';
    if (!ok) return false;
  }
  return true;
}

Answer listen_command(PageListeners& listeners, std::string_view body) {
  auto args = argument_object(kListen, body);
  if (!args) return std::move(args).error();
  auto event = event_argument(kListen, *args);
  if (!event) return std::move(event).error();
  std::string out;
  json::write_integer(out, static_cast<std::int64_t>(listeners.listen(std::move(*event))));
  return Answer::json(std::move(out));
}

Answer unlisten_command(PageListeners& listeners, std::string_view body) {
  auto args = argument_object(kUnlisten, body);
  if (!args) return std::move(args).error();
  auto event = event_argument(kUnlisten, *args);
  if (!event) return std::move(event).error();
  const json::Value* id = args->find("eventId");
  if (!id) return Answer::failure(missing_key_text(kUnlisten, "eventId"));
  // The value is read as a signed 64-bit number, which sets the upper bound. Zero passes but
  // matches no listener, as ids start at 1.
  auto number = json::read_integer(*id, 0, std::numeric_limits<std::int64_t>::max(), "u64");
  if (!number) return Answer::failure(invalid_args_text(kUnlisten, "eventId", number.error()));
  listeners.unlisten(*event, static_cast<std::uint64_t>(*number));
  return Answer::json("null");
}

std::string delivery_expression(std::string_view event, std::string_view json_payload) {
  // With the `replace` handler, invalid UTF-8 becomes a replacement character; the default handler
  // would throw.
  const auto literal = [](std::string_view text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  };
  // Event "a" with payload {"n":1} ends in deliver("a", JSON.parse("{\"n\":1}")). The leading test
  // makes the script do nothing in a document without the shim.
  return "window.__korvelHost && window.__korvelHost.deliver(" + literal(event) + ", JSON.parse(" +
         literal(json_payload) + "))";
}

}  // namespace korvel::shell
