import { fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";

import { iva, lev, mira, settle } from "../test/people";
import { installModalDialogs, pressEscape } from "../test/modal-dialog";
import { message } from "../test/chat-messages";
import {
  bodies,
  bubbles,
  chooseFromMenu,
  composeError,
  field,
  openMenuOf,
  pressEnter,
  renderChat,
  type,
} from "../test/chat-conversation";

const OFFLINE = "Нет связи с сервером. Проверь подключение и повтори попытку.";

beforeAll(installModalDialogs);

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

const own = message(2, { sender: iva.id, body: "моё" });
const theirs = message(3, { body: "его" });
const forwarded = message(4, { sender: iva.id, body: "чужое", forwarded_from: "Мира Солнцева" });
const photo = message(5, { sender: iva.id, body: "", media_type: "image/png", media_name: "крыша.png" });

const renderMessages = () =>
  renderChat({ history: () => ({ messages: [own, theirs, forwarded, photo], more: false, cursor: 1 }) });

const menuItems = () =>
  within(screen.getByRole("menu"))
    .getAllByRole("menuitem")
    .map((item) => item.textContent);
const context = () => document.querySelector(".compose-context span")?.textContent;

describe("message menu", () => {
  it.each([
    { name: "an own message", index: 0, items: ["Ответить", "Переслать", "Изменить"], preview: "моё" },
    { name: "the partner's message", index: 1, items: ["Ответить", "Переслать"], preview: "его" },
    { name: "an own forward", index: 2, items: ["Ответить", "Переслать"], preview: "чужое" },
    {
      name: "an own attachment without text",
      index: 3,
      items: ["Ответить", "Переслать", "Изменить"],
      preview: "крыша.png",
    },
  ])("offers its actions for $name", async ({ index, items, preview }) => {
    await renderMessages();
    const menu = openMenuOf(bubbles()[index]!);
    expect(menuItems()).toEqual(items);
    expect(menu.querySelector(".menu-preview")!.textContent).toBe(preview);
  });

  it("is driven by the keyboard and gives the focus back to its message", async () => {
    await renderMessages();
    const bubble = bubbles()[0]!;
    const menu = openMenuOf(bubble);
    const items = within(menu).getAllByRole("menuitem");
    expect(document.activeElement).toBe(items[0]);
    const key = (name: string) => fireEvent.keyDown(document.activeElement!, { key: name });
    key("ArrowDown");
    expect(document.activeElement).toBe(items[1]);
    key("End");
    expect(document.activeElement).toBe(items[2]);
    key("ArrowDown");
    expect(document.activeElement).toBe(items[0]);
    key("ArrowUp");
    expect(document.activeElement).toBe(items[2]);
    key("Home");
    expect(document.activeElement).toBe(items[0]);
    key("Escape");
    expect(screen.queryByRole("menu")).toBeNull();
    expect(document.activeElement).toBe(bubble);

    openMenuOf(bubble);
    key("Tab");
    expect(screen.queryByRole("menu")).toBeNull();
    expect(document.activeElement).toBe(bubble);
  });

  it("takes the focus once it is placed, where its items can be seen", async () => {
    await renderMessages();
    const original = HTMLElement.prototype.focus;
    const shownWhenFocused: string[] = [];
    vi.spyOn(HTMLElement.prototype, "focus").mockImplementation(function (this: HTMLElement, options) {
      const menu = this.closest<HTMLElement>('[role="menu"]');
      if (menu) shownWhenFocused.push(menu.style.visibility || "visible");
      original.call(this, options);
    });
    fireEvent.contextMenu(bubbles()[1]!, { clientX: 40, clientY: 50 });
    expect(shownWhenFocused).toEqual(["visible"]);
    expect(document.activeElement!.textContent).toBe("Ответить");
  });

  it("opens on a right click of a message, but not of a button in it", async () => {
    await renderMessages();
    fireEvent.contextMenu(bubbles()[1]!.querySelector(".msg-body")!, { clientX: 40, clientY: 50 });
    expect(screen.getByRole("menu")).toBeTruthy();
    fireEvent.pointerDown(document.body);
    expect(screen.queryByRole("menu")).toBeNull();

    const button = document.createElement("button");
    bubbles()[1]!.append(button);
    fireEvent.contextMenu(button);
    expect(screen.queryByRole("menu")).toBeNull();
  });

  it("closes on a window resize or blur", async () => {
    await renderMessages();
    for (const event of ["resize", "blur"]) {
      openMenuOf(bubbles()[0]!);
      fireEvent(window, new Event(event));
      expect(screen.queryByRole("menu")).toBeNull();
    }
  });

  it("does not open while a send runs", async () => {
    const view = await renderMessages();
    view.bridge.hold("chat_send");
    type("привет");
    pressEnter();
    await settle();
    fireEvent.keyDown(bubbles()[0]!, { key: "F10", shiftKey: true });
    expect(screen.queryByRole("menu")).toBeNull();
  });
});

describe("reply", () => {
  it("sends the reply's id and keeps the reply in the draft until it is removed", async () => {
    const view = await renderMessages();
    chooseFromMenu(bubbles()[1]!, "Ответить");
    expect(context()).toBe("Ответ · Лев его");
    expect(document.activeElement).toBe(field());
    expect(view.drafts.get(lev.id)).toEqual({ text: "", file: null, reply: theirs });

    fireEvent.click(screen.getByRole("button", { name: "Отменить действие" }));
    expect(context()).toBeUndefined();
    expect(view.drafts.get(lev.id)).toBeUndefined();

    chooseFromMenu(bubbles()[0]!, "Ответить");
    expect(context()).toBe("Ответ · Ива Корнева моё");
    view.bridge.answer("chat_send", message(9, { sender: iva.id, body: "да", reply_to: 2 }));
    type("да");
    pressEnter();
    await settle();
    expect(view.bridge.callsOf("chat_send")[0]!.input).toMatchObject({
      body: "да",
      reply_to: 2,
      media: null,
    });
    expect(context()).toBeUndefined();
  });
});

describe("edit", () => {
  it("edits an own message and brings the draft back afterwards", async () => {
    const view = await renderMessages();
    chooseFromMenu(bubbles()[1]!, "Ответить");
    type("черновик");
    chooseFromMenu(bubbles()[0]!, "Изменить");
    expect(field().value).toBe("моё");
    expect(context()).toBe("Редактирование моё");
    expect(screen.getByRole("button", { name: "Сохранить" })).toBeTruthy();
    // The draft stays as it was while the edit runs.
    expect(view.drafts.get(lev.id)).toEqual({ text: "черновик", file: null, reply: theirs });

    view.bridge.answer("chat_edit", { ...own, revision: 2, body: "моё, исправленное", edited: true });
    type("моё, исправленное");
    pressEnter();
    await settle();
    expect(view.bridge.callsOf("chat_edit")).toEqual([{ peer: lev.id, id: 2, text: "моё, исправленное" }]);
    expect(bodies()[0]).toBe("моё, исправленное");
    expect(field().value).toBe("черновик");
    expect(context()).toBe("Ответ · Лев его");
    expect(view.onActivity).toHaveBeenCalledTimes(1);
    expect(view.bridge.callsOf("chat_send")).toEqual([]);
  });

  it("saves an attachment's message with its text removed, and cancels back to the draft", async () => {
    const view = await renderMessages();
    type("черновик");
    chooseFromMenu(bubbles()[3]!, "Изменить");
    expect(field().value).toBe("");
    view.bridge.answer("chat_edit", { ...photo, revision: 2 });
    pressEnter();
    await settle();
    expect(view.bridge.callsOf("chat_edit")).toEqual([{ peer: lev.id, id: 5, text: "" }]);

    chooseFromMenu(bubbles()[0]!, "Изменить");
    type("");
    pressEnter();
    await settle();
    expect(view.bridge.callsOf("chat_edit").length).toBe(1);
    fireEvent.click(screen.getByRole("button", { name: "Отменить действие" }));
    expect(field().value).toBe("черновик");
  });

  it("keeps edit mode with the text after a failed save", async () => {
    const view = await renderMessages();
    view.bridge.fail("chat_edit", "chat_unavailable");
    chooseFromMenu(bubbles()[0]!, "Изменить");
    type("новое");
    pressEnter();
    await settle();
    expect(composeError()).toBe("Диалог или сообщение больше недоступны.");
    expect(field().value).toBe("новое");
    expect(context()).toBe("Редактирование моё");
  });
});

describe("forward", () => {
  const dialog = () => screen.queryByRole("dialog", { name: "Переслать сообщение" });

  it("forwards to a friend, with the same client_id again after a failure", async () => {
    const view = await renderMessages();
    chooseFromMenu(bubbles()[1]!, "Переслать");
    expect(within(dialog()!).getByRole("heading").textContent).toBe("Кому переслать");
    expect(dialog()!.querySelector(".forward-preview")!.textContent).toBe("его");

    view.bridge.fail("chat_send", "offline");
    fireEvent.click(within(dialog()!).getByRole("button", { name: /Мира Солнцева/ }));
    await settle();
    expect(within(dialog()!).getByRole("alert").textContent).toBe(OFFLINE);
    expect(composeError()).toBe("");

    view.bridge.answer("chat_send", message(20, { sender: iva.id, body: "его", forwarded_from: "Лев" }));
    fireEvent.click(within(dialog()!).getByRole("button", { name: /Мира Солнцева/ }));
    await settle();
    const [failed, retried] = view.bridge.callsOf("chat_send");
    expect(failed).toEqual({ peer: mira.id, input: { client_id: expect.any(String), body: "", forward: 3 } });
    expect(retried).toEqual(failed);
    expect(dialog()).toBeNull();
    expect(document.querySelector(".compose-status")!.textContent).toBe("Переслано · Мира Солнцева");
    // A forward to another chat shows nowhere here.
    expect(bubbles().length).toBe(4);
    expect(view.onActivity).toHaveBeenCalledTimes(1);
  });

  it("shows a forward to the open chat's partner in the stream, and a new forward gets a new client_id", async () => {
    const view = await renderMessages();
    view.bridge.handle("chat_send", () =>
      message(30 + view.bridge.callsOf("chat_send").length, {
        sender: iva.id,
        body: "моё",
        forwarded_from: "Ива Корнева",
      }),
    );
    for (let i = 0; i < 2; i++) {
      chooseFromMenu(bubbles()[0]!, "Переслать");
      fireEvent.click(within(dialog()!).getByRole("button", { name: /Лев/ }));
      await settle();
    }
    const [first, second] = view.bridge
      .callsOf("chat_send")
      .map((args) => (args.input as { client_id: string }).client_id);
    expect(second).not.toBe(first);
    expect(bubbles().length).toBe(6);
  });

  it("closes with Escape or Отмена, but not while a forward runs", async () => {
    const view = await renderMessages();
    chooseFromMenu(bubbles()[1]!, "Переслать");
    pressEscape(dialog()!);
    expect(dialog()).toBeNull();

    chooseFromMenu(bubbles()[1]!, "Переслать");
    const held = view.bridge.hold("chat_send");
    fireEvent.click(within(dialog()!).getByRole("button", { name: /Лев/ }));
    await held.called;
    pressEscape(dialog()!);
    expect(dialog()).not.toBeNull();
    expect((within(dialog()!).getByRole("button", { name: "Отмена" }) as HTMLButtonElement).disabled).toBe(
      true,
    );
    held.reject("offline");
    await settle();
    fireEvent.click(within(dialog()!).getByRole("button", { name: "Отмена" }));
    expect(dialog()).toBeNull();
  });
});
