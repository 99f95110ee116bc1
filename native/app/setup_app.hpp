#pragma once
// The set-up hook: run by the shell once the window exists and before the page can call anything, it makes
// the session managed state and starts the keepalive.

#include <string>

#include "app/app_dirs.hpp"
#include "app/app_state.hpp"
#include "core/base/expected.hpp"
#include "core/dispatch/call.hpp"
#include "core/http/http_client.hpp"
#include "core/session/keepalive.hpp"
#include "shell/host/shell_config.hpp"

namespace korvel::app {

struct SetupPlan {
  AppDirs dirs;
  std::string base_url;      // the chat server's API, "https://HOST/v1"
  HttpClient::Options http;  // an extra authority only in test builds
  KeepaliveTiming keepalive = real_keepalive_timing();
};

// In this order: the data directory (fatal when missing), the base URL (fatal when the photo cache's file
// names would grow past the file system's limit), the session (fatal when its HTTP client cannot be
// built), the photo cache's folder (optional), the managed state, the keepalive. Sends no request and opens
// no file.
Expected<void, std::string> setup_app(AppState& app, shell::ShellServices& services, SetupPlan plan);

// The shell's dispatcher: starts a command of the table as a task and takes the call, or leaves it with the
// shell (false), which refuses it as not found.
bool dispatch_call(AppState& app, Call& call);

}  // namespace korvel::app
