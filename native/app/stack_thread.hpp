#pragma once
// A job on a thread of its own with a stack of a given size, waited for by the caller.

#include <cstddef>
#include <functional>
#include <string>

#include "core/base/expected.hpp"

namespace korvel::app {

// The context is built with this much stack, whatever the main thread's limit happens to be.
inline constexpr std::size_t kContextStackBytes = 8 * 1024 * 1024;

// Runs `job` on a new thread whose stack is `stack_bytes` and returns when it has finished. Fails, without
// running the job, when no such thread can be made. `job` must not throw.
Expected<void, std::string> run_with_stack(std::size_t stack_bytes, std::function<void()> job);

}  // namespace korvel::app
