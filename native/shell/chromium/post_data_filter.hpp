#pragma once
// Fetch.requestPaused carries a request body twice: base64 in postDataEntries, and as postData, a lossy text
// copy in which every control byte becomes a six-character escape. For a 50 MiB upload that copy is some
// 300 MB of JSON which the shell never reads, so it is cut out of the message text before parsing.

#include <string>

namespace korvel::shell::chromium {

// Empties the value of the request's "postData" in one raw DevTools message; true when it did. Only the
// browser's own key qualifies: the one directly followed by `,"hasPostData":true`, which no header (whose
// values are strings) can imitate. Anything else, a message in another key order included, is left as it was
// and merely parses slower.
bool drop_lossy_post_data(std::string& message);

}  // namespace korvel::shell::chromium
