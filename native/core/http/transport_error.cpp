/*
 * Maps a transport failure to a static name and to one of two command codes.
 */
#include "core/http/transport_error.hpp"

namespace korvel {

const char* kind_name(TransportError::Kind kind) {
  switch (kind) {
    case TransportError::Kind::invalid_request:
      return "invalid_request";
    case TransportError::Kind::connect:
      return "connect";
    case TransportError::Kind::tls:
      return "tls";
    case TransportError::Kind::timeout:
      return "timeout";
    case TransportError::Kind::broken:
      return "broken";
    case TransportError::Kind::closed:
      return "closed";
  }
  // Only a value outside the enumeration gets here, since each enumerator returns above.
  return "broken";
}

ErrorCode to_error_code(const TransportError& error) {
  if (error.kind == TransportError::Kind::invalid_request) return ErrorCode(errc::internal);
  // Timeouts, refused certificates (tls) and given-up transfers (closed) all end here too;
  // `detail` is dropped.
  return ErrorCode(errc::offline);
}

}  // namespace korvel
