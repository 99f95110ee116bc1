#pragma once
// Just enough URL parsing to tell origins apart: the authority rules of the URL standard for the schemes with
// a host (userinfo, "\" as a separator, default ports), without host decoding, which the engine has already
// done for every URL it reports.

#include <optional>
#include <string>
#include <string_view>

namespace korvel::shell {

struct UrlParts {
  std::string scheme;       // lowercase
  std::string host;         // lowercase; empty for URLs without an authority (data:, about:)
  std::optional<int> port;  // only a port that is not the scheme's default
  std::string path;         // as written, not percent-decoded; "/" at least for a URL with a host
  std::string query;        // without the "?"
};

// nullopt for text that is no URL, or one whose host is written in a form that needs decoding (percent
// escapes): such a URL never names one of our origins.
std::optional<UrlParts> parse_url(std::string_view url);

}  // namespace korvel::shell
