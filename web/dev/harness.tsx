// A look at the page without the host: a stand-in host that answers the bridge from the query string, so that
// a browser (headless or not) shows the signed-in home or the sign-in screen. Never part of the product build.
//   ?user=none          no remembered session: the sign-in screen
//   ?frameless=0        a window with its own frame: no window bar
//   ?notice=1           the "session not saved" warning in the home
//   ?maximized=1        the window reports itself maximized
//   ?press=NAME         presses the button of that name (label or text) once the page has settled
import type { KorvelHost } from "../src/core/host-bridge";

const query = new URLSearchParams(location.search);

const user = {
  id: "6f1c2a4e-8b3d-4c6e-9a1f-2d7e5b8c9a01",
  nickname: "iva_k",
  display_name: "Ива Корнева",
  avatar_id: 3,
  status: "online",
};

const listeners = new Map<string, Set<(payload: unknown) => void>>();
const host: KorvelHost = {
  frameless: query.get("frameless") !== "0",
  deliver: (event, payload) => listeners.get(event)?.forEach((handler) => handler(payload)),
  on: (event, handler) => void listeners.set(event, (listeners.get(event) ?? new Set()).add(handler)),
  off: (event, handler) => void listeners.get(event)?.delete(handler),
};
window.__korvelHost = host;

const answers: Record<string, () => unknown> = {
  restore_session: () => (query.get("user") === "none" ? null : user),
  logout: () => null,
  "plugin:event|listen": () => 1,
  "plugin:event|unlisten": () => null,
  "plugin:window|is_maximized": () => query.get("maximized") === "1",
};

const realFetch = window.fetch.bind(window);
window.fetch = async (input, init) => {
  const url = String(input instanceof Request ? input.url : input);
  const prefix = "http://ipc.localhost/";
  if (!url.startsWith(prefix)) return realFetch(input, init);
  const command = decodeURIComponent(url.slice(prefix.length));
  const answer = answers[command] ?? (command.startsWith("plugin:window|") ? () => null : undefined);
  if (!answer) return new Response(`no answer for ${command}`, { status: 400 });
  return new Response(JSON.stringify(answer()), { headers: { "Content-Type": "application/json" } });
};

if (query.get("notice") === "1") {
  setTimeout(() => host.deliver("session-not-saved", null), 300);
}

await import("../src/shell/main");

const press = query.get("press");
if (press) {
  setTimeout(() => {
    const buttons = [...document.querySelectorAll("button")];
    buttons.find((b) => b.getAttribute("aria-label") === press || b.textContent === press)?.click();
  }, 300);
}
