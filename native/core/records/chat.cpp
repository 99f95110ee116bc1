#include "core/records/chat.hpp"

#include "core/json/write.hpp"

namespace korvel {
namespace {

using json::field;
using json::ReadResult;
using json::UnknownKeys;
using json::Value;

const json::RecordSpec<Upload, 3> kUpload{
    "struct Upload",
    "struct Upload with 3 elements",
    UnknownKeys::skip,
    {field<&Upload::name>("name"), field<&Upload::mime>("mime"), field<&Upload::data>("data")}};

const json::RecordSpec<Draft, 5> kDraft{
    "struct Draft",
    "struct Draft with 5 elements",
    UnknownKeys::skip,
    {field<&Draft::client_id>("client_id"), field<&Draft::body>("body"), field<&Draft::reply_to>("reply_to"),
     field<&Draft::forward>("forward"), field<&Draft::media>("media")}};

const json::RecordSpec<CallRequest, 4> kCallRequest{
    "struct CallRequest",
    "struct CallRequest with 4 elements",
    UnknownKeys::reject,
    {field<&CallRequest::action>("action"), field<&CallRequest::device>("device"),
     field<&CallRequest::peer>("peer"), field<&CallRequest::id>("id")}};

void write_optional_integer(std::string& out, const std::optional<std::int64_t>& n) {
  if (n) {
    json::write_integer(out, *n);
  } else {
    json::write_null(out);
  }
}

void write_optional_uuid(std::string& out, const std::optional<Uuid>& id) {
  if (id) {
    json::write_string(out, id->hyphenated());
  } else {
    json::write_null(out);
  }
}

}  // namespace

ReadResult read_into(const Value& v, Upload& out) {
  return json::read_record(v, kUpload, out);
}
ReadResult read_into(const Value& v, Draft& out) {
  return json::read_record(v, kDraft, out);
}
ReadResult read_into(const Value& v, CallRequest& out) {
  return json::read_record(v, kCallRequest, out);
}

void serialize_upload(std::string& out, const Upload& u) {
  json::ObjectWriter w(out);
  json::write_string(w.key("name"), u.name);
  json::write_string(w.key("mime"), u.mime);
  json::write_string(w.key("data"), u.data);
}

void serialize_draft(std::string& out, const Draft& d) {
  json::ObjectWriter w(out);
  json::write_string(w.key("client_id"), d.client_id.hyphenated());
  json::write_string(w.key("body"), d.body);
  write_optional_integer(w.key("reply_to"), d.reply_to);
  write_optional_integer(w.key("forward"), d.forward);
  if (d.media) {
    serialize_upload(w.key("media"), *d.media);
  } else {
    json::write_null(w.key("media"));
  }
}

void serialize_call_action(std::string& out, CallAction action) {
  json::write_string(out, json::enum_name(action));
}

void serialize_call_request(std::string& out, const CallRequest& r) {
  json::ObjectWriter w(out);
  serialize_call_action(w.key("action"), r.action);
  json::write_string(w.key("device"), r.device.hyphenated());
  write_optional_uuid(w.key("peer"), r.peer);
  write_optional_uuid(w.key("id"), r.id);
}

}  // namespace korvel
