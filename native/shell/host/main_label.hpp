#pragma once
// The label of the one window the shell opens. The permission tables grant the page's calls to it, the
// configuration names its window by it, and the window operations answer only to it.

#include <string_view>

namespace korvel::shell {

inline constexpr std::string_view kMainLabel = "main";

}  // namespace korvel::shell
