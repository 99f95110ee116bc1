import { useState, type ReactNode } from "react";

import { useStore } from "../core/store";
import { ArtIcon } from "../widgets/ArtIcon";
import { AvatarFace } from "../widgets/AvatarFace";
import { Icon } from "../widgets/Icon";
import type { User } from "../widgets/user";
import { BroadcastBadge } from "./BroadcastBadge";
import { ChannelEditor } from "./ChannelEditor";
import { groupChannels, showsGroupLine, type ChannelGroup } from "./channel-groups";
import { ChannelKindIcon } from "./ChannelKindIcon";
import { addToGroupLabel, channelListTexts as texts } from "./room-view-texts";
import { RoomMembersDialog } from "./RoomMembersDialog";
import type { Channel, Room } from "./rooms-records";
import type { RoomsStore } from "./rooms-store";
import { isSharingScreen, voiceMemberIds, voiceSeatText, type PresenceSource } from "./voice-presence";
import type { VoiceView } from "./voice-view";
import "./ChannelList.css";

export interface ChannelListProps {
  model: RoomsStore;
  room: Room;
  me: User;
  voice: VoiceView;
  friends: readonly User[];
}

// What the editor was opened for: a channel to edit, or a category to create one in.
type Editing = { channelId: string } | { group: string } | null;

// The open room's channels under its entry in the rail, grouped by category, with who is in each voice channel.
export function ChannelList({ model, room, me, voice, friends }: ChannelListProps) {
  const { channel: selected, presence, screens } = useStore(model);
  const [folded, setFolded] = useState<ReadonlySet<string>>(() => new Set());
  const [editing, setEditing] = useState<Editing>(null);
  const [settings, setSettings] = useState(false);
  const owner = room.owner_id === me.id;
  const groups = groupChannels(room.channels);
  const source: PresenceSource = { voice, presence, screens };
  // An edited channel that went (deleted here or elsewhere) takes its editor with it.
  const edited =
    editing && "channelId" in editing ? room.channels.find((c) => c.id === editing.channelId) : undefined;
  const editorOpen = editing !== null && (!("channelId" in editing) || edited !== undefined);

  const fold = (category: string) =>
    setFolded((current) => {
      const next = new Set(current);
      if (!next.delete(category)) next.add(category);
      return next;
    });

  return (
    <div className="channel-list">
      <div className="channel-set">
        {owner && (
          <button type="button" className="room-gear" onClick={() => setEditing({ group: "" })}>
            <Icon name="attach" />
            <span>{texts.create}</span>
          </button>
        )}
        <button
          type="button"
          className="room-gear"
          title={texts.settings}
          aria-label={texts.settings}
          onClick={() => setSettings(true)}
        >
          <ArtIcon name="gear" />
          {!owner && <span>{texts.settings}</span>}
        </button>
      </div>
      {groups.map((group) => (
        <Group
          key={group.category}
          group={group}
          line={showsGroupLine(group, groups.length)}
          open={!folded.has(group.category)}
          owner={owner}
          fold={() => fold(group.category)}
          add={() => setEditing({ group: group.category })}
        >
          {group.channels.map((channel) => (
            <ChannelRow
              key={channel.id}
              channel={channel}
              room={room}
              me={me.id}
              source={source}
              current={channel.id === selected?.id}
              owner={owner}
              select={() => model.selectChannel(channel.id)}
              edit={() => setEditing({ channelId: channel.id })}
            />
          ))}
        </Group>
      ))}
      {editorOpen && (
        <ChannelEditor
          model={model}
          room={room}
          channel={edited}
          group={editing && "group" in editing ? editing.group : ""}
          close={() => setEditing(null)}
        />
      )}
      {settings && (
        <RoomMembersDialog
          model={model}
          room={room}
          me={me}
          friends={friends}
          settings
          close={() => setSettings(false)}
        />
      )}
    </div>
  );
}

function Group({
  group,
  line,
  open,
  owner,
  fold,
  add,
  children,
}: {
  group: ChannelGroup;
  line: boolean;
  open: boolean;
  owner: boolean;
  fold: () => void;
  add: () => void;
  children: ReactNode;
}) {
  const name = group.category === "" ? texts.unnamed : group.category;
  return (
    <div className="channel-group">
      {line && (
        <div className="group-line">
          <button type="button" className="room-toggle" aria-expanded={open} title={name} onClick={fold}>
            <span aria-hidden="true">{open ? "▾" : "▸"}</span>
            <span className="group-name">{name}</span>
          </button>
          {owner && (
            <button
              type="button"
              className="room-icon"
              title={addToGroupLabel(group.category)}
              aria-label={addToGroupLabel(group.category)}
              onClick={add}
            >
              <Icon name="attach" />
            </button>
          )}
        </div>
      )}
      {open && children}
    </div>
  );
}

function ChannelRow({
  channel,
  room,
  me,
  source,
  current,
  owner,
  select,
  edit,
}: {
  channel: Channel;
  room: Room;
  me: string;
  source: PresenceSource;
  current: boolean;
  owner: boolean;
  select: () => void;
  edit: () => void;
}) {
  const voice = channel.kind === "voice";
  const live = voice && source.voice.channelId === channel.id;
  const inside = voice
    ? voiceMemberIds(channel, source).flatMap((id) => room.members.filter((member) => member.id === id))
    : [];
  return (
    <>
      <div
        className="channel-link"
        aria-current={current ? "true" : undefined}
        data-live={live ? "true" : undefined}
      >
        <button
          type="button"
          className="channel-open"
          aria-label={channel.name}
          title={channel.name}
          onClick={select}
        >
          <ChannelKindIcon kind={channel.kind} />
          <span className="channel-name">{channel.name}</span>
          {voice && <small className="count">{voiceSeatText(channel, source)}</small>}
        </button>
        {owner && (
          <button
            type="button"
            className="room-gear channel-gear"
            title={texts.channelSettings}
            aria-label={`${texts.channelSettings} ${channel.name}`}
            onClick={edit}
          >
            <ArtIcon name="gear" />
          </button>
        )}
      </div>
      {inside.map((member) => (
        <button key={member.id} type="button" className="voice-mini" onClick={select}>
          <AvatarFace user={member} />
          <span>{member.display_name}</span>
          {isSharingScreen(channel, member.id, { ...source, me }) && <BroadcastBadge />}
        </button>
      ))}
    </>
  );
}
