// A conversation over the fake bridge, the way the home places it: one view per peer, over drafts that
// outlive it, in a running signed-in session. Only tests import this file.
import { act, fireEvent, render, screen } from "@testing-library/react";
import { vi } from "vitest";

import { SignedInSession } from "../core/signed-in-session";
import { iva, lev, mira, settle } from "./people";
import { installFakeBridge, type FakeBridge } from "./fake-bridge";
import type { User } from "../widgets/user";
import type { ChatPage } from "../chat/chat-records";
import { Conversation } from "../chat/Conversation";
import { DraftBook } from "../chat/drafts";

export interface ChatView {
  bridge: FakeBridge;
  session: SignedInSession;
  drafts: DraftBook;
  onActivity: ReturnType<typeof vi.fn>;
  onExpired: ReturnType<typeof vi.fn>;
  // Places the view of another peer (or the same one again) in place of the shown one; none takes it away.
  show: (peer: User | null) => Promise<void>;
}

// Every history request answers `pages(args)`; by default an empty chat.
export async function renderChat(
  options: { peer?: User; bridge?: FakeBridge; history?: (args: Record<string, unknown>) => ChatPage } = {},
): Promise<ChatView> {
  const bridge = options.bridge ?? installFakeBridge();
  if (options.history) bridge.handle("chat_history", options.history);
  else if (!options.bridge) bridge.answer("chat_history", { messages: [], more: false, cursor: 1 });
  const drafts = new DraftBook();
  const onActivity = vi.fn();
  const onExpired = vi.fn();
  const session = new SignedInSession();
  session.onExpired(onExpired);
  session.start();
  let opened = 0;
  const ui = (peer: User | null) =>
    peer && (
      <Conversation
        key={`chat:${peer.id}:${opened}`}
        me={iva}
        peer={peer}
        focusRequest={opened}
        friends={[lev, mira]}
        session={session}
        drafts={drafts}
        onActivity={onActivity}
        back={() => {}}
      />
    );
  const view = render(ui(options.peer ?? lev));
  await settle();
  return {
    bridge,
    session,
    drafts,
    onActivity,
    onExpired,
    show: async (peer) => {
      opened += 1;
      view.rerender(ui(peer));
      await settle();
    },
  };
}

export const field = () => screen.getByRole("textbox", { name: "Сообщение" }) as HTMLTextAreaElement;

export const type = (text: string) => fireEvent.change(field(), { target: { value: text } });

export const pressEnter = (options: { shiftKey?: boolean } = {}) =>
  fireEvent.keyDown(field(), { key: "Enter", ...options });

export const submitButton = () => document.querySelector(".compose-submit") as HTMLButtonElement;

export const bubbles = () => [...document.querySelectorAll<HTMLElement>("article.bubble")];

export const bodies = () => bubbles().map((bubble) => bubble.querySelector(".msg-body")?.textContent ?? "");

export const composeError = () => document.querySelector(".chat-compose .form-error")?.textContent ?? "";

export async function advance(ms: number) {
  await act(async () => {
    vi.advanceTimersByTime(ms);
  });
  await settle();
}

// Opens a message's menu from the keyboard, as Shift+F10 on the focused message does.
export function openMenuOf(bubble: HTMLElement) {
  bubble.focus();
  fireEvent.keyDown(bubble, { key: "F10", shiftKey: true });
  return screen.getByRole("menu", { name: "Действия с сообщением" });
}

export function chooseFromMenu(bubble: HTMLElement, item: string) {
  const menu = openMenuOf(bubble);
  const button = [...menu.querySelectorAll("button")].find((one) => one.textContent === item);
  if (!button) throw new Error(`no menu item ${item}`);
  fireEvent.click(button);
}
