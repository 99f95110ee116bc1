import { fireEvent } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { iva, lev, mira, settle } from "../test/people";
import { installFakeBridge } from "../test/fake-bridge";
import { message } from "../test/chat-messages";
import {
  bodies,
  composeError,
  field,
  pressEnter,
  renderChat,
  submitButton,
  type,
} from "../test/chat-conversation";

const OFFLINE = "Нет связи с сервером. Проверь подключение и повтори попытку.";

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

const mine = (id: number, body: string) => message(id, { sender: iva.id, body });
const sentInputs = (bridge: ReturnType<typeof installFakeBridge>) =>
  bridge.callsOf("chat_send").map((args) => args.input as unknown as Record<string, unknown>);

describe("sending", () => {
  it("sends once however often it is asked while the send runs, then shows the message", async () => {
    const view = await renderChat();
    const held = view.bridge.hold("chat_send");
    type("привет");
    pressEnter();
    pressEnter();
    fireEvent.click(submitButton());
    await held.called;
    await settle();
    expect(view.bridge.callsOf("chat_send")).toEqual([
      { peer: lev.id, input: { client_id: expect.any(String), body: "привет", media: null } },
    ]);
    expect(field().readOnly).toBe(true);
    expect(submitButton().disabled).toBe(true);

    held.resolve(mine(7, "привет"));
    await settle();
    expect(bodies()).toEqual(["привет"]);
    expect(field().value).toBe("");
    expect(field().readOnly).toBe(false);
    expect(view.drafts.get(lev.id)).toBeUndefined();
    expect(view.onActivity).toHaveBeenCalledTimes(1);
  });

  it.each([
    { name: "Shift+Enter", act: () => pressEnter({ shiftKey: true }) },
    {
      name: "Enter during text composition",
      act: () => fireEvent.keyDown(field(), { key: "Enter", isComposing: true }),
    },
    { name: "Enter with only blanks", act: () => (type("  \n "), pressEnter()) },
  ])("$name sends nothing", async ({ act: press }) => {
    const view = await renderChat();
    view.bridge.answer("chat_send", mine(7, "x"));
    type("строка");
    press();
    await settle();
    expect(view.bridge.callsOf("chat_send")).toEqual([]);
  });

  it("retries an unchanged draft with the same client_id, and a changed one with a new one", async () => {
    const view = await renderChat();
    view.bridge.fail("chat_send", "offline");
    type("привет");
    pressEnter();
    await settle();
    expect(composeError()).toBe(OFFLINE);
    expect(field().value).toBe("привет");

    pressEnter();
    await settle();
    type("привет!");
    pressEnter();
    await settle();
    const [first, retry, changed] = sentInputs(view.bridge).map((input) => input.client_id);
    expect(first).toMatch(/^[0-9a-f-]{36}$/);
    expect(retry).toBe(first);
    expect(changed).not.toBe(first);

    view.bridge.answer("chat_send", mine(8, "привет!"));
    pressEnter();
    await settle();
    expect(sentInputs(view.bridge)[3]!.client_id).toBe(changed);
    expect(composeError()).toBe("");
    expect(bodies()).toEqual(["привет!"]);
  });

  it("hands an unauthorized send to the session flow without a text", async () => {
    const view = await renderChat();
    view.bridge.fail("chat_send", "unauthorized");
    type("привет");
    pressEnter();
    await settle();
    expect(view.onExpired).toHaveBeenCalledTimes(1);
    expect(composeError()).toBe("");
  });
});

describe("drafts", () => {
  it("keeps each peer's text when the chat is left, and forgets an emptied one", async () => {
    const view = await renderChat();
    type("для Льва");
    await view.show(mira);
    expect(field().value).toBe("");
    type("для Миры");
    await view.show(lev);
    expect(field().value).toBe("для Льва");
    await view.show(mira);
    expect(field().value).toBe("для Миры");
    type("");
    expect([...view.drafts.getSnapshot().keys()]).toEqual([lev.id]);
  });

  it("a send still running when the chat is reopened keeps the composer read-only until it ends", async () => {
    const view = await renderChat();
    const held = view.bridge.hold("chat_send");
    type("в дороге");
    pressEnter();
    await held.called;
    await view.show(null);
    const historyBefore = view.bridge.callsOf("chat_history").length;
    await view.show(lev);
    expect(field().value).toBe("в дороге");
    expect(field().readOnly).toBe(true);
    // The reopened view looks at the history only once the send is over.
    expect(view.bridge.callsOf("chat_history").length).toBe(historyBefore);

    held.resolve(mine(9, "в дороге"));
    await settle();
    expect(bodies()).toEqual(["в дороге"]);
    expect(field().value).toBe("");
    expect(field().readOnly).toBe(false);
    expect(view.drafts.get(lev.id)).toBeUndefined();
    expect(view.onActivity).toHaveBeenCalledTimes(1);
    expect(view.bridge.callsOf("chat_history").length).toBe(historyBefore + 1);
  });

  it("a send that fails after the chat was left leaves its draft and client_id for the retry", async () => {
    const view = await renderChat();
    const held = view.bridge.hold("chat_send");
    type("потом");
    pressEnter();
    const sent = await held.called;
    await view.show(mira);
    held.reject("offline");
    await settle();
    expect(view.drafts.get(lev.id)).toEqual({
      text: "потом",
      file: null,
      reply: null,
      nonce: (sent.input as { client_id: string }).client_id,
    });

    await view.show(lev);
    expect(field().readOnly).toBe(false);
    view.bridge.answer("chat_send", mine(9, "потом"));
    pressEnter();
    await settle();
    expect(sentInputs(view.bridge)[1]!.client_id).toBe((sent.input as { client_id: string }).client_id);
  });

  it("takes the text field's focus when opened", async () => {
    await renderChat();
    expect(document.activeElement).toBe(field());
  });
});
