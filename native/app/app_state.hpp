#pragma once
// What the host commands share for the life of the process: the run time, the managed session and the
// context handed to every command.

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/calls_in_flight.hpp"
#include "core/dispatch/context.hpp"
#include "core/runtime/runtime.hpp"
#include "core/session/session.hpp"

namespace korvel::app {

// The photo cache's folder inside the cache directory.
inline constexpr std::string_view kPhotoCacheFolder = "chat-photos-v1";

struct AppState {
  // Declared first, so destroyed last: no task may outlive the run time while the session is still in use.
  Runtime runtime;
  std::unique_ptr<Session> session;  // managed once the set-up hook has run
  // None when the cache directory could not be resolved: the photo cache then keeps nothing on disk.
  std::optional<std::filesystem::path> photo_cache_dir;
  CommandContext context;
  CallsInFlight calls;
  std::atomic<bool> keepalive_ended{false};
};

}  // namespace korvel::app
