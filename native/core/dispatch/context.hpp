#pragma once
// The state the shell injects into commands besides the page's arguments.

namespace korvel {

class Runtime;
class Session;
class HostEvents;
class HostWindow;
class Pending;

struct CommandContext {
  Runtime* runtime = nullptr;
  Session* session = nullptr;    // managed once the set-up hook has run
  HostEvents* events = nullptr;  // host-to-page events
  HostWindow* window = nullptr;  // whether the window "main" still exists
  Pending* pending = nullptr;    // the update slot
};

}  // namespace korvel
