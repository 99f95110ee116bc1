#pragma once
// Query values in the application/x-www-form-urlencoded form, written here rather than taken from the HTTP
// library so that the set of bytes left as they are is exactly the form's and does not follow a library's
// notion of "unreserved".

#include <string>
#include <string_view>

namespace korvel {

// Letters, digits and "*-._" stay; a space becomes "+"; every other byte becomes "%XX" (upper-case hex).
// The text is taken as bytes, so UTF-8 is encoded byte by byte.
std::string form_urlencode(std::string_view text);

}  // namespace korvel
