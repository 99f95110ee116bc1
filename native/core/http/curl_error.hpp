#pragma once
// The transport's result codes in our terms.

#include <curl/curl.h>

#include "core/http/transport_error.hpp"

namespace korvel::http_detail {

// `detail` is the transport's error buffer (may be empty); its generic text stands in when it is.
TransportError transport_error_of(CURLcode code, const char* detail);

}  // namespace korvel::http_detail
