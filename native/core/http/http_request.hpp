#pragma once
// One request as callers build it.

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "core/http/http_settings.hpp"

namespace korvel {

struct HttpRequest {
  std::string method = "GET";  // "GET", "POST", "PATCH", "HEAD", ...
  std::string url;             // https only
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::chrono::milliseconds timeout = http_settings::kRequestTimeout;  // whole request, body included
};

}  // namespace korvel
