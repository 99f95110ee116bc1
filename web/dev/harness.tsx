// A look at the page without the host: a stand-in host that answers the bridge from the query string, so that
// a browser (headless or not) shows the signed-in home or the sign-in screen. Never part of the product build.
//   ?user=none          no remembered session: the sign-in screen
//   ?frameless=0        a window with its own frame: no window bar
//   ?notice=1           the "session not saved" warning in the home
//   ?maximized=1        the window reports itself maximized
//   ?press=NAME         presses the button of that name (label or text) once the page has settled; several
//                       names separated by "|" are pressed one after another
//   ?fill=TEXT          types TEXT into the focused field
//   ?type=LABEL:TEXT    types TEXT into the field labelled LABEL
//                       (both just before the last press, or after the only one)
// The social commands and their options are in social-standin.ts, the chat commands in chat-standin.ts.
// A press also finds a button by its tooltip (a chat list row: "Мира Солнцева · @mira").
import type { CommandName, WindowOperation } from "../src/core/commands";
import type { KorvelHost } from "../src/core/host-bridge";
import type { User } from "../src/widgets/user";
import { chatAnswers } from "./chat-standin";
import { socialAnswers, standInFriends, type Answers } from "./social-standin";

const query = new URLSearchParams(location.search);

const user: User = {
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

// The window bar's other operations only answer; they change nothing here.
const windowStandIns = Object.fromEntries(
  (["minimize", "toggle_maximize", "close", "start_dragging", "internal_toggle_maximize"] as const).map(
    (operation: WindowOperation) => [`plugin:window|${operation}`, () => null],
  ),
) as Answers;

const answers: Answers = {
  ...windowStandIns,
  ...socialAnswers(query, user),
  ...chatAnswers(query, user, standInFriends),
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
  // The page's bridge sends each command the arguments the list gives it.
  const answer = answers[command as CommandName] as ((args: unknown) => unknown) | undefined;
  if (!answer) return new Response(`no answer for ${command}`, { status: 400 });
  try {
    const value = await answer(JSON.parse(typeof init?.body === "string" ? init.body : "{}"));
    return new Response(JSON.stringify(value ?? null), { headers: { "Content-Type": "application/json" } });
  } catch (code) {
    return new Response(String(code), { status: 400 });
  }
};

if (query.get("notice") === "1") {
  setTimeout(() => host.deliver("session-not-saved", null), 300);
}

await import("../src/shell/main");

// Types into a field the way a user does, so that the page's own change handlers run.
function fill(text: string, field: Element | null = document.activeElement) {
  if (!(field instanceof HTMLInputElement)) return;
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(field, text);
  field.dispatchEvent(new Event("input", { bubbles: true }));
}

function labelled(label: string): Element | null {
  const inputs = [...document.querySelectorAll("input")];
  return (
    inputs.find((input) => input.getAttribute("aria-label") === label) ??
    inputs.find((input) => input.closest("label")?.textContent?.startsWith(label)) ??
    null
  );
}

function typeAll() {
  if (query.has("fill")) fill(query.get("fill")!);
  const typed = query.get("type");
  if (typed) {
    const [label, ...text] = typed.split(":");
    fill(text.join(":"), labelled(label!));
  }
}

const presses = (query.get("press") ?? "").split("|").filter((name) => name !== "");
const typeAt = presses.length >= 2 ? presses.length - 1 : presses.length;
[...presses, ""].forEach((press, index) => {
  setTimeout(
    () => {
      if (index === typeAt) typeAll();
      const buttons = [...document.querySelectorAll("button")];
      const named = (b: HTMLButtonElement) =>
        b.getAttribute("aria-label") === press || b.textContent === press || b.title === press;
      // A rail button with a counter reads "Друзья2": its name is the text before the count.
      const counted = (b: HTMLButtonElement) => b.textContent?.replace(/\d+$/, "") === press;
      if (press !== "") (buttons.find(named) ?? buttons.find(counted))?.click();
    },
    300 + index * 700,
  );
});
