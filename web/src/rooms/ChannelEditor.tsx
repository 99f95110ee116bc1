import { useId, useState, type FormEvent } from "react";

import { useStore } from "../core/store";
import { Icon } from "../widgets/Icon";
import { roomCategories } from "./channel-groups";
import { channelNumberLimits, channelSettings, startForm, type ChannelForm } from "./channel-form";
import { ChannelKindIcon } from "./ChannelKindIcon";
import { bitrateLabel, channelEditorTexts as texts, deleteChannelQuestion } from "./room-view-texts";
import { RoomDialog } from "./RoomDialog";
import { roomLimits, type Channel, type ChannelKind, type Room } from "./rooms-records";
import type { RoomsSnapshot, RoomsStore } from "./rooms-store";
import { useRoomAction } from "./useRoomAction";
import "./ChannelEditor.css";

export interface ChannelEditorProps {
  model: RoomsStore;
  close: () => void;
  room: Room;
  // The channel to edit; absent, a new one is made.
  channel?: Channel;
  // The category a new channel starts in.
  group: string;
}

const kinds: ReadonlyArray<{ kind: ChannelKind; label: string }> = [
  { kind: "text", label: texts.text },
  { kind: "voice", label: texts.voice },
];

const selectBusy = (state: RoomsSnapshot) => state.busy;

// Makes a channel, or changes or deletes one; only the owner gets here.
export function ChannelEditor({ model, close, room, channel, group }: ChannelEditorProps) {
  const busy = useStore(model, selectBusy);
  const action = useRoomAction(model);
  const [form, setForm] = useState<ChannelForm>(() => startForm(channel, group));
  const suggestions = useId();
  const voice = form.kind === "voice";
  const change = (patch: Partial<ChannelForm>) => setForm((current) => ({ ...current, ...patch }));

  const submit = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    const settings = channelSettings(form);
    if (busy || !settings) return;
    action.run(
      channel
        ? { action: "edit_channel", channel_id: channel.id, ...settings }
        : { action: "create_channel", room_id: room.id, ...settings },
      close,
    );
  };

  return (
    <RoomDialog title={channel ? texts.editTitle : texts.createTitle} close={close} busy={busy}>
      {action.pending && channel ? (
        action.confirm(deleteChannelQuestion(channel.name), close)
      ) : (
        <form className="channel-editor" onSubmit={submit}>
          {!channel && (
            <div className="room-options" role="group" aria-label={texts.kind}>
              {kinds.map(({ kind, label }) => (
                <button
                  key={kind}
                  type="button"
                  className="pixel-btn"
                  aria-pressed={form.kind === kind}
                  onClick={() => change({ kind })}
                >
                  <ChannelKindIcon kind={kind} />
                  {label}
                </button>
              ))}
            </div>
          )}
          <label className="room-field">
            <span>{texts.name}</span>
            <input
              required
              data-autofocus
              maxLength={roomLimits.name}
              placeholder={voice ? texts.voicePlaceholder : texts.textPlaceholder}
              value={form.name}
              onChange={(event) => change({ name: event.target.value })}
            />
          </label>
          <label className="room-field">
            <span>{texts.category}</span>
            <input
              list={suggestions}
              maxLength={roomLimits.category}
              placeholder={texts.categoryPlaceholder}
              value={form.category}
              onChange={(event) => change({ category: event.target.value })}
            />
            <datalist id={suggestions}>
              {roomCategories(room.channels).map((category) => (
                <option key={category} value={category} />
              ))}
            </datalist>
          </label>
          <label className="room-field">
            <span>{texts.topic}</span>
            <input
              maxLength={roomLimits.topic}
              placeholder={texts.topicPlaceholder}
              value={form.topic}
              onChange={(event) => change({ topic: event.target.value })}
            />
          </label>
          {voice && (
            <div className="room-field">
              <label className="room-field">
                <span>{texts.userLimit}</span>
                <input
                  type="number"
                  required
                  inputMode="numeric"
                  step={1}
                  {...channelNumberLimits.userLimit}
                  value={form.userLimit}
                  onChange={(event) => change({ userLimit: event.target.value })}
                />
              </label>
              <small>{texts.userLimitNote}</small>
            </div>
          )}
          {voice && (
            <div className="room-field">
              <label className="room-field">
                <span>{bitrateLabel(form.bitrate)}</span>
                <input
                  type="range"
                  step={1}
                  {...channelNumberLimits.bitrate}
                  value={form.bitrate}
                  onChange={(event) => change({ bitrate: Number(event.target.value) })}
                />
              </label>
              <small>{texts.bitrateNote}</small>
            </div>
          )}
          <label className="room-field">
            <span>{texts.slowmode}</span>
            <input
              type="number"
              required
              inputMode="numeric"
              step={1}
              {...channelNumberLimits.slowmode}
              value={form.slowmode}
              onChange={(event) => change({ slowmode: event.target.value })}
            />
          </label>
          <label className="room-check">
            <input
              type="checkbox"
              checked={form.readOnly}
              onChange={(event) => change({ readOnly: event.target.checked })}
            />
            <span>{texts.readOnly}</span>
          </label>
          <p className="explain">{texts.rulesNote}</p>
          <div className="room-actions">
            {channel && (
              <button
                type="button"
                className="pixel-btn danger"
                disabled={busy}
                onClick={() => action.ask({ action: "delete_channel", channel_id: channel.id })}
              >
                <Icon name="close" />
                {texts.delete}
              </button>
            )}
            <button type="submit" className="pixel-btn mint" disabled={busy || form.name.trim() === ""}>
              {channel ? texts.save : texts.create}
            </button>
          </div>
        </form>
      )}
      {action.warning}
    </RoomDialog>
  );
}
