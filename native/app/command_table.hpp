#pragma once
// The host commands the dispatcher knows: every feature's, each bound to its feature's state. A command the
// page may call that is in no feature's table is refused as not found.

#include <vector>

#include "app/features.hpp"
#include "core/dispatch/command.hpp"

namespace korvel::app {

// Built once per process; `features` must outlive it.
std::vector<CommandEntry> command_table(Features& features);

}  // namespace korvel::app
