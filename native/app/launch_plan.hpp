#pragma once
// Where this start's data lives, which chat server it talks to, and how the shell is set up: in a release
// build all of it follows from the built-in configuration and the XDG folders; a test build may change it
// through its KORVEL_TEST_ variables (app/test_hooks.hpp).

#include <string>

#include "app/config/window_config.hpp"
#include "app/environment.hpp"
#include "app/setup_app.hpp"
#include "core/base/expected.hpp"
#include "shell/host/shell_config.hpp"

namespace korvel::app {

struct LaunchPlan {
  shell::ShellConfig shell;
  SetupPlan setup;
};

// `main`: the configuration's window "main", as the shell is to create it. Fails when there is no data
// folder (the browser's profile lives in it) or, in a test build, when a test variable is malformed.
Expected<LaunchPlan, std::string> plan_launch(const Environment& env, const WindowConfig& main);

}  // namespace korvel::app
