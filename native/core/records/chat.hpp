#pragma once
// What the page asks to send for a chat message and for a personal call.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json/read.hpp"
#include "core/json/uuid.hpp"

namespace korvel {

struct Upload {
  std::string name;
  std::string mime;
  std::string data;  // Base64, carried as it came
  friend bool operator==(const Upload&, const Upload&) = default;
};

struct Draft {
  Uuid client_id;
  std::string body;
  std::optional<std::int64_t> reply_to;
  std::optional<std::int64_t> forward;
  std::optional<Upload> media;
  friend bool operator==(const Draft&, const Draft&) = default;
};

enum class CallAction : std::uint8_t { state, start, accept, join, end };

struct CallRequest {
  CallAction action = CallAction::state;
  Uuid device;
  std::optional<Uuid> peer;
  std::optional<Uuid> id;
  friend bool operator==(const CallRequest&, const CallRequest&) = default;
};

json::ReadResult read_into(const json::Value& v, Upload& out);
json::ReadResult read_into(const json::Value& v, Draft& out);
json::ReadResult read_into(const json::Value& v, CallRequest& out);

void write_into(std::string& out, const Upload& upload);
void write_into(std::string& out, const Draft& draft);
void write_into(std::string& out, const CallRequest& request);

// By name, for the call sites: the bodies sent to the server and the answers given to the page.
void serialize_upload(std::string& out, const Upload& upload);
void serialize_draft(std::string& out, const Draft& draft);
void serialize_call_action(std::string& out, CallAction action);
void serialize_call_request(std::string& out, const CallRequest& request);

}  // namespace korvel

template <>
struct korvel::json::EnumNames<korvel::CallAction> {
  static constexpr std::array<std::string_view, 5> names{"state", "start", "accept", "join", "end"};
};
