/*
 * Overlays the switched-off decorations on a copy of the present values; fields missing from a
 * short input stay zero.
 */
#include "shell/window/motif_hints.hpp"

#include <algorithm>

namespace korvel::shell {

MotifHints frameless_motif_hints(std::span<const unsigned long> present) {
  MotifHints hints{};
  std::copy_n(present.begin(), std::min(present.size(), hints.size()), hints.begin());
  hints[kMotifFlags] |= kMotifHintsDecorations;
  hints[kMotifDecorations] = 0;
  return hints;
}

}  // namespace korvel::shell
