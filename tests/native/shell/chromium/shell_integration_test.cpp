// The shell around the real Debian Chromium (headless): a tiny page of its own, a fake dispatcher, the real
// permission tables. Skipped where no Chromium is installed.

#ifdef KORVEL_TEST_HOOKS

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "shell/acl/check_call.hpp"
#include "shell/chromium/browser_profile.hpp"
#include "shell/chromium/devtools_client.hpp"
#include "shell/chromium/json_fields.hpp"
#include "shell/chromium/test_driver.hpp"
#include "shell/host/shell.hpp"
#include "support/temp_dir.hpp"

namespace korvel::shell::chromium {
namespace {

using namespace std::chrono_literals;
using testing::TempDir;

// With neither 'unsafe-inline' nor 'unsafe-eval' in script-src, the page's inline script and its
// eval must both fail, which runChecks reports as inlineBlocked and evalBlocked. The IPC origin
// has to be named in connect-src because it differs from the page's own origin, so 'self' does not
// cover it.
constexpr std::string_view kPolicy =
    "default-src 'self'; script-src 'self'; connect-src 'self' http://ipc.localhost; img-src 'self'; "
    "style-src 'self'; object-src 'none'; frame-src 'none'; base-uri 'none'; form-action 'none'";

// The inline script is there to be blocked: if it runs, inlineRan is set and the check fails.
// app.js is loaded in the head, before the button exists, so it attaches the click handler on
// DOMContentLoaded.
constexpr std::string_view kIndexHtml = R"(<!doctype html>
<html lang="ru"><head><meta charset="UTF-8"><title>Shell test</title>
<script src="/app.js"></script>
<script>window.inlineRan = true;</script>
</head><body><button id="popup">open</button></body></html>
)";

// The page's half of the checks. runChecks collects its results in one object that the test
// compares field by field after the window has closed. The order of its steps matters: the first
// register must come before plugin:event|listen, because that event has to time out, and the
// maximize toggles are read as a sequence starting from a window that is not maximized. The frame
// and the worker come last, followed by one more login from the page to show that their refusals
// did not affect it.
constexpr std::string_view kAppJs = R"js(
const ipc = async (key, body, type = 'application/json', headers = {}) => {
  const r = await fetch('http://ipc.localhost/' + encodeURIComponent(key),
                        {method: 'POST', headers: {'Content-Type': type, ...headers}, body});
  const ct = r.headers.get('Content-Type') || '';
  if (ct.startsWith('application/octet-stream')) {
    return {status: r.status, ct, bytes: new Uint8Array(await r.arrayBuffer())};
  }
  return {status: r.status, ct, text: await r.text()};
};
const eventOnce = (name, ms) => new Promise((resolve) => {
  const fn = (payload) => { window.__korvelHost.off(name, fn); resolve(payload); };
  window.__korvelHost.on(name, fn);
  setTimeout(() => { window.__korvelHost.off(name, fn); resolve('timeout'); }, ms);
});
window.sawKeys = [];
window.addEventListener('keydown', (e) => window.sawKeys.push(e.key));
window.wheels = [];
window.addEventListener('wheel', (e) => window.wheels.push([e.ctrlKey, e.defaultPrevented]), {passive: true});
window.pageMouseDowns = 0;
window.addEventListener('mousedown', () => { window.pageMouseDowns += 1; });
document.addEventListener('DOMContentLoaded', () => {
  document.getElementById('popup').addEventListener('click', () => { window.popup = window.open('/popup'); });
});

window.runChecks = async () => {
  const out = {};
  out.inlineBlocked = window.inlineRan !== true;
  try { eval('1'); out.evalBlocked = false; } catch (e) { out.evalBlocked = true; }
  const host = window.__korvelHost;
  out.frameless = !!host && host.frameless === true && Object.isFrozen(host);
  out.resizeHidden = typeof window.__korvelResize === 'undefined';

  // The shim's own path for JSON calls answers as a request would, bytes included.
  const viaShim = async (key, body) => {
    const r = await host.call(key, body);
    const ct = r.headers.get('Content-Type') || '';
    if (!ct.startsWith('application/octet-stream')) return [r.status, ct, await r.text()];
    const bytes = new Uint8Array(await r.arrayBuffer());
    return [r.status, ct, bytes.length, bytes.every((b, i) => b === ((i * 13) & 255))];
  };
  out.callHidden = typeof window.__korvelCall === 'undefined';
  out.shim = [];
  for (const [key, body] of [['login', JSON.stringify({input: {name: 'Зари "q"'}, remember: true})],
                             ['logout', '{}'], ['plugin:window|set_title', '{"label":"main","value":"x"}'],
                             ['plugin:event|listen', '{}'], ['chat_media', '{}']]) {
    out.shim.push(await viaShim(key, body));
  }

  const echo = await ipc('login', JSON.stringify({input: {name: 'Зари "q"'}, remember: true}));
  out.echo = [echo.status, echo.ct, echo.text];

  const raw = new Uint8Array(300000);
  for (let i = 0; i < raw.length; i++) raw[i] = (i * 7) & 255;
  const sent = await ipc('chat_send_file', raw, 'application/octet-stream', {'x-chat-peer': 'peer-1'});
  out.rawStatus = sent.status;
  out.rawBack = !!sent.bytes && sent.bytes.length === raw.length + 7 &&
      new TextDecoder().decode(sent.bytes.slice(0, 7)) === 'peer-1:' &&
      sent.bytes.slice(7).every((b, i) => b === raw[i]);

  const media = await ipc('chat_media', '{}');
  out.media = media.status === 200 && !!media.bytes && media.bytes.length === 262144 &&
      media.bytes.every((b, i) => b === ((i * 13) & 255));

  const failed = await ipc('logout', '{}');
  out.failure = [failed.status, failed.ct, failed.text];
  const refused = await ipc('plugin:window|set_title', '{"label":"main","value":"x"}');
  out.refused = [refused.status, refused.text];
  const unknown = await ipc('list_audio_outputs', '{}');
  out.unknown = [unknown.status, unknown.text];
  const badArgs = await ipc('plugin:event|listen', '{}');
  out.badArgs = [badArgs.status, badArgs.text];

  const unheard = eventOnce('session-not-saved', 400);
  await ipc('register', '{}');
  out.beforeListen = await unheard;
  const listen = await ipc('plugin:event|listen', JSON.stringify({event: 'session-not-saved'}));
  out.listen = [listen.status, listen.text];
  const heard = eventOnce('session-not-saved', 3000);
  await ipc('register', '{}');
  out.delivered = await heard;

  const maximized = async () => (await ipc('plugin:window|is_maximized', '{"label":"main"}')).text;
  out.states = [await maximized()];
  await ipc('plugin:window|toggle_maximize', '{"label":"main"}');
  out.states.push(await maximized());
  await ipc('plugin:window|internal_toggle_maximize', '{}');
  out.states.push(await maximized());
  out.otherWindow = (await ipc('plugin:window|minimize', '{"label":"other"}')).text;
  out.drag = (await ipc('plugin:window|start_dragging', '{"label":"main"}')).text;

  try { await fetch('http://ipc.localhost/login'); out.ipcGet = 'loaded'; } catch (e) { out.ipcGet = 'failed'; }

  // Neither a frame of the top document nor a worker of it is the window: both share its origin, and the
  // browser reports their requests as the top frame's.
  const frame = document.createElement('iframe');
  document.body.appendChild(frame);
  const inFrame = await frame.contentWindow.fetch('http://ipc.localhost/login',
      {method: 'POST', headers: {'Content-Type': 'application/json'}, body: '{}'});
  out.fromFrame = [inFrame.status, await inFrame.text()];
  // The browser puts the resize binding into the frame too.
  if (typeof frame.contentWindow.__korvelResize === 'function') frame.contentWindow.__korvelResize('ne');
  // And the call binding: a call through it is the frame's, refused, and settled in the frame alone.
  const settled = [];
  frame.contentWindow.__korvelHost = {settle: (...args) => settled.push(args.slice(0, 4))};
  frame.contentWindow.__korvelCall(JSON.stringify([1, 'login', '{}']));
  for (let i = 0; i < 40 && settled.length === 0; i++) await new Promise((r) => setTimeout(r, 25));
  out.fromFrameBinding = settled;
  frame.remove();
  const worker = new Worker('/worker.js');
  out.fromWorker = await new Promise((resolve) => {
    worker.onmessage = (e) => resolve(e.data);
    worker.onerror = (e) => resolve('the worker failed: ' + e.message);
  });
  worker.terminate();
  out.afterwards = (await ipc('login', '{}')).status;
  return out;
};

window.checkAfterReload = async () => {
  const p = eventOnce('session-not-saved', 400);
  await ipc('register', '{}');
  return await p;
};
)js";

// Posts [status, text] when the request is answered and a plain string when fetch itself rejects,
// so the expected ACL refusal cannot be confused with a network failure.
constexpr std::string_view kWorkerJs = R"js(
fetch('http://ipc.localhost/login', {method: 'POST', headers: {'Content-Type': 'application/json'}, body: '{}'})
  .then(async (r) => postMessage([r.status, await r.text()]), (e) => postMessage(String(e)));
)js";

// Serves the three embedded files and never returns a miss. The path in the result is the key that
// matched, so "/popup" is reported as "/index.html". The map is built once, and std::less<> lets
// it be searched with a string_view without making a string.
Expected<ServedFile, AssetMiss> test_assets(std::string_view path) {
  static const std::map<std::string, std::pair<std::string, std::string>, std::less<>> files = {
      {"/index.html", {"text/html; charset=utf-8", std::string(kIndexHtml)}},
      {"/app.js", {"text/javascript", std::string(kAppJs)}},
      {"/worker.js", {"text/javascript", std::string(kWorkerJs)}},
  };
  auto it = files.find(path);
  if (it == files.end()) it = files.find("/index.html");  // "/" and deep links serve the page
  return ServedFile{it->first, it->second.first, it->second.second};
}

// Records what the shell asks of the native window instead of doing it. Every access takes mutex_,
// so the calls and the test's reads may come from different threads.
class FakeWindow final : public NativeWindow {
 public:
  void attach(pid_t pid) override {
    std::lock_guard lock(mutex_);
    pid_ = pid;
  }
  void start_move() override {
    std::lock_guard lock(mutex_);
    ++moves_;
  }
  void start_resize(ResizeEdge edge) override {
    std::lock_guard lock(mutex_);
    resizes_.push_back(edge);
  }
  pid_t pid() {
    std::lock_guard lock(mutex_);
    return pid_;
  }
  int moves() {
    std::lock_guard lock(mutex_);
    return moves_;
  }
  // Returns a copy, so the caller holds no reference into the guarded vector once the lock is
  // released.
  std::vector<ResizeEdge> resizes() {
    std::lock_guard lock(mutex_);
    return resizes_;
  }

 private:
  std::mutex mutex_;
  // Stays -1 until attach() is called; the test requires a value above zero.
  pid_t pid_ = -1;
  int moves_ = 0;
  std::vector<ResizeEdge> resizes_;
};

// What the driver saw; read by the test after run() returned.
struct Observed {
  json checks;
  json keys;
  json wheels;
  json after_history_buttons;
  // Zero also stands for a failed query. The test expects exactly one, so a failure cannot pass.
  std::size_t history_entries = 0;
  bool popup_closed = false;
  std::size_t pages_after_popup = 0;
  json mouse_downs;
  json after_foreign_navigation;
  bool came_back = false;
  json after_reload;
  bool main_existed = false;
  // Each entry fails the test. PageDriver appends here through a reference.
  std::vector<std::string> errors;
};

// Drives the page over the host's own DevTools client, as a user would with keys and the mouse.
class PageDriver {
 protected:
  // The client and the error list are held by reference and must outlive every coroutine started
  // on this object.
  PageDriver(DevtoolsClient& client, std::string session, std::vector<std::string>& errors)
      : client_(client), session_(std::move(session)), errors_(errors) {}

  // Evaluates an expression in the page and returns its value as JSON. A failed call or a thrown
  // exception is noted with the first 40 characters of the expression and gives null. A result
  // without a value, such as undefined, gives null with no note. With await_promise set, the value
  // is what the promise resolves to. Callers that only want a side effect end the expression with
  // "; 1" so that a plain number comes back.
  asio::awaitable<json> value(std::string expression, bool await_promise) {
    // Without allowUnsafeEvalBlockedByCSP DevTools would lift the page's eval ban while the checks run.
    json params = {{"expression", expression},
                   {"awaitPromise", await_promise},
                   {"returnByValue", true},
                   {"allowUnsafeEvalBlockedByCSP", false}};
    auto r = co_await client_.call("Runtime.evaluate", std::move(params), session_);
    if (!r) {
      errors_.push_back(expression.substr(0, 40) + ": " + r.error().message);
      co_return json();
    }
    // A script that throws still counts as a successful protocol call; the exception is reported
    // inside the result.
    if (const json* e = json_member(*r, "exceptionDetails")) {
      errors_.push_back(expression.substr(0, 40) + ": " + e->dump());
      co_return json();
    }
    const json* result = json_member(*r, "result");
    co_return result && result->contains("value") ? (*result)["value"] : json();
  }

  // Polls a condition (errors while the page navigates count as not yet).
  asio::awaitable<bool> wait_for(std::string condition) {
    // 200 rounds with a pause of 50 ms give the condition at least ten seconds before the answer
    // is false.
    for (int i = 0; i < 200; ++i) {
      json params = {{"expression", condition}, {"returnByValue", true}};
      auto r = co_await client_.call("Runtime.evaluate", std::move(params), session_);
      if (r) {
        const json* result = json_member(*r, "result");
        // Compared as JSON, so only the boolean true ends the wait; a missing value becomes null
        // and the polling goes on.
        if (result && result->value("value", json()) == true) co_return true;
      }
      co_await pause(50ms);
    }
    co_return false;
  }

  // Suspends only this coroutine. A blocking sleep would hold up the client's executor, which the
  // DevTools traffic needs during the wait.
  asio::awaitable<void> pause(std::chrono::milliseconds d) {
    asio::steady_timer timer(client_.executor(), d);
    co_await timer.async_wait(asio::use_awaitable);
  }

  // Sends one key event, with no release after it. The modifiers are a bit mask: 1 is Alt, 2 is
  // Ctrl and 8 is Shift. The answer is not checked, because the test judges keys by what the page
  // recorded.
  asio::awaitable<void> key(const char* type, const char* key, const char* code, int vk, int modifiers) {
    json params = {{"type", type},
                   {"key", key},
                   {"code", code},
                   {"windowsVirtualKeyCode", vk},
                   {"modifiers", modifiers}};
    // The text is what makes the event type a character; a rawKeyDown carries none and acts as a
    // bare key press.
    if (std::string_view(type) == "keyDown") params["text"] = key;
    co_await client_.call("Input.dispatchKeyEvent", std::move(params), session_);
  }

  asio::awaitable<void> mouse(const char* type, double x, double y) {
    json params = {{"type", type}, {"x", x}, {"y", y}, {"button", "left"}, {"clickCount", 1}};
    co_await client_.call("Input.dispatchMouseEvent", std::move(params), session_);
  }
  // A press and a release at the same point, which the browser turns into a click on the element
  // there.
  asio::awaitable<void> press(double x, double y) {
    co_await mouse("mousePressed", x, y);
    co_await mouse("mouseReleased", x, y);
  }
  asio::awaitable<void> click(double x, double y) { co_await press(x, y); }

  asio::awaitable<void> wheel(int modifiers) {
    json params = {{"type", "mouseWheel"}, {"x", 300},       {"y", 200},
                   {"deltaX", 0},          {"deltaY", -120}, {"modifiers", modifiers}};
    co_await client_.call("Input.dispatchMouseEvent", std::move(params), session_);
  }
  // The mouse's own back and forward buttons.
  asio::awaitable<void> button(const char* name, int buttons) {
    // The buttons mask names what is held during the event, so it is set for the press and zero
    // for the release.
    for (const char* type : {"mousePressed", "mouseReleased"}) {
      json params = {{"type", type},    {"x", 300},
                     {"y", 200},        {"button", name},
                     {"clickCount", 1}, {"buttons", std::string_view(type) == "mousePressed" ? buttons : 0}};
      co_await client_.call("Input.dispatchMouseEvent", std::move(params), session_);
    }
  }
  // Asks the browser for its own history list instead of reading history.length in the page. Gives
  // 0 when the call fails or has no entries.
  asio::awaitable<std::size_t> history_entries() {
    json none = json::object();
    auto history = co_await client_.call("Page.getNavigationHistory", std::move(none), session_);
    const json* entries = history ? json_member(*history, "entries") : nullptr;
    co_return entries && entries->is_array() ? entries->size() : 0;
  }

  DevtoolsClient& client_;
  std::string session_;
  std::vector<std::string>& errors_;
};

// Plays one user session against the page in a fixed order and stores what it sees in Observed,
// leaving the verdicts to the test. The last step asks the shell to close the window, which is
// what lets shell.run() return.
class Driver : PageDriver {
 public:
  Driver(DevtoolsClient& client, std::string session, Shell& shell, FakeWindow& frame, Observed& seen)
      : PageDriver(client, std::move(session), seen.errors), shell_(shell), frame_(frame), seen_(seen) {}

  asio::awaitable<void> run() {
    // Has to be read while the shell is running: the test expects main_exists() to be false once
    // run() has returned.
    seen_.main_existed = shell_.main_exists();
    // Waiting for runChecks as well as readyState shows that app.js itself was loaded and ran.
    if (!co_await wait_for("document.readyState === 'complete' && typeof window.runChecks === 'function'")) {
      seen_.errors.push_back("the test page did not load");
      co_return co_await close();
    }
    seen_.checks = co_await value("window.runChecks()", true);

    // From here to the two keyDown events, each key is a browser shortcut that must not reach the
    // page. The page's keydown listener adds every key it sees to sawKeys, and the test expects
    // only "-" and "a" there.
    co_await key("rawKeyDown", "F5", "F5", 116, 0);
    co_await key("rawKeyDown", "I", "KeyI", 73, 2 | 8);  // Ctrl+Shift+I
    co_await key("rawKeyDown", "r", "KeyR", 82, 2);      // Ctrl+R
    // Zoom, on the main keyboard and the keypad, and the history keys.
    co_await key("rawKeyDown", "=", "Equal", 187, 2);
    // On the main keyboard plus is Shift with the equals key, so it has the same key code as the
    // line above and one more modifier.
    co_await key("rawKeyDown", "+", "Equal", 187, 2 | 8);
    co_await key("rawKeyDown", "-", "Minus", 189, 2);
    co_await key("rawKeyDown", "0", "Digit0", 48, 2);
    // The keypad keys have virtual key codes of their own (107, 109 and 96), so matching only the
    // main row's codes would let them through.
    co_await key("rawKeyDown", "+", "NumpadAdd", 107, 2);
    co_await key("rawKeyDown", "-", "NumpadSubtract", 109, 2);
    co_await key("rawKeyDown", "0", "Numpad0", 96, 2);
    // Alt with an arrow key goes through the history, as do the dedicated keys below without any
    // modifier.
    co_await key("rawKeyDown", "ArrowLeft", "ArrowLeft", 37, 1);
    co_await key("rawKeyDown", "ArrowRight", "ArrowRight", 39, 1);
    co_await key("rawKeyDown", "BrowserBack", "BrowserBack", 166, 0);
    co_await key("rawKeyDown", "BrowserForward", "BrowserForward", 167, 0);
    // The key code is that of the Ctrl+minus sent above, now without a modifier, so the code alone
    // must not decide what is blocked.
    co_await key("keyDown", "-", "Minus", 189, 0);  // typed as text, it stays the page's
    co_await key("keyDown", "a", "KeyA", 65, 0);
    seen_.keys = co_await value("window.sawKeys", false);

    // The page's listener records [ctrlKey, defaultPrevented]. It is passive and cannot cancel the
    // event itself, so the expected [true, true] means something else cancelled the zoom. The
    // plain wheel after it must arrive as [false, false].
    co_await wheel(2);  // Ctrl+wheel
    co_await wheel(0);
    seen_.wheels = co_await value("window.wheels", false);
    // A property on window is lost when a new document loads, so finding the marker again later
    // proves that the page was neither left nor reloaded.
    co_await value("window.marker = 7; 1", false);
    co_await button("back", 8);
    co_await button("forward", 16);
    // Nothing is supposed to happen, so there is no condition to wait for. The pause gives an
    // unwanted navigation time to show itself.
    co_await pause(700ms);
    seen_.after_history_buttons = co_await value("window.marker === 7 ? location.href : 'navigated'", false);
    seen_.history_entries = co_await history_entries();

    // The button's centre is measured in the page because its position depends on the layout. The
    // click is then sent as real input, which gives the page the user gesture that window.open
    // needs.
    const json rect = co_await value(
        "(() => { const r = document.getElementById('popup').getBoundingClientRect();"
        " return {x: r.x + r.width / 2, y: r.y + r.height / 2}; })()",
        false);
    // A failed evaluation gives null, and indexing that would throw. Skipping the click lets the
    // popup check below fail instead.
    if (rect.is_object()) co_await click(rect["x"].get<double>(), rect["y"].get<double>());
    // If window.open returned no window, the condition stays false and the wait runs out.
    seen_.popup_closed = co_await wait_for("!!window.popup && window.popup.closed === true");
    json no_params = json::object();
    // Called without a session, since the list of targets belongs to the browser and not to one
    // page.
    auto targets = co_await client_.call("Target.getTargets", std::move(no_params));
    if (targets) {
      for (const auto& info : (*targets)["targetInfos"])
        seen_.pages_after_popup += info["type"] == "page";
    }

    // Three presses with different outcomes. The one at x = 2 is taken as a left resize and never
    // reaches the page's mousedown counter. The one at x = 300 is counted by the page. The third
    // is an event made by script at x = 1: the page counts it, but it must not start a resize.
    // Together with the popup click, the counter ends at 3.
    co_await press(2, 200);    // on the left edge: the shim's, a resize
    co_await press(300, 200);  // inside: the page's
    co_await value("window.dispatchEvent(new MouseEvent('mousedown', {clientX: 1, clientY: 200})); 1", false);
    co_await pause(300ms);
    seen_.mouse_downs = co_await value("window.pageMouseDowns", false);

    // This navigation has to be stopped with the page left in place, so both the marker and the
    // address must survive it.
    co_await value("window.marker = 42; location.href = 'https://example.com/'; 1", false);
    co_await pause(700ms);
    seen_.after_foreign_navigation =
        co_await value("window.marker === 42 ? location.href : 'reloaded'", false);

    // Here, unlike above, the document is replaced and the shell has to load the page again.
    // Requiring an undefined marker keeps the old document, where it is still 42, from meeting the
    // condition.
    co_await value("location.href = 'about:blank'; 1", false);
    seen_.came_back = co_await wait_for(
        "location.href === 'http://korvel.localhost/' && window.marker === undefined &&"
        " document.readyState === 'complete' && typeof window.checkAfterReload === 'function'");
    // checkAfterReload fires the event without calling plugin:event|listen first. The old document
    // did subscribe, so the expected timeout shows that subscriptions do not carry over.
    if (seen_.came_back) seen_.after_reload = co_await value("window.checkAfterReload()", true);
    co_await close();
  }

 private:
  // ipc is a top-level const in app.js and so not a property of window, but an evaluated
  // expression shares the script scope and can call it by name.
  asio::awaitable<void> close() {
    // As the page's close button does it. The window, and the page's session with it, may be gone before the
    // evaluation answers: that is the close working, so its answer is not checked.
    json params = {{"expression", "ipc('plugin:window|close', '{\"label\":\"main\"}'); 1"},
                   {"returnByValue", true},
                   {"allowUnsafeEvalBlockedByCSP", false}};
    (void)co_await client_.call("Runtime.evaluate", std::move(params), session_);
  }

  Shell& shell_;
  FakeWindow& frame_;
  Observed& seen_;
};

// The fake dispatcher: a few of the real command names, each proving one path of the bridge.
class FakeCommands {
 public:
  // Returns true once the command is taken, even if its answer comes later from another thread.
  // False means no command matched, and the page then gets the "not found" text.
  bool handle(Call& call) {
    // Notes a call that arrives before the setup callback has run; until then events is still
    // null.
    if (!setup_done) setup_late = true;
    ++calls;
    if (call.command == "login") {
      // Echoes the body as it came, so the page's Cyrillic text and escaped quotes must survive
      // both directions.
      call.responder.respond(Answer::json(call.body));
    } else if (call.command == "chat_send_file") {
      // Puts the header in front of the body, which proves that both arrived. The page sends
      // "peer-1", so the answer is "peer-1:" and the 300000 bytes, seven more than it sent.
      call.responder.respond(Answer::bytes(std::string(call.header("x-chat-peer")) + ":" + call.body));
    } else if (call.command == "chat_media") {
      // Answered from another thread, as command tasks do.
      workers.emplace_back([responder = std::move(call.responder)]() mutable {
        // The delay makes it likely that handle() has returned before the answer is given, so the
        // responder must work after the call that delivered it.
        std::this_thread::sleep_for(20ms);
        std::string bytes(262144, '\0');
        // The same formula is used in app.js to check every byte, so the two must change together.
        for (std::size_t i = 0; i < bytes.size(); ++i)
          bytes[i] = static_cast<char>((i * 13) & 255);
        responder.respond(Answer::bytes(std::move(bytes)));
      });
    } else if (call.command == "logout") {
      call.responder.respond(Answer::failure("offline"));
    } else if (call.command == "register") {
      // Emitted before the answer. The page adds its event handler before it sends register, so it
      // cannot miss the event.
      events->emit("session-not-saved", R"({"n":1})");
      call.responder.respond(Answer::json("null"));
    } else {
      return false;
    }
    return true;
  }

  // Destroying a std::thread that is still joinable ends the process, so every worker is joined
  // first.
  ~FakeCommands() {
    for (auto& t : workers)
      t.join();
  }

  // Null until the setup callback sets it; only register uses it.
  HostEvents* events = nullptr;
  bool setup_done = false;
  bool setup_late = false;
  int calls = 0;
  std::vector<std::thread> workers;
};

// Returns at most the last 4000 bytes, and an empty string if the file cannot be opened.
std::string tail_of(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  return text.size() > 4000 ? text.substr(text.size() - 4000) : text;
}

// shell.run() blocks this thread until the window closes, while the driver works as a coroutine on
// the DevTools client's executor. The hooks and callbacks capture locals of this test by
// reference, which is sound because they are used during run(). Nearly all the expectations come
// afterwards, on what was recorded.
TEST(ShellIntegration, ServesGuardsAndBridgesTheRealBrowser) {
  if (!find_browser({})) GTEST_SKIP() << "no Chromium installed";
  TempDir dir;
  // Shared with the config, which is moved into run(); this copy keeps the records readable
  // afterwards.
  auto frame = std::make_shared<FakeWindow>();
  int policies = 0;
  Observed seen;
  FakeCommands commands;
  Shell shell;

  ShellConfig config;
  config.product_name = "Korvel Zari";
  config.data_dir = dir.path();
  // Smaller than headless Chromium's 800x600 screen, so that the window is not taken for maximized.
  config.window = {640, 480, "#132B46", "korvel-zari"};
  config.assets = test_assets;
  config.html_policy = [&policies] {
    ++policies;
    return std::string(kPolicy);
  };
  config.acl = [](std::string_view label, bool local, std::string_view key) {
    return check_call(label, local, key);
  };
  config.native_window = frame;
  config.engine_log = dir.path() / "browser.log";
  config.test.headless = true;
  config.test.on_navigated = [&](TestDriver& test) {
    DevtoolsClient& client = test.client;
    // The shared pointer sits in the lambda given to co_spawn, which keeps the lambda for as long
    // as its coroutine runs. The driver therefore outlives this hook, which returns at once.
    auto driver = std::make_shared<Driver>(client, test.page_session, shell, *frame, seen);
    asio::co_spawn(
        client.executor(), [driver]() -> asio::awaitable<void> { co_await driver->run(); }, asio::detached);
  };

  std::mutex m;
  std::condition_variable cv;
  bool finished = false;
  // If the session has not finished after 90 seconds, this asks the shell to close, so that a
  // stuck page becomes a failed test and not an endless one. The predicate covers spurious wakeups
  // and a finish that comes before the wait begins.
  std::thread watchdog([&] {
    std::unique_lock lock(m);
    if (!cv.wait_for(lock, 90s, [&] { return finished; })) shell.request_close();
  });

  const int status = shell.run(
      std::move(config), [&commands](Call& call) { return commands.handle(call); },
      [&commands](ShellServices& services) -> Expected<void, std::string> {
        // The setup callback is the first point at which the event channel is available, so the
        // dispatcher receives it here.
        commands.events = &services.events;
        commands.setup_done = true;
        return {};
      });
  {
    std::lock_guard lock(m);
    // Set under the mutex so that the change cannot fall between the watchdog's test of the flag
    // and its going to sleep, where the notification would be lost.
    finished = true;
  }
  cv.notify_all();
  // Joined before the expectations, because a failed ASSERT returns from the test at once and
  // would destroy a thread that is still joinable.
  watchdog.join();

  EXPECT_EQ(status, kExitClosed);
  EXPECT_FALSE(shell.main_exists());
  EXPECT_TRUE(seen.main_existed);
  EXPECT_TRUE(seen.errors.empty()) << json(seen.errors).dump(2);
  EXPECT_GT(frame->pid(), 0);
  EXPECT_GE(policies, 2);  // the page, and the page again after the window came back
  EXPECT_FALSE(commands.setup_late);
  EXPECT_GT(commands.calls, 0);

  const json& c = seen.checks;
  // Has to stop the test: indexing a null result below would throw and hide the recorded errors.
  ASSERT_TRUE(c.is_object()) << c.dump();
  EXPECT_EQ(c["inlineBlocked"], true) << "the page ran without its policy";
  EXPECT_EQ(c["evalBlocked"], true);
  EXPECT_EQ(c["frameless"], true);
  EXPECT_EQ(c["resizeHidden"], true);
  // The braces make a JSON array here. They would make an object only if every element were a pair
  // starting with a string, as in the {"n", 1} payload further down.
  EXPECT_EQ(c["echo"], json({200, "application/json", R"({"input":{"name":"Зари \"q\""},"remember":true})"}));
  EXPECT_EQ(c["callHidden"], true);
  const std::string plain = "text/plain; charset=utf-8";
  // The rows follow the loop in app.js: login, logout, set_title, listen and chat_media. The last
  // one holds a length and a flag in place of text, as its bytes were compared in the page.
  EXPECT_EQ(c["shim"], json({{200, "application/json", R"({"input":{"name":"Зари \"q\""},"remember":true})"},
                             {400, plain, "offline"},
                             {400, plain, "Command plugin:window|set_title not allowed by ACL"},
                             {400, plain, "command listen missing required key event"},
                             {200, "application/octet-stream", 262144, true}}));
  // One settle call with the id 1 that the frame chose, then the status, the type and the text.
  // The page's own host object is not involved.
  EXPECT_EQ(c["fromFrameBinding"], json({{1, 400, plain, "Command login not allowed by ACL"}}));
  EXPECT_EQ(c["rawStatus"], 200);
  EXPECT_EQ(c["rawBack"], true);
  EXPECT_EQ(c["media"], true);
  EXPECT_EQ(c["failure"], json({400, "text/plain; charset=utf-8", "offline"}));
  EXPECT_EQ(c["refused"], json({400, "Command plugin:window|set_title not allowed by ACL"}));
  // The text differs from the ACL refusal above: this command was let through, but handle()
  // returned false for it.
  EXPECT_EQ(c["unknown"], json({400, "Command list_audio_outputs not found"}));
  EXPECT_EQ(c["badArgs"], json({400, "command listen missing required key event"}));
  // The page had its handler in place, but without plugin:event|listen the event is not delivered
  // to it.
  EXPECT_EQ(c["beforeListen"], "timeout");
  EXPECT_EQ(c["listen"], json({200, "1"}));
  EXPECT_EQ(c["delivered"], json({{"n", 1}}));
  // The state read at the start, after toggle_maximize and after internal_toggle_maximize, so both
  // commands must act on the same state.
  EXPECT_EQ(c["states"], json({"false", "true", "false"}));
  EXPECT_EQ(c["otherWindow"], "window not found");
  EXPECT_EQ(c["drag"], "null");
  // A fetch without options is a GET. It is rejected as a network error and gets no answer with a
  // status.
  EXPECT_EQ(c["ipcGet"], "failed");
  EXPECT_EQ(c["fromFrame"], json({400, "Command login not allowed by ACL"}));
  EXPECT_EQ(c["fromWorker"], json({400, "Command login not allowed by ACL"}));
  EXPECT_EQ(c["afterwards"], 200);
  EXPECT_EQ(frame->moves(), 1);

  EXPECT_EQ(seen.keys, json({"-", "a"}));
  EXPECT_EQ(seen.wheels, json({{true, true}, {false, false}}))
      << "Ctrl+wheel must not reach the browser's zoom";
  EXPECT_EQ(seen.after_history_buttons, "http://korvel.localhost/");
  EXPECT_EQ(seen.history_entries, 1u) << "the start page must not be reachable by going back";
  EXPECT_TRUE(seen.popup_closed);
  EXPECT_EQ(seen.pages_after_popup, 1u);
  // A second entry would come from the frame's call to __korvelResize('ne') or from the event made
  // by script at x = 1.
  EXPECT_EQ(frame->resizes(), std::vector<ResizeEdge>{ResizeEdge::left})
      << "only the top document's edge press";
  EXPECT_EQ(seen.mouse_downs, 3) << "the popup click, the inner press and the page's own event; not the edge";
  EXPECT_EQ(seen.after_foreign_navigation, "http://korvel.localhost/");
  EXPECT_TRUE(seen.came_back);
  EXPECT_EQ(seen.after_reload, "timeout") << "a new document starts without listeners";

  if (::testing::Test::HasFailure())
    std::cerr << "browser log:\n" << tail_of(dir.path() / "browser.log") << "\n";
}

// Crashes the renderer as a fault would, and watches the page come back each time.
class CrashDriver : PageDriver {
 public:
  CrashDriver(DevtoolsClient& client, std::string session, std::vector<std::string>& errors,
              std::vector<bool>& reloaded)
      : PageDriver(client, std::move(session), errors), reloaded_(reloaded) {}

  asio::awaitable<void> run() {
    // runChecks is only looked for and never called in this test, which is why the shell can run
    // without a command handler.
    if (!co_await wait_for("document.readyState === 'complete' && typeof window.runChecks === 'function'")) {
      errors_.push_back("the test page did not load");
      co_return;
    }
    for (int crash = 0; crash < 3; ++crash) {
      // Only a new document lacks the marker, so the wait below cannot be met by the page as it
      // was before the crash.
      co_await value("window.marker = 1; 1", false);
      // Page.crash never answers: the renderer it would answer from is gone.
      client_.send("Page.crash", json::object(), session_);
      if (crash == 2) co_return;  // the third within a minute: the shell gives up
      reloaded_.push_back(
          co_await wait_for("window.marker === undefined && document.readyState === 'complete' &&"
                            " typeof window.runChecks === 'function'"));
    }
  }

 private:
  std::vector<bool>& reloaded_;
};

TEST(ShellIntegration, ReloadsACrashedPageAndGivesUpWhenItKeepsCrashing) {
  if (!find_browser({})) GTEST_SKIP() << "no Chromium installed";
  TempDir dir;
  std::vector<std::string> errors;
  std::vector<bool> reloaded;
  Shell shell;
  ShellConfig config;
  config.product_name = "Korvel Zari";
  config.data_dir = dir.path();
  config.window = {640, 480, "#132B46", "korvel-zari"};
  config.assets = test_assets;
  config.html_policy = [] { return std::string(kPolicy); };
  config.acl = [](std::string_view label, bool local, std::string_view key) {
    return check_call(label, local, key);
  };
  config.engine_log = dir.path() / "browser.log";
  config.test.headless = true;
  config.test.on_navigated = [&](TestDriver& test) {
    DevtoolsClient& client = test.client;
    auto driver = std::make_shared<CrashDriver>(client, test.page_session, errors, reloaded);
    asio::co_spawn(
        client.executor(), [driver]() -> asio::awaitable<void> { co_await driver->run(); }, asio::detached);
  };
  std::mutex m;
  std::condition_variable cv;
  bool finished = false;
  std::thread watchdog([&] {
    std::unique_lock lock(m);
    if (!cv.wait_for(lock, 90s, [&] { return finished; })) shell.request_close();
  });

  ::testing::internal::CaptureStderr();
  // Neither a command handler nor a setup callback is given. Standard error is captured around
  // run() because the reason for giving up is printed there.
  const int status = shell.run(std::move(config), nullptr, nullptr);
  // Ends the capture before the expectations, so that later output to standard error is visible
  // again.
  const std::string stderr_text = ::testing::internal::GetCapturedStderr();
  {
    std::lock_guard lock(m);
    finished = true;
  }
  cv.notify_all();
  watchdog.join();

  EXPECT_TRUE(errors.empty()) << json(errors).dump(2);
  EXPECT_EQ(reloaded, (std::vector<bool>{true, true})) << "a crashed page is loaded again";
  // Giving up ends with the same status as a failed start, although the page had loaded before.
  EXPECT_EQ(status, kExitStartFailed);
  // Searched for as a part of the text, since other lines may be printed around it. The name in it
  // is config.product_name.
  EXPECT_NE(stderr_text.find("Could not start Korvel Zari: the page crashed 3 times within 60 s"),
            std::string::npos)
      << stderr_text.substr(0, 2000);
}

}  // namespace
}  // namespace korvel::shell::chromium

#endif  // KORVEL_TEST_HOOKS
