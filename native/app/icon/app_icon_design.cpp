// Written by tools/app_icon/make-app-icon.mjs from the design there; do not edit.
#include "app/icon/app_icon_design.hpp"

namespace korvel::app {

// One row of pixels a line.
// clang-format off
const std::array<PaletteEntry, 7> kIconPalette{{
    {'.', {0x00, 0x00, 0x00, 0x00}},
    {'o', {0x07, 0x0F, 0x21, 0xFF}},
    {'b', {0x42, 0x7A, 0x99, 0xFF}},
    {'s', {0x0B, 0x1A, 0x31, 0xFF}},
    {'N', {0x13, 0x2B, 0x46, 0xFF}},
    {'W', {0xDE, 0xF2, 0xFC, 0xFF}},
    {'I', {0x72, 0xD9, 0xF5, 0xFF}},
}};

const std::array<std::string_view, 16> kSmallDesign{{
    "..oooooooooooo..",
    ".obbbbbbbbbbbbo.",
    "obbNNNNNNNNNNNso",
    "obNNNNNNNNNNNNso",
    "obNNooooooooNNso",
    "obNoWWWWWWWWoNso",
    "obNoWWWWWWWIoNso",
    "obNoWNWNWNWIoNso",
    "obNoWWWWWWWIoNso",
    "obNoIIIIIIIIoNso",
    "obNNoWooooooNNso",
    "obNNoWoNNNNNNNso",
    "obNNooNNNNNNNNso",
    "obsNNNNNNNNNNsso",
    ".obssssssssssso.",
    "..oooooooooooo..",
}};

const std::array<std::string_view, 32> kLargeDesign{{
    "................................",
    ".....oooooooooooooooooooooo.....",
    "...oobbbbbbbbbbbbbbbbbbbbbboo...",
    "..obbNNNNNNNNNNNNNNNNNNNNNNbbo..",
    "..obNNNNNNNNNNNNNNNNNNNNNNNNso..",
    ".obNNNNNNNNNNNNNNNNNNNNNNINNNbo.",
    ".obNNNNNNNNNNNNNNNNNNNNNIWINNso.",
    ".obNNNNNNooooooooooooooNNNINNso.",
    ".obNNNNooWWWWWWWWWWWWWWooNNNNso.",
    ".obNNNNoWWWWWWWWWWWWWWWWoNNNNso.",
    ".obNNNoWWWWWWWWWWWWWWWWWIoNNNso.",
    ".obNNNoWWWWWWWWWWWWWWWWWIoNNNso.",
    ".obNNNoWWWWWWWWWWWWWWWWWIoNNNso.",
    ".obNNNoWWWNNWWWNNWWWNNWWIoNNNso.",
    ".obNNNoWWWNNWWWNNWWWNNWWIoNNNso.",
    ".obNNNoWWWWWWWWWWWWWWWWWIoNNNso.",
    ".obNNNoWWWWWWWWWWWWWWWWWIoNNNso.",
    ".obNNNoWWWWWWWWWWWWWWWWWIoNNNso.",
    ".obNNNoWWWWWWWWWWWWWWWWWIoNNNso.",
    ".obNNNNoWWWWWWWWWWWWWWWWoNNNNso.",
    ".obNNNNooIIIIIIIIIIIIIIooNNNNso.",
    ".obNNNNNoWWWWooooooooooNNNNNNso.",
    ".obNNNNNoWWWoNNNNNNNNNNNNNNNNso.",
    ".obNNNNNoWWoNNNNNNNNNNNNNNNNNso.",
    ".obNNNNNoWoNNNNNNNNNNNNNNNNNNso.",
    ".obNNNNNooNNNNNNNNNNNNNNNNNNNso.",
    ".obNNNNNNNNNNNNNNNNNNNNNNNNNNso.",
    "..obNNNNNNNNNNNNNNNNNNNNNNNNso..",
    "..obsNNNNNNNNNNNNNNNNNNNNNNsso..",
    "...oobsssssssssssssssssssssoo...",
    ".....oooooooooooooooooooooo.....",
    "................................",
}};
// clang-format on

}  // namespace korvel::app
