/*
 * Maps uploads, drafts and call requests to and from JSON with one table per record, used in both
 * directions. Reading starts from an already parsed value, not from text. A draft can hold an
 * upload, so its `media` field relies on the `Upload` overloads defined here.
 */
#include "core/records/chat.hpp"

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

// `reply_to`, `forward` and `media` are optionals, which the json writer puts out as null when
// empty.
const json::RecordSpec<Draft, 5> kDraft{
    "struct Draft",
    "struct Draft with 5 elements",
    UnknownKeys::skip,
    {field<&Draft::client_id>("client_id"), field<&Draft::body>("body"), field<&Draft::reply_to>("reply_to"),
     field<&Draft::forward>("forward"), field<&Draft::media>("media")}};

// The one table here that rejects unknown keys. `peer` and `id` are optionals, `action` and
// `device` are not.
const json::RecordSpec<CallRequest, 4> kCallRequest{
    "struct CallRequest",
    "struct CallRequest with 4 elements",
    UnknownKeys::reject,
    {field<&CallRequest::action>("action"), field<&CallRequest::device>("device"),
     field<&CallRequest::peer>("peer"), field<&CallRequest::id>("id")}};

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

void write_into(std::string& out, const Upload& upload) {
  json::write_record(out, kUpload, upload);
}
void write_into(std::string& out, const Draft& draft) {
  json::write_record(out, kDraft, draft);
}
void write_into(std::string& out, const CallRequest& request) {
  json::write_record(out, kCallRequest, request);
}

void serialize_upload(std::string& out, const Upload& upload) {
  write_into(out, upload);
}
void serialize_draft(std::string& out, const Draft& draft) {
  write_into(out, draft);
}
void serialize_call_action(std::string& out, CallAction action) {
  // An enum has no table; the json template writes its name as a string, so CallAction::join
  // becomes "join" with the quotes. The json:: is needed, because an unqualified call would
  // consider only the overloads of this namespace.
  json::write_into(out, action);
}
void serialize_call_request(std::string& out, const CallRequest& request) {
  write_into(out, request);
}

}  // namespace korvel
