#pragma once
// What one read of a body gives: a piece of it, nothing once it has ended, or why it broke off.

#include <optional>
#include <string>

#include "core/base/expected.hpp"
#include "core/http/transport_error.hpp"

namespace korvel {

using BodyChunk = Expected<std::optional<std::string>, TransportError>;

}  // namespace korvel
