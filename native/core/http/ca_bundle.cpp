/*
 * Builds one PEM text from libcurl's default bundle and the extra authority's file. Only problems
 * with the extra file are errors; an unreadable system bundle counts as empty.
 */
#include "core/http/ca_bundle.hpp"

#include <curl/curl.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "core/http/http_settings.hpp"

namespace korvel::http_detail {
namespace {

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file sets failbit on the output stream, not on this one, so it reads as an empty
  // string.
  if (in.bad()) return std::nullopt;
  return std::move(text).str();
}

// The bundle the transport was built to use by default.
std::string system_bundle_path() {
  std::string path = http_settings::kFallbackSystemBundle;
  if (CURL* probe = curl_easy_init()) {
    char* built_in = nullptr;
    // A libcurl built without a default bundle gives null, and the fallback path stays.
    if (curl_easy_getinfo(probe, CURLINFO_CAINFO, &built_in) == CURLE_OK && built_in != nullptr)
      path = built_in;
    curl_easy_cleanup(probe);
  }
  return path;
}

}  // namespace

Expected<std::string, std::string> combined_ca_bundle(const std::string& extra_ca_file) {
  auto extra = read_file(extra_ca_file);
  if (!extra) return fail("cannot read the extra certificate authority " + extra_ca_file);
  if (extra->find("-----BEGIN CERTIFICATE-----") == std::string::npos) {
    return fail("no PEM certificate in " + extra_ca_file);
  }
  std::string bundle = read_file(system_bundle_path()).value_or(std::string());
  // Without this break, an unterminated last line would run into the extra file's first line.
  if (!bundle.empty() && bundle.back() != '\n') bundle += '\n';
  bundle += *extra;
  return bundle;
}

}  // namespace korvel::http_detail
