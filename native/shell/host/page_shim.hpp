#pragma once
// The script the host puts into every document before the page's own code runs. The engine injects it from
// outside the page, so the page's content security policy does not apply to it and needs no digest for it.

#include <string>
#include <string_view>

namespace korvel::shell {

// The function that the engine puts on the page's global object and through which the shim asks for an edge
// resize (with the edge's name, resize_edge.hpp); the shim takes it off the global object, so that only the
// shim can call it.
inline constexpr std::string_view kResizeBinding = "__korvelResize";
// Likewise the function through which the shim's `call` sends a small JSON call, `[id, command, body]`;
// the host answers it by the shim's `settle`.
inline constexpr std::string_view kCallBinding = "__korvelCall";

// Defines the frozen window.__korvelHost {frameless, on, off, deliver, and with the call binding call and
// settle}; blocks the developer tools, reload
// and context-menu keys, the history keys and mouse buttons, and with `block_zoom` the zoom keys and
// Ctrl+wheel; turns a left press within 6 px of an edge (not when maximized) into a resize.
std::string page_shim_source(bool block_zoom);

}  // namespace korvel::shell
