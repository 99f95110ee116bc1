import { act, fireEvent, screen, within } from "@testing-library/react";
import { describe, expect, it } from "vitest";

import { installFakeBridge } from "../test/fake-bridge";
import { iva, mira, roster, scriptPolls, settle } from "../test/people";
import { renderWithStore } from "../test/social-store";
import { ProfileEditor } from "./ProfileEditor";

const TEXTS = {
  name: "Укажи имя от 1 до 32 символов.",
  nickname: "В нике нужно от 3 до 24 латинских букв, цифр или знаков _.",
  taken: "Этот ник уже занят. Выбери другой.",
  clean: "Статус меняется только вручную.",
  unsaved: "Есть несохранённые изменения",
  newNickname: "После сохранения входи по новому нику.",
};

const renderEditor = (options: Parameters<typeof renderWithStore>[1] = {}) =>
  renderWithStore(
    ({ social }) => (
      <ProfileEditor
        roster={social.roster}
        profile={social.profile}
        actions={social.actions}
        copyButton={<button type="button">Скопировать ник</button>}
        logout={<button type="button">Выйти из аккаунта</button>}
      />
    ),
    options,
  );

const input = (label: string) => screen.getByLabelText(label, { selector: "input" }) as HTMLInputElement;
const type = (label: string, value: string) => fireEvent.change(input(label), { target: { value } });
const saveButton = () => screen.getByRole("button", { name: /Сохранить|Сохранение…/ }) as HTMLButtonElement;
const nameplate = () => document.querySelector(".nameplate")!.textContent;
const note = () => document.querySelector(".editor-info .explain")!.textContent;
const fieldset = () => document.querySelector("fieldset")!;
const submit = async () => {
  await act(async () => void fireEvent.submit(document.querySelector("form.editor")!));
  await settle();
};

describe("ProfileEditor layout", () => {
  it("shows the saved profile with the header, the fields and a clean note", async () => {
    await renderEditor();
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Мой профиль");
    expect(document.querySelector(".bar p")!.textContent).toBe("Имя и персонажа видят твои друзья.");
    expect(within(document.querySelector(".bar")!).getByRole("button").textContent).toBe("Выйти из аккаунта");
    expect(input("Имя").value).toBe("Ива Корнева");
    expect(input("Ник").value).toBe("@iva_k");
    expect(input("Ник").placeholder).toBe("@ник");
    const status = screen.getByLabelText("Статус") as HTMLSelectElement;
    expect([...status.options].map((option) => [option.value, option.text])).toEqual([
      ["online", "В сети"],
      ["away", "Отошёл"],
      ["busy", "Не беспокоить"],
    ]);
    expect(status.value).toBe("busy");
    const avatars = within(screen.getByRole("radiogroup", { name: "Аватар" })).getAllByRole("radio");
    expect(avatars.map((radio) => radio.getAttribute("aria-label"))).toEqual([
      "Красный",
      "Ночной",
      "Снежная",
      "Кот",
      "Космос",
      "Мята",
    ]);
    expect(avatars.map((radio) => (radio as HTMLInputElement).checked)).toEqual([
      false,
      false,
      true,
      false,
      false,
      false,
    ]);
    expect(nameplate()).toBe("Ива Корнева@iva_k");
    expect(note()).toBe(TEXTS.clean);
    expect(saveButton().disabled).toBe(true);
    expect(screen.queryByRole("button", { name: "Отмена" })).toBeNull();
  });

  it("is disabled until the first poll answered", async () => {
    const bridge = installFakeBridge();
    bridge.hold("get_profile");
    bridge.answer("get_friends", roster());
    await renderEditor({ bridge });
    expect(fieldset().disabled).toBe(true);
  });
});

describe("ProfileEditor live preview", () => {
  it.each([
    ["a name with blanks", "Имя", "  Ива К.  ", "Ива К.@iva_k"],
    ["an empty name", "Имя", "   ", "Имя@iva_k"],
    ["a nickname with @ and capitals", "Ник", " @New_Nick", "Ива Корнева@new_nick"],
    ["an empty nickname", "Ник", "@", "Ива Корневаник"],
  ])("shows %s on the name plate", async (_name, label, value, shown) => {
    const { bridge } = await renderEditor();
    type(label, value);
    expect(nameplate()).toBe(shown);
    expect(bridge.callsOf("update_profile")).toEqual([]);
  });

  it("shows the chosen figure and status before they are saved", async () => {
    const { bridge } = await renderEditor();
    fireEvent.click(screen.getByRole("radio", { name: "Космос" }));
    fireEvent.change(screen.getByLabelText("Статус"), { target: { value: "away" } });
    const player = document.querySelector(".portrait .player") as HTMLImageElement;
    expect(player.getAttribute("src")).toBe("/art/player-5.svg");
    expect(player.alt).toBe("Космос");
    expect(document.querySelector(".status-choice .dot")!.className).toBe("dot away");
    expect(
      screen.getByRole("radio", { name: "Космос" }).closest("label")!.querySelector(".icon"),
    ).not.toBeNull();
    expect(
      screen.getByRole("radio", { name: "Снежная" }).closest("label")!.querySelector(".icon"),
    ).toBeNull();
    expect(note()).toBe(TEXTS.unsaved);
    expect(bridge.callsOf("update_profile")).toEqual([]);
  });
});

describe("ProfileEditor saving", () => {
  const saved = (overrides: object = {}) => ({ ...iva, ...overrides });

  it.each([
    ["a name with blanks around it", "  Ива К. ", "Ива К."],
    ["32 letters from beyond the basic plane", "𝓘".repeat(32), "𝓘".repeat(32)],
    ["exactly 32 letters", "я".repeat(32), "я".repeat(32)],
  ])("saves %s trimmed, with all four fields", async (_name, typed, name) => {
    const { bridge } = await renderEditor();
    bridge.handle("update_profile", (args) => ({ ...iva, ...(args.input as object) }));
    type("Имя", typed);
    await submit();
    expect(bridge.callsOf("update_profile")).toEqual([
      { input: { display_name: name, nickname: "iva_k", avatar_id: 3, status: "busy" } },
    ]);
    expect(input("Имя").value).toBe(name);
    expect(note()).toBe(TEXTS.clean);
  });

  it.each([
    ["33 code points", "Имя", "я".repeat(33), TEXTS.name],
    ["only blanks", "Имя", "    ", TEXTS.name],
    ["a two-letter nickname", "Ник", "@ab", TEXTS.nickname],
    ["a nickname with a hyphen", "Ник", "iva-k", TEXTS.nickname],
  ])("refuses %s without asking the server", async (_name, label, value, text) => {
    const { bridge } = await renderEditor();
    type(label, value);
    await submit();
    expect(screen.getByRole("alert").textContent).toBe(text);
    expect(bridge.callsOf("update_profile")).toEqual([]);
    // The next edit takes the complaint away.
    type(label, `${value}x`);
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("warns before saving a new nickname and saves it without @, in lower case", async () => {
    const { bridge } = await renderEditor();
    bridge.answer("update_profile", saved({ nickname: "new_nick" }));
    type("Ник", "@New_Nick");
    expect(note()).toBe(TEXTS.newNickname);
    await submit();
    expect(bridge.callsOf("update_profile")[0]).toMatchObject({ input: { nickname: "new_nick" } });
  });

  it("counts @ and the current nickname typed into the field as a change that saves the same nickname", async () => {
    const { bridge } = await renderEditor();
    bridge.answer("update_profile", saved());
    type("Ник", "iva_k");
    type("Ник", "@iva_k");
    expect(saveButton().disabled).toBe(false);
    expect(note()).toBe(TEXTS.unsaved);
    await submit();
    expect(bridge.callsOf("update_profile")[0]).toMatchObject({ input: { nickname: "iva_k" } });
  });

  it("keeps the draft and the server's text after a failed save; Отмена restores the saved record", async () => {
    const { bridge } = await renderEditor();
    bridge.fail("update_profile", "nickname_taken");
    type("Ник", "mira");
    fireEvent.click(screen.getByRole("radio", { name: "Мята" }));
    await submit();
    expect(screen.getByRole("alert").textContent).toBe(TEXTS.taken);
    expect(input("Ник").value).toBe("mira");
    fireEvent.click(screen.getByRole("button", { name: "Отмена" }));
    expect(input("Ник").value).toBe("@iva_k");
    expect((screen.getByRole("radio", { name: "Снежная" }) as HTMLInputElement).checked).toBe(true);
    expect(screen.queryByRole("alert")).toBeNull();
    expect(saveButton().disabled).toBe(true);
  });

  it("reads Сохранение… and locks the form while saving", async () => {
    const { bridge } = await renderEditor();
    const held = bridge.hold("update_profile");
    type("Имя", "Ива");
    await act(async () => void fireEvent.submit(document.querySelector("form.editor")!));
    await held.called;
    expect(saveButton().textContent).toBe("Сохранение…");
    expect(fieldset().disabled).toBe(true);
    await act(async () => held.resolve(saved({ display_name: "Ива" })));
    await settle();
    expect(fieldset().disabled).toBe(false);
    expect(input("Имя").value).toBe("Ива");
  });

  it("locks the whole form while a friend action runs for anybody", async () => {
    const { bridge, social } = await renderEditor();
    const held = bridge.hold("friend_action");
    act(() => void social.actions.act("remove", mira));
    await held.called;
    expect(fieldset().disabled).toBe(true);
    await act(async () => held.resolve(null));
    scriptPolls(bridge);
    await settle();
    expect(fieldset().disabled).toBe(false);
  });
});
