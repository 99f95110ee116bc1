/*
 * Reads and sets the state of the browser's window with DevTools calls that name the window by its
 * id. Both operations first obtain that id, which is looked up from the page's target and then
 * kept in the shared PageState, so a call made while no id is kept costs one more round trip. A
 * refused call comes back as an error text.
 */
#include "shell/chromium/browser_window.hpp"

#include <array>
#include <utility>

#include "shell/chromium/json_fields.hpp"

namespace korvel::shell::chromium {
namespace {

// Read in both directions, first match first. The last row matters for naming: without it `other`
// would yield an empty name, while "fullscreen" would map to `other` anyway.
constexpr std::array<std::pair<std::string_view, WindowState>, 4> kStates = {{
    {"normal", WindowState::normal},
    {"minimized", WindowState::minimized},
    {"maximized", WindowState::maximized},
    {"fullscreen", WindowState::other},
}};

}  // namespace

WindowState window_state_of(std::string_view name) {
  for (const auto& [n, state] : kStates) {
    if (n == name) return state;
  }
  return WindowState::other;
}

std::string_view window_state_name(WindowState state) {
  for (const auto& [n, s] : kStates) {
    if (s == state) return n;
  }
  return {};
}

asio::awaitable<Expected<std::int64_t, std::string>> BrowserWindow::window_id() {
  // A kept id is returned without asking the browser again, and nothing here resets it.
  if (page_.window_id) co_return *page_.window_id;
  if (page_.target_id.empty()) co_return fail(std::string("the window does not exist"));
  // Parameters are built outside co_await: GCC 12 miscompiles braced JSON inside it.
  json params = {{"targetId", page_.target_id}};
  auto r = co_await client_.call("Browser.getWindowForTarget", std::move(params));
  if (!r) co_return fail(std::move(r.error().message));
  const auto id = json_int(*r, "windowId");
  if (!id) co_return fail(std::string("the browser named no window"));
  // Stored only after a good reply, so a failed lookup is tried again by the next call.
  page_.window_id = *id;
  co_return *id;
}

asio::awaitable<Expected<WindowState, std::string>> BrowserWindow::state() {
  auto id = co_await window_id();
  if (!id) co_return fail(std::move(id).error());
  json params = {{"windowId", *id}};
  auto r = co_await client_.call("Browser.getWindowBounds", std::move(params));
  if (!r) co_return fail(std::move(r.error().message));
  const auto* bounds = json_member(*r, "bounds");
  const std::string state = bounds ? json_string(*bounds, "windowState") : std::string();
  // Without this check a reply lacking bounds would pass as `other`, which is what an empty name
  // maps to.
  if (state.empty()) co_return fail(std::string("the browser gave no window state"));
  co_return window_state_of(state);
}

asio::awaitable<Expected<void, std::string>> BrowserWindow::set_state(WindowState state) {
  auto id = co_await window_id();
  if (!id) co_return fail(std::move(id).error());
  // A state and a size in one call are refused, so the state travels alone.
  json params = {{"windowId", *id}, {"bounds", {{"windowState", window_state_name(state)}}}};
  auto r = co_await client_.call("Browser.setWindowBounds", std::move(params));
  if (!r) co_return fail(std::move(r.error().message));
  co_return Expected<void, std::string>{};
}

}  // namespace korvel::shell::chromium
