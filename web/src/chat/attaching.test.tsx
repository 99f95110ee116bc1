import { fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { message } from "../test/chat-messages";
import {
  bubbles,
  chooseFromMenu,
  composeError,
  field,
  pressEnter,
  renderChat,
  submitButton,
  type,
} from "../test/chat-conversation";
import type { FakeBridge, RawCall } from "../test/fake-bridge";
import { iva, lev, mira, settle } from "../test/people";

const MiB = 1024 * 1024;
const INVALID_MEDIA = "Прикрепи непустой файл размером до 50 МБ.";
const OFFLINE = "Нет связи с сервером. Проверь подключение и повтори попытку.";

beforeEach(() => {
  vi.useFakeTimers();
  // jsdom makes no object URLs; the preview only needs one to exist.
  Object.defineProperty(URL, "createObjectURL", { configurable: true, value: vi.fn(() => "blob:preview") });
  Object.defineProperty(URL, "revokeObjectURL", { configurable: true, value: vi.fn() });
});

afterEach(() => {
  vi.useRealTimers();
});

const photo = () => new File([new Uint8Array([0xff, 0xd8, 0xff])], "photo.JPG", { type: "" });
const bigPng = () => new File([new Uint8Array(9 * MiB).fill(7)], "скан.png", { type: "image/png" });

const picker = () => screen.getByLabelText("Прикрепить медиа") as HTMLInputElement;
const pick = (file: File) => fireEvent.change(picker(), { target: { files: [file] } });
const preview = () => document.querySelector(".chat-compose .draft-preview");
const removeFile = () => screen.getByRole("button", { name: "Убрать вложение" }) as HTMLButtonElement;
const overlay = () => document.querySelector(".chat-file-drop");
const section = () => document.querySelector("section.conversation")!;

const dragData = (files: File[]) => ({ dataTransfer: { types: ["Files"], files, dropEffect: "none" } });

// Reads a framed body as the host does: the header's length, the header, the file.
function frame(call: RawCall) {
  const length = new DataView(call.body.buffer, call.body.byteOffset).getUint32(0, false);
  const header = JSON.parse(new TextDecoder().decode(call.body.subarray(4, 4 + length))) as Record<
    string,
    unknown
  >;
  return { header, fileBytes: call.body.length - 4 - length };
}

const framedCalls = (bridge: FakeBridge) => bridge.callsOf("chat_send_file");

describe("attaching a file", () => {
  it("picks a photo, shows it in the draft, sends it inline with its caption and clears the composer", async () => {
    const view = await renderChat();
    expect(field().placeholder).toBe("Сообщение…");
    pick(photo());
    expect(preview()?.textContent).toContain("photo.JPG");
    expect(preview()?.textContent).toContain("3 Б");
    expect(preview()?.querySelector("img")?.getAttribute("src")).toBe("blob:preview");
    expect(field().placeholder).toBe("Подпись к файлу");
    expect(document.activeElement).toBe(field());
    // A file alone is something to send.
    expect(submitButton().disabled).toBe(false);

    view.bridge.answer(
      "chat_send",
      message(5, { sender: iva.id, body: "", media_type: "image/jpeg", media_name: "photo.JPG" }),
    );
    type("подпись");
    pressEnter();
    await settle();
    expect(view.bridge.callsOf("chat_send")).toEqual([
      {
        peer: lev.id,
        input: {
          client_id: expect.any(String),
          body: "подпись",
          media: { name: "photo.JPG", mime: "image/jpeg", data: "/9j/" },
        },
      },
    ]);
    expect(preview()).toBeNull();
    expect(field().value).toBe("");
    expect(bubbles()).toHaveLength(1);
    expect(view.drafts.get(lev.id)).toBeUndefined();
  });

  it("sends a large photo as a framed upload to the open chat, as a plain file", async () => {
    const view = await renderChat();
    view.bridge.answer("chat_send_file", message(6, { sender: iva.id, body: "", media_name: "скан.png" }));
    pick(bigPng());
    expect(preview()?.querySelector("img")).toBeNull();
    expect(preview()?.textContent).toContain("9 МБ");
    pressEnter();
    await settle();
    const [call] = framedCalls(view.bridge);
    expect(call!.headers).toEqual({ "x-chat-peer": lev.id });
    const { header, fileBytes } = frame(call!);
    // No reply is still named, as null; a plain file has no video_type.
    expect(header).toEqual({ client_id: expect.any(String), body: "", reply_to: null, name: "скан.png" });
    expect(fileBytes).toBe(9 * MiB);
    expect(view.bridge.callsOf("chat_send")).toEqual([]);
    expect(bubbles()).toHaveLength(1);
  });

  it("retries an unchanged draft with its file under the same client_id, and keeps the file while away", async () => {
    const view = await renderChat();
    view.bridge.fail("chat_send_file", "offline");
    const file = bigPng();
    pick(file);
    pressEnter();
    await settle();
    expect(composeError()).toBe(OFFLINE);
    expect(view.drafts.get(lev.id)?.file).toBe(file);

    await view.show(mira);
    expect(preview()).toBeNull();
    await view.show(lev);
    expect(preview()?.textContent).toContain("скан.png");
    pressEnter();
    await settle();
    const [first, retry] = framedCalls(view.bridge).map((call) => frame(call).header.client_id);
    expect(retry).toBe(first);

    // Another file is another message.
    pick(new File([new Uint8Array(9 * MiB)], "другой.png", { type: "image/png" }));
    pressEnter();
    await settle();
    expect(frame(framedCalls(view.bridge)[2]!).header.client_id).not.toBe(first);
  });

  it("refuses files it cannot send, keeping the one attached before", async () => {
    await renderChat();
    pick(photo());
    for (const refused of [
      new File([], "empty.txt"),
      new File([new Uint8Array(1)], "a/b.txt"),
      new File([new Uint8Array(1)], " .. "),
    ]) {
      pick(refused);
      expect(composeError()).toBe(INVALID_MEDIA);
    }
    expect(preview()?.textContent).toContain("photo.JPG");
    pick(photo());
    expect(composeError()).toBe("");
  });

  it("takes one pasted file, leaves a plain paste alone, and removes the file with its ×", async () => {
    const view = await renderChat();
    const plain = fireEvent.paste(field(), { clipboardData: { files: [] } });
    expect(plain).toBe(true);
    expect(preview()).toBeNull();

    const taken = fireEvent.paste(field(), { clipboardData: { files: [photo()] } });
    expect(taken).toBe(false);
    expect(preview()?.textContent).toContain("photo.JPG");
    expect(view.drafts.get(lev.id)?.file?.name).toBe("photo.JPG");

    fireEvent.click(removeFile());
    expect(preview()).toBeNull();
    expect(view.drafts.get(lev.id)).toBeUndefined();
  });

  it("locks the file while it is being sent", async () => {
    const view = await renderChat();
    const held = view.bridge.hold("chat_send");
    pick(photo());
    pressEnter();
    await held.called;
    expect(picker().disabled).toBe(true);
    expect(removeFile().disabled).toBe(true);
    held.resolve(message(5, { sender: iva.id }));
    await settle();
    expect(picker().disabled).toBe(false);
  });
});

describe("dropping files on the chat", () => {
  it("shows the overlay while files are over the chat, through the nested enters and leaves", async () => {
    await renderChat();
    const inner = field();
    fireEvent.dragEnter(section(), dragData([]));
    fireEvent.dragEnter(inner, dragData([]));
    fireEvent.dragLeave(section(), dragData([]));
    expect(overlay()?.textContent).toBe("Отпусти файл, чтобы прикрепитьОдин файл до 50 МБ");
    fireEvent.dragLeave(inner, dragData([]));
    expect(overlay()).toBeNull();

    fireEvent.dragEnter(section(), dragData([]));
    fireEvent(window, new Event("blur"));
    await settle();
    expect(overlay()).toBeNull();
  });

  it.each([
    { case: "two files", files: () => [photo(), photo()], error: "Прикрепи один файл за раз." },
    { case: "no file", files: () => [], error: "Прикрепи один файл за раз." },
    { case: "one empty file", files: () => [new File([], "пусто.txt")], error: INVALID_MEDIA },
  ])("refuses a drop of $case", async ({ files, error }) => {
    await renderChat();
    fireEvent.dragEnter(section(), dragData([]));
    fireEvent.drop(section(), dragData(files()));
    expect(composeError()).toBe(error);
    expect(preview()).toBeNull();
    expect(overlay()).toBeNull();
  });

  it("attaches one dropped file, and takes none while a message is edited", async () => {
    const own = message(2, { sender: iva.id, body: "моё" });
    await renderChat({ history: () => ({ messages: [own], more: false, cursor: 1 }) });
    fireEvent.drop(section(), dragData([photo()]));
    expect(preview()?.textContent).toContain("photo.JPG");
    fireEvent.click(removeFile());

    chooseFromMenu(bubbles()[0]!, "Изменить");
    const over = dragData([photo()]);
    fireEvent.dragEnter(section(), over);
    fireEvent.dragOver(section(), over);
    expect(over.dataTransfer.dropEffect).toBe("none");
    expect(overlay()).toBeNull();
    fireEvent.drop(section(), over);
    expect(preview()).toBeNull();
  });
});
