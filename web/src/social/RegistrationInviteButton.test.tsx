import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it } from "vitest";

import { installFakeClipboard, removeClipboard } from "../test/fake-clipboard";
import { installModalDialogs, pressEscape } from "../test/modal-dialog";
import { iva, roster, scriptPolls, settle } from "../test/people";
import { renderWithStore, type StoreView } from "../test/social-store";
import { FriendsPanel } from "./FriendsPanel";
import { RegistrationInviteButton } from "./RegistrationInviteButton";

const CODE = "0123abcd-4567ef01-89abcdef-01234567";
const TEXTS = {
  issuing: "Создаём код…",
  explain:
    "Отправь код другу для регистрации в Korvel Zari. Он действует 7 дней и подходит для одного аккаунта.",
  copied: "Код скопирован",
  byHand: "Выдели код и скопируй вручную.",
};

beforeAll(installModalDialogs);
afterEach(removeClipboard);

const renderInvite = () =>
  renderWithStore(({ session }) => <RegistrationInviteButton expireOn={session.expireOn} />);

const inviteButton = () =>
  screen.getByRole("button", { name: "Скопировать код приглашения" }) as HTMLButtonElement;
const dialog = () => document.querySelector("dialog.registration-invite") as HTMLDialogElement | null;
const codeField = () => screen.getByLabelText("Код для регистрации") as HTMLInputElement;
const statusLine = () => dialog()!.querySelector("[aria-live]") as HTMLElement;
const issue = async () => {
  fireEvent.click(inviteButton());
  await settle();
};

describe("RegistrationInviteButton", () => {
  it("issues a code, shows it and puts it on the clipboard", async () => {
    const clipboard = installFakeClipboard();
    const { bridge } = await renderInvite();
    expect(inviteButton().textContent).toBe("Код приглашения");
    expect(inviteButton().title).toBe("Создать и скопировать одноразовый код для регистрации");
    const held = bridge.hold("issue_registration_invite");
    fireEvent.click(inviteButton());
    await held.called;
    expect(dialog()!.open).toBe(true);
    expect(dialog()!.className).toBe("friend-card registration-invite");
    expect(within(dialog()!).getByRole("heading").textContent).toBe("Код приглашения");
    expect(dialog()!.textContent).toContain(TEXTS.issuing);
    expect(inviteButton().disabled).toBe(true);
    // The copy was asked for inside the click, before the server answered.
    expect(clipboard.write).toHaveBeenCalledTimes(1);

    await act(async () => held.resolve(CODE));
    await settle();
    expect(clipboard.text).toBe(CODE);
    expect(codeField().value).toBe(CODE);
    expect(codeField().readOnly).toBe(true);
    expect(dialog()!.textContent).toContain(TEXTS.explain);
    expect(dialog()!.textContent).not.toContain(TEXTS.issuing);
    expect([statusLine().className, statusLine().textContent]).toEqual(["copied", TEXTS.copied]);
    expect(screen.getByRole("button", { name: "Скопировать ещё раз" })).toBeTruthy();
    expect(inviteButton().disabled).toBe(false);
  });

  it("still shows the code when the clipboard refuses, and selects it when copying again fails", async () => {
    const clipboard = installFakeClipboard();
    clipboard.refuse = true;
    const { bridge } = await renderInvite();
    bridge.answer("issue_registration_invite", CODE);
    await issue();
    expect(codeField().value).toBe(CODE);
    expect([statusLine().className, statusLine().textContent]).toEqual(["", TEXTS.byHand]);
    fireEvent.click(screen.getByRole("button", { name: "Скопировать код" }));
    await settle();
    expect(document.activeElement).toBe(codeField());
    expect([codeField().selectionStart, codeField().selectionEnd]).toEqual([0, CODE.length]);

    clipboard.refuse = false;
    fireEvent.click(screen.getByRole("button", { name: "Скопировать код" }));
    await settle();
    expect(clipboard.writeText).toHaveBeenLastCalledWith(CODE);
    expect(statusLine().textContent).toBe(TEXTS.copied);
  });

  it("drops a code that arrives after the dialog was closed: not shown, not copied, no error", async () => {
    const clipboard = installFakeClipboard();
    const { bridge } = await renderInvite();
    const held = bridge.hold("issue_registration_invite");
    fireEvent.click(inviteButton());
    await held.called;
    fireEvent.click(within(dialog()!).getByRole("button", { name: "Закрыть" }));
    expect(dialog()).toBeNull();
    await act(async () => held.resolve(CODE));
    await settle();
    expect(dialog()).toBeNull();
    expect(clipboard.text).toBeUndefined();
    expect(screen.queryByRole("alert")).toBeNull();
    expect(inviteButton().disabled).toBe(false);

    // A new request after that is not disturbed by the old one.
    bridge.answer("issue_registration_invite", CODE.replace("0123", "ffff"));
    await issue();
    expect(codeField().value).toBe(CODE.replace("0123", "ffff"));
    expect(clipboard.text).toBe(CODE.replace("0123", "ffff"));
  });

  it.each<[string, (view: StoreView) => Promise<void>]>([
    [
      "a poll that takes the right to invite away",
      async ({ bridge }) => {
        scriptPolls(bridge, iva, roster({ can_invite: false }));
        act(() => void window.dispatchEvent(new Event("focus")));
        await settle();
      },
    ],
    ["the signed-in tree going away", async ({ unmount }) => unmount()],
  ])("drops a code that arrives after %s removed the dialog", async (_name, remove) => {
    const clipboard = installFakeClipboard();
    const view = await renderWithStore(({ session, social }) => (
      <FriendsPanel
        roster={social.roster}
        search={social.search}
        actions={social.actions}
        profile={social.profile}
        expireOn={session.expireOn}
        copyButton={null}
        focusSearch={0}
      />
    ));
    const held = view.bridge.hold("issue_registration_invite");
    fireEvent.click(inviteButton());
    await held.called;
    await remove(view);
    expect(dialog()).toBeNull();
    await act(async () => held.resolve(CODE));
    await settle();
    expect(clipboard.write).toHaveBeenCalledTimes(1);
    expect(clipboard.text).toBeUndefined();
  });

  it.each([
    ["a server code", { fail: "rate_limited" }, "Слишком много попыток. Попробуй через минуту."],
    [
      "an answer that is no code",
      { answer: { code: CODE } },
      "Не удалось выполнить запрос. Попробуй ещё раз.",
    ],
  ])("shows the text for %s", async (_name, outcome, text) => {
    const clipboard = installFakeClipboard();
    const { bridge } = await renderInvite();
    if ("fail" in outcome) bridge.fail("issue_registration_invite", outcome.fail);
    else bridge.answer("issue_registration_invite", outcome.answer);
    await issue();
    expect(within(dialog()!).getByRole("alert").textContent).toBe(text);
    expect(dialog()!.querySelector("input")).toBeNull();
    expect(clipboard.text).toBeUndefined();
  });

  it("ends the session on unauthorized and shows nothing", async () => {
    installFakeClipboard();
    const { bridge, onExpired } = await renderInvite();
    bridge.fail("issue_registration_invite", "unauthorized");
    await issue();
    expect(onExpired).toHaveBeenCalledTimes(1);
    expect(within(dialog()!).queryByRole("alert")).toBeNull();
  });

  it.each([
    ["Готово", () => fireEvent.click(screen.getByRole("button", { name: "Готово" }))],
    ["Escape", () => pressEscape(dialog()!)],
  ])("closes with %s and starts afresh next time", async (_name, close) => {
    installFakeClipboard();
    const { bridge } = await renderInvite();
    bridge.answer("issue_registration_invite", CODE);
    await issue();
    close();
    expect(dialog()).toBeNull();
    const held = bridge.hold("issue_registration_invite");
    fireEvent.click(inviteButton());
    await held.called;
    expect(dialog()!.querySelector("input")).toBeNull();
    expect(dialog()!.textContent).toContain(TEXTS.issuing);
  });
});
