#pragma once
// What every command is given besides the page's arguments: the process's run time, the session, the
// host-to-page events and the window. A feature's own state is no part of it: it is bound into that
// feature's command entries (see command.hpp).

namespace korvel {

class Runtime;
class Session;
class HostEvents;
class HostWindow;

struct CommandContext {
  Runtime* runtime = nullptr;
  Session* session = nullptr;    // managed once the set-up hook has run
  HostEvents* events = nullptr;  // host-to-page events
  HostWindow* window = nullptr;  // whether the window "main" still exists
};

}  // namespace korvel
