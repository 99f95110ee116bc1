/*
 * Sorts libcurl result codes into the few error kinds that callers tell apart, and pairs the kind
 * with a readable text.
 */
#include "core/http/curl_error.hpp"

#include <array>
#include <utility>

namespace korvel::http_detail {
namespace {

using Kind = TransportError::Kind;

// Codes left out here end up as Kind::broken below. The array size must equal the number of rows:
// a spare slot would be zero-filled and so match CURLE_OK.
constexpr std::array<std::pair<CURLcode, Kind>, 17> kKinds{{
    {CURLE_UNSUPPORTED_PROTOCOL, Kind::invalid_request},
    {CURLE_URL_MALFORMAT, Kind::invalid_request},
    {CURLE_BAD_FUNCTION_ARGUMENT, Kind::invalid_request},
    {CURLE_COULDNT_RESOLVE_HOST, Kind::connect},
    {CURLE_COULDNT_CONNECT, Kind::connect},
    {CURLE_COULDNT_RESOLVE_PROXY, Kind::connect},
    {CURLE_OPERATION_TIMEDOUT, Kind::timeout},
    {CURLE_SSL_CONNECT_ERROR, Kind::tls},
    {CURLE_PEER_FAILED_VERIFICATION, Kind::tls},
    {CURLE_SSL_CERTPROBLEM, Kind::tls},
    {CURLE_SSL_CIPHER, Kind::tls},
    {CURLE_SSL_CACERT_BADFILE, Kind::tls},
    {CURLE_SSL_ISSUER_ERROR, Kind::tls},
    {CURLE_SSL_PINNEDPUBKEYNOTMATCH, Kind::tls},
    {CURLE_SSL_INVALIDCERTSTATUS, Kind::tls},
    {CURLE_SSL_CRL_BADFILE, Kind::tls},
    {CURLE_ABORTED_BY_CALLBACK, Kind::closed},
}};

}  // namespace

TransportError transport_error_of(CURLcode code, const char* detail) {
  Kind kind = Kind::broken;  // sending or receiving failed, the answer was cut or malformed
  for (const auto& [c, k] : kKinds) {
    if (c == code) kind = k;
  }
  // The text is copied into a string here, so the error does not depend on the caller's buffer
  // afterwards.
  std::string text = (detail != nullptr && detail[0] != '\0') ? detail : curl_easy_strerror(code);
  return TransportError{kind, std::move(text)};
}

}  // namespace korvel::http_detail
