#pragma once
// The navigation guard: which URLs the window may show.

#include <string_view>

namespace korvel::shell {

// True exactly for a URL of the app origin http://korvel.localhost: scheme "http", host "korvel.localhost",
// no explicit port (":80" counts as none), compared exactly after normalisation (scheme and host lowercased).
// https with the same host, any other port, file:, data:, about: and every other site are refused.
bool is_local_page(std::string_view url);

}  // namespace korvel::shell
