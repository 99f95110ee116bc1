#pragma once
// Fetch.requestPaused carries a request body twice: base64 in postDataEntries, and as postData, a lossy text
// copy in which every control byte becomes a six-character escape. For a 50 MiB upload that copy is some
// 300 MB of JSON which the shell never reads, so it is cut out of the message text before parsing.

#include <string>
#include <string_view>
#include <vector>

namespace korvel::shell::chromium {

// Empties the value of the request's "postData" in one raw DevTools message; true when it did. Only the
// browser's own key qualifies: the one directly followed by `,"hasPostData":true`, which no header (whose
// values are strings) can imitate. Anything else, a message in another key order included, is left as it was
// and merely parses slower.
bool drop_lossy_post_data(std::string& message);

// What stands in a request's postDataEntries for a part moved out by cut_post_data_entries: no base64 text.
inline constexpr std::string_view kCutEntry = "*";

// The base64 parts of a paused request's postDataEntries, moved out of one raw Fetch.requestPaused message in
// their order, each leaving kCutEntry in its place: the JSON reader would otherwise step through every
// character of a body of tens of MiB only to copy it. Only the browser's own layout qualifies (the message's
// method first, entries holding nothing but "bytes"); the cut stops at anything else, and what is left
// parses as before.
std::vector<std::string> cut_post_data_entries(std::string& message);

}  // namespace korvel::shell::chromium
