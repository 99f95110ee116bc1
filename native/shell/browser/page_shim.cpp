/*
 * Holds the script for the page as one constant and hands out a view of it. In the page, the
 * script publishes a frozen event hub on window, swallows certain keys and the context menu, and
 * turns a left press near the window's edge into a resize request. Its early returns decide how
 * much is installed: nothing in a frame or on a second run, and no edge handling when there is no
 * resize function.
 */
#include "shell/browser/page_shim.hpp"

namespace korvel::shell {
namespace {

// The resize function is captured before the delete, so the closure keeps it after the global name
// is gone. deliver() walks a copy of the set, so a listener may add or remove listeners meanwhile,
// and rethrows an error from a timer so that the remaining listeners still run. edgeAt() puts the
// vertical letter first, as the CURSORS keys do: in an 800 by 600 viewport, (797, 3) gives "ne"
// and (400, 300) gives "".
constexpr std::string_view kShim = R"js((() => {
  'use strict';
  if (window.top !== window || Object.prototype.hasOwnProperty.call(window, '__korvelHost')) return;

  const resize = typeof window.__korvelResize === 'function' ? window.__korvelResize : null;
  try {
    delete window.__korvelResize;
  } catch (_) {}

  const listeners = new Map();
  const host = Object.freeze({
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

  // DevTools (F12, Ctrl+Shift+I/J/C) and reload (F5, Ctrl+R, Ctrl+Shift+R); by physical key, so that a
  // Cyrillic layout blocks the same keys.
  const blockedKey = (e) => {
    if (e.key === 'F12' || e.key === 'F5') return true;
    if (!e.ctrlKey || e.altKey || e.metaKey) return false;
    if (e.code === 'KeyR') return true;
    return e.shiftKey && (e.code === 'KeyI' || e.code === 'KeyJ' || e.code === 'KeyC');
  };
  window.addEventListener('keydown', (e) => {
    if (!blockedKey(e)) return;
    e.preventDefault();
    e.stopImmediatePropagation();
  }, true);
  window.addEventListener('contextmenu', (e) => e.preventDefault(), true);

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

// The view points at a constant with static storage, so it never dangles.
std::string_view page_shim_source() {
  return kShim;
}

}  // namespace korvel::shell
