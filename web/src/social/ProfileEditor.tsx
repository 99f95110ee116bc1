import { useId, useState, type FormEvent, type ReactNode } from "react";

import { useStore, type Readable } from "../core/store";
import { ArtIcon } from "../widgets/ArtIcon";
import { Icon } from "../widgets/Icon";
import { presenceLabels } from "../widgets/presence";
import type { UserStatus } from "../widgets/user";
import { AvatarChoice } from "./AvatarChoice";
import type { FriendActionState } from "./friend-actions";
import { normalizeNickname } from "./nickname";
import { PanelHeader } from "./PanelHeader";
import { checkDraft, editedView, isDirty, shownNickname, type ProfileDraft } from "./profile-draft";
import type { ProfileStore } from "./profile-store";
import { ProfilePortrait } from "./ProfilePortrait";
import type { Roster } from "./roster-store";
import { profileNotes } from "./social-texts";

import "./ProfileEditor.css";

export interface ProfileEditorProps {
  roster: Readable<Roster>;
  profile: ProfileStore;
  // Read only to lock the form while one runs.
  actions: Readable<FriendActionState>;
  copyButton: ReactNode;
  logout: ReactNode;
}

const statuses = Object.keys(presenceLabels) as UserStatus[];

const selectMe = (roster: Roster) => roster.me;

// The profile pane. `Home` keeps it mounted on every pane, so a draft survives a look elsewhere.
export function ProfileEditor({ roster, profile, actions, copyButton, logout }: ProfileEditorProps) {
  const me = useStore(roster, selectMe);
  const ready = useStore(roster, (state) => state.ready);
  const saving = useStore(profile, (state) => state.saving);
  const working = useStore(actions, (state) => state.working);
  const [draft, setDraft] = useState<ProfileDraft>({});
  const [error, setError] = useState("");
  const avatarTitle = useId();

  const view = editedView(me, draft);
  const dirty = isDirty(me, draft);
  const locked = saving || !ready || working !== "";

  const change = (field: ProfileDraft) => {
    setDraft((current) => ({ ...current, ...field }));
    setError("");
  };

  const reset = () => {
    setDraft({});
    setError("");
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!dirty || saving || !ready) return;
    const checked = checkDraft(view);
    if (!checked.ok) {
      setError(checked.error);
      return;
    }
    setError("");
    const failure = await profile.save(checked.update);
    if (failure === "") setDraft({});
    else setError(failure);
  };

  const note = !dirty
    ? profileNotes.clean
    : normalizeNickname(view.nickname) !== me.nickname
      ? profileNotes.newNickname
      : profileNotes.unsaved;

  return (
    <>
      <PanelHeader title="Мой профиль" text="Имя и персонажа видят твои друзья." tools={logout} />
      <form className="editor scroll" onSubmit={submit} noValidate>
        <fieldset disabled={locked}>
          <div className="preview">
            <ProfilePortrait draft={view} />
            <label className="status-choice">
              <span className="label-line">Статус</span>
              <span className="choice-line">
                <i className={`dot ${view.status}`} aria-hidden="true" />
                <select value={view.status} onChange={(event) => change({ status: event.target.value })}>
                  {statuses.map((status) => (
                    <option key={status} value={status}>
                      {presenceLabels[status]}
                    </option>
                  ))}
                </select>
              </span>
            </label>
          </div>
          <div className="details">
            <label>
              <span className="label-line">Имя</span>
              <span className="edit-input">
                <input
                  value={view.display_name}
                  placeholder="Твоё имя"
                  maxLength={64}
                  autoComplete="off"
                  onChange={(event) => change({ display_name: event.target.value })}
                />
                <ArtIcon name="pen" />
              </span>
            </label>
            <label>
              <span className="label-line">Ник</span>
              <span className="edit-input">
                <input
                  value={shownNickname(me, draft)}
                  placeholder="@ник"
                  maxLength={32}
                  autoComplete="off"
                  spellCheck={false}
                  autoCapitalize="off"
                  onChange={(event) => change({ nickname: event.target.value })}
                />
                <ArtIcon name="pen" />
              </span>
            </label>
            <div className="avatar-choice">
              <div className="label-line">
                <span id={avatarTitle}>Аватар</span>
                <small>Выбери персонажа</small>
              </div>
              <AvatarChoice
                labelledBy={avatarTitle}
                chosen={view.avatar_id}
                choose={(avatar_id) => change({ avatar_id })}
              />
            </div>
            <div className="editor-foot">
              {error !== "" && (
                <p className="form-error" role="alert">
                  {error}
                </p>
              )}
              {dirty && (
                <button type="button" className="pixel-btn reset" onClick={reset}>
                  Отмена
                </button>
              )}
              <button type="submit" className="pixel-btn mint save" disabled={!dirty}>
                <Icon name="check" />
                <span>{saving ? "Сохранение…" : "Сохранить"}</span>
              </button>
            </div>
          </div>
        </fieldset>
      </form>
      <div className="editor-info">
        {copyButton}
        <p className="explain">{note}</p>
      </div>
    </>
  );
}
