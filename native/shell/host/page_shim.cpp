/*
 * Holds the shim as one script text with three placeholders and fills them in for each request.
 * The script acts only in a top document that has no host object yet: it takes the engine's two
 * functions off the window, defines the host object, then adds the key, mouse and wheel handlers,
 * and last the edge handling, which needs the resize function. A call gets a number and waits in a
 * map until `settle` names that number. Host events take another path, through sets of page
 * functions kept by event name.
 */
#include "shell/host/page_shim.hpp"

namespace korvel::shell {
namespace {

// Replaced by "true" or "false" before the shim is handed to the engine.
constexpr std::string_view kZoomSwitch = "BLOCK_ZOOM";
// Replaced by the call watch of test builds, by nothing in the product.
constexpr std::string_view kWatchSlot = "/*CALL_WATCH*/";
constexpr std::string_view kEarlyWatchSlot = "/*EARLY_CALL_WATCH*/";
#ifdef KORVEL_TEST_HOOKS
// The end-to-end tests see every call and its answer: a call through the binding makes no request they could
// watch. `fn(command)` may return a function that is handed a copy of the answer's Response (or null when
// the call failed without one). A test's script may run before or after this one in a new document: before,
// it leaves its watch as window.__korvelWatchCalls; after, it hands it to watchCalls, which returns the
// way to stop watching.
constexpr std::string_view kCallWatch = R"js(
    watchCalls(fn) {
      if (typeof fn !== 'function') return () => {};
      watchers.add(fn);
      return () => watchers.delete(fn);
    },)js";
// Its slot must stay below the line that creates `watchers`, because this statement adds to that
// set. Standing above the definition of `call`, it lets a watch that a test left beforehand see
// even the first call.
constexpr std::string_view kEarlyCallWatch =
    "if (typeof window.__korvelWatchCalls === 'function') watchers.add(window.__korvelWatchCalls);";
#else
// With nothing in the slot, `settle` is the last member of its object and is followed by a comma,
// which JavaScript allows.
constexpr std::string_view kCallWatch = "";
// No watcher can be added then, so `watched` returns an empty list for each call and no Response
// is cloned.
constexpr std::string_view kEarlyCallWatch = "";
#endif

// `call` stores its entry before it invokes the binding, so an answer always finds it; if the
// binding throws, the entry is removed and the promise rejected. `settle` ignores a number that is
// not waiting. `deliver` walks a copy of the set, so a function may call `on` or `off` meanwhile,
// and rethrows an error from a timer so that the remaining functions still run. Handlers on the
// window use the capture phase to come before those of the page's elements. Edges combine: in an
// 800 by 600 window, a press at (3, 597) gives "s" and "w", so "sw".
constexpr std::string_view kShim = R"js((() => {
  'use strict';
  const blockZoom = BLOCK_ZOOM;
  if (window.top !== window || Object.prototype.hasOwnProperty.call(window, '__korvelHost')) return;

  const resize = typeof window.__korvelResize === 'function' ? window.__korvelResize : null;
  const callHost = typeof window.__korvelCall === 'function' ? window.__korvelCall : null;
  for (const name of ['__korvelResize', '__korvelCall']) {
    try {
      delete window[name];
    } catch (_) {}
  }

  // Calls waiting for their settlement, by number; each is settled once.
  const waiting = new Map();
  let lastCall = 0;
  const watchers = new Set();
  /*EARLY_CALL_WATCH*/
  // What each watcher wants to see of the answer: the functions they gave back for this call.
  const watched = (command) => {
    const seen = [];
    for (const fn of watchers) {
      try {
        const see = fn(command);
        if (typeof see === 'function') seen.push(see);
      } catch (_) {}
    }
    return seen;
  };
  const bytesOf = (base64) => {
    const text = atob(base64);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    return bytes;
  };
  // A small JSON call without a request: it resolves with a Response as fetch would, or rejects when the
  // binding refuses the payload.
  const calls = callHost ? {
    call(command, body) {
      return new Promise((resolve, reject) => {
        const id = ++lastCall;
        const seen = watched(String(command));
        waiting.set(id, {resolve, seen});
        try {
          callHost(JSON.stringify([id, String(command), String(body)]));
        } catch (error) {
          waiting.delete(id);
          for (const see of seen) see(null);
          reject(error);
        }
      });
    },
    settle(id, status, type, body, base64) {
      const pending = waiting.get(id);
      if (!pending) return;
      waiting.delete(id);
      const response = new Response(base64 ? bytesOf(body) : body, {status, headers: {'Content-Type': type}});
      for (const see of pending.seen) see(response.clone());
      pending.resolve(response);
    },/*CALL_WATCH*/
  } : {};

  const listeners = new Map();
  const host = Object.freeze({
    ...calls,
    frameless: true,
    on(event, fn) {
      if (typeof fn !== 'function') return;
      let set = listeners.get(event);
      if (!set) {
        set = new Set();
        listeners.set(event, set);
      }
      set.add(fn);
    },
    off(event, fn) {
      const set = listeners.get(event);
      if (!set) return;
      set.delete(fn);
      if (set.size === 0) listeners.delete(event);
    },
    deliver(event, payload) {
      const set = listeners.get(event);
      if (!set) return;
      for (const fn of Array.from(set)) {
        try {
          fn(payload);
        } catch (error) {
          setTimeout(() => {
            throw error;
          });
        }
      }
    },
  });
  Object.defineProperty(window, '__korvelHost', {value: host, enumerable: false, configurable: false, writable: false});

  // The developer tools (F12, Ctrl+Shift+I/J/C) and reload (F5, Ctrl+R, Ctrl+Shift+R); by physical key, so that a
  // Cyrillic layout blocks the same keys.
  const blockedKey = (e) => {
    if (e.key === 'F12' || e.key === 'F5') return true;
    if (!e.ctrlKey || e.altKey || e.metaKey) return false;
    if (e.code === 'KeyR') return true;
    return e.shiftKey && (e.code === 'KeyI' || e.code === 'KeyJ' || e.code === 'KeyC');
  };
  // The history: the page is the whole application and there is nothing to go back to. Alt+Left/Right and
  // the keyboard's own Back and Forward keys.
  const historyKey = (e) => e.key === 'BrowserBack' || e.key === 'BrowserForward' ||
      (e.altKey && !e.ctrlKey && !e.metaKey && (e.key === 'ArrowLeft' || e.key === 'ArrowRight'));
  // Zoom: Ctrl with +, =, - or 0, on the main keyboard and on the keypad, by physical key and by character.
  const ZOOM_CODES = new Set(['Equal', 'Minus', 'Digit0', 'NumpadAdd', 'NumpadSubtract', 'Numpad0']);
  const ZOOM_KEYS = new Set(['+', '=', '-', '_', '0']);
  const zoomKey = (e) => blockZoom && (e.ctrlKey || e.metaKey) && (ZOOM_CODES.has(e.code) || ZOOM_KEYS.has(e.key));
  const refuse = (e) => {
    e.preventDefault();
    e.stopImmediatePropagation();
  };
  window.addEventListener('keydown', (e) => {
    if (blockedKey(e) || historyKey(e) || zoomKey(e)) refuse(e);
  }, true);
  window.addEventListener('contextmenu', (e) => e.preventDefault(), true);
  // The mouse's back and forward buttons (3 and 4) navigate when their press or release goes unrefused.
  const historyButton = (e) => e.button === 3 || e.button === 4;
  for (const type of ['mousedown', 'mouseup', 'auxclick']) {
    window.addEventListener(type, (e) => {
      if (historyButton(e)) refuse(e);
    }, true);
  }
  // Ctrl+wheel (a touchpad's pinch arrives as one too); listeners on the window are passive unless told.
  window.addEventListener('wheel', (e) => {
    if (blockZoom && (e.ctrlKey || e.metaKey)) e.preventDefault();
  }, {capture: true, passive: false});

  if (!resize) return;
  const EDGE = 6;
  const CURSORS = {n: 'ns-resize', s: 'ns-resize', e: 'ew-resize', w: 'ew-resize',
                   ne: 'nesw-resize', sw: 'nesw-resize', nw: 'nwse-resize', se: 'nwse-resize'};
  const edgeAt = (x, y) => {
    const vertical = y < EDGE ? 'n' : y >= window.innerHeight - EDGE ? 's' : '';
    const horizontal = x < EDGE ? 'w' : x >= window.innerWidth - EDGE ? 'e' : '';
    return vertical + horizontal;
  };
  // A maximized window fills the work area; its edges belong to the page then.
  const maximized = () => window.outerWidth >= screen.availWidth && window.outerHeight >= screen.availHeight;
  window.addEventListener('mousedown', (e) => {
    if (e.button !== 0 || !e.isTrusted || maximized()) return;
    const edge = edgeAt(e.clientX, e.clientY);
    if (!edge) return;
    e.preventDefault();
    e.stopImmediatePropagation();
    resize(edge);
  }, true);
  let shownCursor = '';
  window.addEventListener('mousemove', (e) => {
    const edge = maximized() ? '' : edgeAt(e.clientX, e.clientY);
    const cursor = edge ? CURSORS[edge] : '';
    if (cursor === shownCursor || !document.documentElement) return;
    shownCursor = cursor;
    document.documentElement.style.cursor = cursor;
  }, true);
})();
)js";

}  // namespace

// Works on a fresh copy, so the constant keeps its placeholders. Each placeholder must stand in
// the script exactly once: only the first occurrence is replaced, and if there is none, `replace`
// gets `npos` as its position and throws std::out_of_range.
std::string page_shim_source(bool block_zoom) {
  std::string source(kShim);
  // The wheel and key handlers are installed either way; "false" only makes their zoom tests fail,
  // so those events go through to the engine.
  source.replace(source.find(kZoomSwitch), kZoomSwitch.size(), block_zoom ? "true" : "false");
  // This slot lies inside the object that holds `call` and `settle`, so without the call binding
  // `watchCalls` is absent from the host object too.
  source.replace(source.find(kWatchSlot), kWatchSlot.size(), kCallWatch);
  // Each search starts at the top of the text already changed, which works because no inserted
  // text contains a placeholder.
  source.replace(source.find(kEarlyWatchSlot), kEarlyWatchSlot.size(), kEarlyCallWatch);
  return source;
}

}  // namespace korvel::shell
