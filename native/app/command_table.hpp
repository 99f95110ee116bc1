#pragma once
// The host commands the dispatcher knows. A command joins the table when the feature that builds it lands;
// until then the page's call of it is refused as not found.

#include <span>

#include "core/dispatch/command.hpp"

namespace korvel::app {

std::span<const CommandEntry> command_table();

}  // namespace korvel::app
