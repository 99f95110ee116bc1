import { useEffect, useRef, useState, type FormEvent, type RefObject } from "react";

import { invoke } from "../core/host-bridge";
import { FIRST_AVATAR } from "../widgets/avatars";
import { Icon } from "../widgets/Icon";
import { passwordLimits } from "../widgets/password-limits";
import type { User } from "../widgets/user";
import { AuthField } from "./AuthPanelField";
import { AvatarPicker } from "./AuthPanelPicker";
import {
  NO_FIELD_ERROR,
  checkAuthForm,
  dropLeadingAt,
  failureError,
  type AuthMode,
  type FieldError,
  type FieldKey,
} from "./auth-panel-rules";

import "./AuthPanelForm.css";

export interface AuthFormProps {
  mode: AuthMode;
  setMode: (mode: AuthMode) => void;
  // Set while a request runs. It lives outside the rendered state so that a second submit in the same tick,
  // before any re-render, already sees it.
  lock: RefObject<boolean>;
  onUser: (user: User) => void;
  player: number;
  choose: (avatarId: number) => void;
  notice: string;
  resetNotice: () => void;
  setPreview: (name: string) => void;
}

const headings: Record<AuthMode, { title: string; lead: string; submit: string; password: string }> = {
  login: {
    title: "Вход в аккаунт",
    lead: "С возвращением! Введи свой ник и пароль.",
    submit: "Войти",
    password: "Введи пароль",
  },
  register: {
    title: "Регистрация",
    lead: "Выбери аватар и введи код от участника Korvel Zari.",
    submit: "Создать аккаунт",
    password: `Минимум ${passwordLimits.min} символов`,
  },
};

const fieldIds: Record<FieldKey, string> = {
  nickname: "auth-nickname",
  display: "auth-display",
  password: "auth-password",
  invite: "auth-invite",
};

const MESSAGE_ID = "auth-message";

// Typed secrets and codes must not be corrected, capitalised or spell-checked by the engine.
const verbatim = { autoCorrect: "off", autoCapitalize: "none", spellCheck: false } as const;

export function AuthForm(props: AuthFormProps) {
  const { mode, setMode, lock: lockRef, onUser, player, choose, notice, resetNotice, setPreview } = props;
  const [nickname, setNickname] = useState("");
  const [displayName, setDisplayName] = useState("");
  const [password, setPassword] = useState("");
  const [invite, setInvite] = useState("");
  const [passwordShown, setPasswordShown] = useState(false);
  const [remember, setRemember] = useState(true);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<FieldError>(NO_FIELD_ERROR);

  const nicknameRef = useRef<HTMLInputElement>(null);
  const displayRef = useRef<HTMLInputElement>(null);
  const passwordRef = useRef<HTMLInputElement>(null);
  const inviteRef = useRef<HTMLInputElement>(null);

  useEffect(() => {
    nicknameRef.current?.focus();
  }, [mode]);

  // Each error is a new object, so the same field is focused again when the same check fails twice.
  useEffect(() => {
    if (busy || error.field === "") return;
    const inputs: Record<FieldKey, RefObject<HTMLInputElement | null>> = {
      nickname: nicknameRef,
      display: displayRef,
      password: passwordRef,
      invite: inviteRef,
    };
    inputs[error.field].current?.focus();
  }, [error, busy]);

  const register = mode === "register";
  const text = headings[mode];
  const message = error.text || notice;
  // Once the message line has shown, it keeps its room when the next keystroke empties it: the buttons under it
  // must not move away from a pointer on its way to one of them. A switch of the mode gives the room up.
  const [room, setRoom] = useState("");
  if (message !== "" && message !== room) setRoom(message);

  async function submit(event: FormEvent) {
    event.preventDefault();
    if (lockRef.current) return;
    const checked = checkAuthForm(mode, { nickname, displayName, password, invite }, player);
    if (!checked.ok) {
      setError(checked.error);
      return;
    }
    lockRef.current = true;
    setBusy(true);
    setError(NO_FIELD_ERROR);
    resetNotice();
    try {
      const user = await (checked.mode === "login"
        ? invoke("login", { input: checked.input, remember })
        : invoke("register", { input: checked.input, remember }));
      setPassword("");
      setInvite("");
      onUser(user);
    } catch (failure) {
      setError(failureError(failure));
      if (failure === "invalid_credentials") {
        setPassword("");
        setPasswordShown(false);
      }
    } finally {
      lockRef.current = false;
      setBusy(false);
    }
  }

  function switchMode(next: AuthMode) {
    if (lockRef.current) return;
    setMode(next);
    setRoom("");
    setPassword("");
    setPasswordShown(false);
    setError(NO_FIELD_ERROR);
    resetNotice();
    if (next === "login") {
      setPreview("");
      choose(FIRST_AVATAR);
    } else {
      setPreview(displayName.trim());
    }
  }

  function typed() {
    setError((shown) => (shown.text === "" ? shown : NO_FIELD_ERROR));
    resetNotice();
  }

  const marked = (field: FieldKey) => error.field === field;
  const invalidProps = (field: FieldKey) =>
    marked(field) ? { "aria-invalid": true, "aria-describedby": MESSAGE_ID } : {};

  return (
    <form className={`auth ${mode}`} noValidate autoComplete="on" onSubmit={submit} onInput={typed}>
      <header>
        <h1>{text.title}</h1>
        <p>{text.lead}</p>
      </header>
      <fieldset disabled={busy}>
        {register && <AvatarPicker chosen={player} choose={choose} />}
        <div className="ident">
          <AuthField id={fieldIds.nickname} label="Ник" invalid={marked("nickname")}>
            <input
              ref={nicknameRef}
              id={fieldIds.nickname}
              name="nickname"
              value={nickname}
              placeholder="Твой ник"
              maxLength={25}
              autoComplete="username"
              {...verbatim}
              {...invalidProps("nickname")}
              onChange={(event) => setNickname(dropLeadingAt(event.target.value))}
            />
          </AuthField>
          {register && (
            <AuthField id={fieldIds.display} label="Имя" icon="user" invalid={marked("display")}>
              <input
                ref={displayRef}
                id={fieldIds.display}
                name="display_name"
                value={displayName}
                placeholder="Твоё имя"
                autoComplete="nickname"
                {...invalidProps("display")}
                onChange={(event) => {
                  setDisplayName(event.target.value);
                  setPreview(event.target.value.trim());
                }}
              />
            </AuthField>
          )}
        </div>
        <AuthField id={fieldIds.password} label="Пароль" icon="lock" invalid={marked("password")}>
          <input
            ref={passwordRef}
            id={fieldIds.password}
            name="password"
            type={passwordShown ? "text" : "password"}
            value={password}
            placeholder={text.password}
            autoComplete={register ? "new-password" : "current-password"}
            {...verbatim}
            {...invalidProps("password")}
            onChange={(event) => setPassword(event.target.value)}
          />
          <button
            type="button"
            className="eye"
            aria-label={passwordShown ? "Скрыть пароль" : "Показать пароль"}
            onClick={() => setPasswordShown((shown) => !shown)}
          >
            <Icon name="eye" slash={passwordShown} />
          </button>
        </AuthField>
        {register && (
          <AuthField id={fieldIds.invite} label="Код приглашения" icon="ticket" invalid={marked("invite")}>
            <input
              ref={inviteRef}
              id={fieldIds.invite}
              name="invite"
              value={invite}
              placeholder="Вставь свой код"
              autoComplete="off"
              {...verbatim}
              {...invalidProps("invite")}
              onChange={(event) => setInvite(event.target.value)}
            />
          </AuthField>
        )}
        <label className="check">
          <input type="checkbox" checked={remember} onChange={(event) => setRemember(event.target.checked)} />
          <span className="box">{remember && <Icon name="check" />}</span>
          Запомнить меня
        </label>
        {message ? (
          <p id={MESSAGE_ID} className="error" role="alert">
            {message}
          </p>
        ) : (
          room && (
            <p className="error spent" aria-hidden="true">
              {room}
            </p>
          )
        )}
        <button type="submit" className="action primary">
          {busy ? "Подключение…" : text.submit}
          <Icon name="arrow" />
        </button>
      </fieldset>
      {register ? (
        <button type="button" className="back" disabled={busy} onClick={() => switchMode("login")}>
          Уже есть аккаунт? <strong>Войти</strong>
        </button>
      ) : (
        <>
          <div className="divider">
            <span>или</span>
          </div>
          <button
            type="button"
            className="action secondary"
            disabled={busy}
            onClick={() => switchMode("register")}
          >
            <Icon name="plus" />
            Создать аккаунт
          </button>
        </>
      )}
    </form>
  );
}
