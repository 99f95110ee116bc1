#pragma once
// What the host commands share for the life of the process: the run time, the managed session, each
// feature's own state with the command table bound to it, and the context handed to every command.

#include <atomic>
#include <memory>
#include <vector>

#include "app/calls_in_flight.hpp"
#include "app/command_table.hpp"
#include "app/features.hpp"
#include "core/dispatch/context.hpp"
#include "core/runtime/runtime.hpp"
#include "core/session/session.hpp"

namespace korvel::app {

struct AppState {
  // Declared first, so destroyed last: no task may outlive the run time while the session is still in use.
  Runtime runtime;
  std::unique_ptr<Session> session;  // managed once the set-up hook has run
  Features features;
  const std::vector<CommandEntry> commands = command_table(features);
  CommandContext context;
  CallsInFlight calls;
  std::atomic<bool> keepalive_ended{false};
};

}  // namespace korvel::app
