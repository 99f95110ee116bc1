import { fireEvent, render, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";

import { installFakeBridge, type FakeBridge } from "../../test/fake-bridge";
import { installIntersections, type FakeIntersections } from "../../test/intersection";
import { installModalDialogs } from "../../test/modal-dialog";
import { installObjectUrls, type ObjectUrls } from "../../test/object-urls";
import { lev, settle } from "../../test/people";
import { PhotoUrlCache } from "../media/photo-url-cache";
import { Attachment, type AttachmentProps } from "./Attachment";

let bridge: FakeBridge;
let zone: FakeIntersections;
let urls: ObjectUrls;

beforeEach(() => {
  bridge = installFakeBridge();
  zone = installIntersections();
  urls = installObjectUrls();
  installModalDialogs();
  Element.prototype.scrollIntoView = vi.fn();
});

const MiB = 1024 * 1024;

function show(change: Partial<AttachmentProps> = {}) {
  const photos = new PhotoUrlCache(lev.id);
  const onExpired = vi.fn();
  const props: AttachmentProps = {
    peer: lev.id,
    photos,
    id: 5,
    type: "image/png",
    name: "кот.png",
    size: 2048,
    onExpired,
    ...change,
  };
  const view = render(
    <div className="chat-scroll">
      <Attachment {...props} />
    </div>,
  );
  return { photos, onExpired, view };
}

const button = (name: string | RegExp) => screen.getByRole("button", { name });
const status = () => screen.queryByRole("status")?.textContent ?? "";

// The picture reports its natural size the way the engine does once it has decoded it.
function decode(image: Element, width: number, height: number) {
  Object.defineProperty(image, "naturalWidth", { value: width });
  Object.defineProperty(image, "naturalHeight", { value: height });
  fireEvent.load(image);
}

describe("a received photo", () => {
  it("loads only once it comes near, watching the stream's scroller with its margin", async () => {
    bridge.answer("chat_media", new ArrayBuffer(64));
    const { photos } = show();
    await settle();
    const box = document.querySelector(".attachment-photo")!;
    expect(zone.optionsOf(box)).toEqual([
      { root: document.querySelector(".chat-scroll"), rootMargin: "320px 0px" },
    ]);
    expect(bridge.callsOf("chat_media")).toEqual([]);
    expect(box.querySelector(".attachment-placeholder")?.textContent).toBe("кот.png");

    zone.set(true);
    await settle();

    expect(bridge.callsOf("chat_media")).toEqual([{ peer: lev.id, id: 5 }]);
    const image = button("Открыть фотографию кот.png").querySelector("img.chat-image")!;
    expect(image.getAttribute("src")).toBe(urls.created[0]);
    decode(image, 1600, 100);
    expect((box as HTMLElement).style.aspectRatio).toBe("1600 / 100");
    expect(box.hasAttribute("data-extreme")).toBe(true);

    // Away from the viewport the picture stays, its URL back in the cache for the next visit.
    zone.set(false);
    await settle();
    expect(box.querySelector("img")?.getAttribute("src")).toBe(urls.created[0]);
    expect(urls.live.size).toBe(1);
    photos.clear();
  });

  it("of a type the page cannot show keeps its placeholder and asks for nothing", async () => {
    show({ type: "image/bmp", name: "скан.bmp" });
    zone.set(true);
    await settle();
    expect(bridge.callsOf("chat_media")).toEqual([]);
    expect(document.querySelector(".attachment-photo")?.textContent).toBe("скан.bmp");
    expect(document.querySelector("img, button")).toBeNull();
  });

  it.each([
    ["a code", "chat_unavailable", "Диалог или сообщение больше недоступны.", 0],
    ["an expired session", "unauthorized", null, 1],
  ])("after %s offers another try or ends the session", async (_name, code, text, expiries) => {
    bridge.fail("chat_media", code);
    const { onExpired } = show();
    zone.set(true);
    await settle();
    expect(onExpired).toHaveBeenCalledTimes(expiries);
    if (text === null) {
      expect(screen.queryByRole("button")).toBeNull();
      return;
    }
    expect(button("Загрузить ещё раз").title).toBe(text);

    bridge.answer("chat_media", new ArrayBuffer(8));
    fireEvent.click(button("Загрузить ещё раз"));
    await settle();
    expect(bridge.callsOf("chat_media")).toHaveLength(2);
    expect(button("Открыть фотографию кот.png")).toBeTruthy();
  });
});

describe("a received video", () => {
  it("over 8 MiB waits for the watch button and comes over the large path", async () => {
    const held = bridge.hold("chat_media");
    show({ type: "video/mp4", name: "поход.mp4", size: 9 * MiB });
    zone.set(true);
    await settle();
    expect(bridge.callsOf("chat_media")).toEqual([]);
    expect(document.querySelector(".document-detail")?.textContent).toBe("Смотреть · 9 МБ");

    fireEvent.click(button("Смотреть поход.mp4"));
    expect(await held.called).toEqual({ peer: lev.id, id: 5, video: true });
    expect(screen.queryByRole("button", { name: "Смотреть поход.mp4" })).toBeNull();
    expect(document.querySelector(".document-detail")?.textContent).toBe("Загрузка… · 9 МБ");
    expect(button("Скачать поход.mp4")).toHaveProperty("disabled", true);

    held.resolve(new ArrayBuffer(16));
    await settle();
    const video = document.querySelector(".chat-clip .attachment-visual video")!;
    expect(video.getAttribute("src")).toBe(urls.created[0]);
    expect((video as HTMLVideoElement).autoplay).toBe(true);
    expect(Element.prototype.scrollIntoView).toHaveBeenCalledWith({ block: "nearest" });

    // Leaving the zone lets go of the bytes and of the wish to watch.
    zone.set(false);
    await settle();
    expect(urls.live.size).toBe(0);
    expect(document.querySelector("video")).toBeNull();
    zone.set(true);
    await settle();
    expect(bridge.callsOf("chat_media")).toHaveLength(1);
    expect(button("Смотреть поход.mp4")).toBeTruthy();
  });

  it("up to 8 MiB loads by itself when near, and a failure offers a retry", async () => {
    bridge.fail("chat_media", "offline");
    show({ type: "video/webm", name: "клип.webm", size: 8 * MiB });
    zone.set(true);
    await settle();
    expect(bridge.callsOf("chat_media")).toEqual([{ peer: lev.id, id: 5 }]);
    expect(screen.queryByRole("button", { name: /^Смотреть/ })).toBeNull();

    bridge.answer("chat_media", new ArrayBuffer(4));
    fireEvent.click(button("Нет связи с сервером. Проверь подключение и повтори попытку. Повторить"));
    await settle();
    expect(document.querySelector("video")?.getAttribute("src")).toBe(urls.created[0]);
    expect((document.querySelector("video") as HTMLVideoElement).autoplay).toBe(false);
    expect(document.querySelector(".video-retry")).toBeNull();
  });
});

describe("a received file", () => {
  it("shows its picture, name and detail line", () => {
    show({ type: "application/octet-stream", name: "отчёт.final.PDF", size: 1536 });
    expect(document.querySelector(".chat-document .document-name")?.textContent).toBe("отчёт.final.PDF");
    expect(document.querySelector(".document-detail")?.textContent).toBe("PDF · 1,5 КБ");
  });

  it.each([
    ["archive.tar.gz", 0, "GZ"],
    ["README", undefined, "Файл"],
    ["data.verylong", 10, "Файл · 10 Б"],
    ["снимок.", 10, "Файл · 10 Б"],
  ])("labels %s with its ending", (name, size, detail) => {
    show({ type: "application/octet-stream", name, size });
    expect(document.querySelector(".document-detail")?.textContent).toBe(detail);
  });

  it("downloads into the user's folder and says where the file went", async () => {
    const held = bridge.hold("chat_download_file");
    show({ type: "application/octet-stream", name: "план.docx", id: 9 });
    fireEvent.click(button("Скачать план.docx"));

    expect(await held.called).toEqual({ peer: lev.id, id: 9, name: "план.docx" });
    expect(status()).toBe("Скачиваем…");
    expect(button("Скачать план.docx")).toHaveProperty("disabled", true);

    held.resolve("план (1).docx");
    await settle();
    expect(status()).toBe("Загрузки → Korvel Zari → план (1).docx");
    expect(button("Скачать план.docx")).toHaveProperty("disabled", false);
  });

  it.each([
    ["save_failed", "Не удалось сохранить файл. Проверь место на устройстве.", 0],
    ["unauthorized", "", 1],
  ])("reports the download's %s", async (code, text, expiries) => {
    bridge.fail("chat_download_file", code);
    const { onExpired } = show({ type: "application/octet-stream", name: "план.docx" });
    fireEvent.click(button("Скачать план.docx"));
    await settle();
    expect(status()).toBe(text);
    expect(onExpired).toHaveBeenCalledTimes(expiries);
  });
});
