#pragma once
// _MOTIF_WM_HINTS, the property by which window managers are asked to leave out their decorations. Five
// values: flags, functions, decorations, input mode, status.

#include <array>
#include <span>

namespace korvel::shell {

using MotifHints = std::array<unsigned long, 5>;

inline constexpr unsigned long kMotifHintsDecorations = 2;  // the flag that makes `decorations` count
inline constexpr std::size_t kMotifFlags = 0;
inline constexpr std::size_t kMotifDecorations = 2;

// The window's present hints (empty or short when it has none) with decorations switched off, keeping what
// the browser set for the other fields, such as which window functions the manager offers.
MotifHints frameless_motif_hints(std::span<const unsigned long> present);

}  // namespace korvel::shell
