import { useState } from "react";

import { useStore } from "../core/store";
import { ArtIcon } from "../widgets/ArtIcon";
import { AvatarFace } from "../widgets/AvatarFace";
import { Icon } from "../widgets/Icon";
import type { User } from "../widgets/user";
import { BroadcastBadge } from "./BroadcastBadge";
import { ChannelChat } from "./ChannelChat";
import type { InboxLink } from "./channel-chat-store";
import { ChannelKindIcon } from "./ChannelKindIcon";
import {
  channelPaneTexts as texts,
  roomDialogTexts,
  shortcutLabel,
  shortcutTitle,
  switchQuestion,
} from "./room-view-texts";
import { RoomDialog } from "./RoomDialog";
import { RoomHouse } from "./RoomHouse";
import { RoomMembersDialog } from "./RoomMembersDialog";
import type { Channel, Room } from "./rooms-records";
import type { RoomsStore } from "./rooms-store";
import { stageAction } from "./stage-action";
import { isSharingScreen, voiceMemberIds, voiceSeatText, type PresenceSource } from "./voice-presence";
import type { VoiceView } from "./voice-view";
import "./ChannelPane.css";

export interface ChannelPaneProps {
  model: RoomsStore;
  room: Room;
  me: User;
  voice: VoiceView;
  // A personal call exists or one of its actions runs: no voice channel may be joined meanwhile.
  personalBusy: boolean;
  friends: readonly User[];
  // The joined voice channel's inbox, handed to its chat.
  inbox?: InboxLink;
  onSent: () => void;
}

// The open room in the main area: the selected channel's header, a voice channel's stage, and its chat.
export function ChannelPane({
  model,
  room,
  me,
  voice,
  personalBusy,
  friends,
  inbox,
  onSent,
}: ChannelPaneProps) {
  const { channel, presence, screens } = useStore(model);
  const [members, setMembers] = useState(false);
  const owner = room.owner_id === me.id;
  const source: PresenceSource = { voice, presence, screens };

  return (
    <section className="channel-pane" aria-label={channel?.name ?? room.name}>
      <header className="channel-top">
        <RoomHouse id={room.id} />
        <div className="channel-title">
          <h2 title={channel?.name ?? room.name}>
            {channel && <ChannelKindIcon kind={channel.kind} />}
            <span>{channel?.name ?? room.name}</span>
          </h2>
          <small title={channel?.topic || room.name}>{channel?.topic || room.name}</small>
        </div>
        {channel?.kind === "text" && (
          <VoiceShortcut room={room} source={source} select={model.selectChannel} />
        )}
        <button
          type="button"
          className="pixel-btn"
          aria-label={texts.members}
          title={texts.members}
          onClick={() => setMembers(true)}
        >
          <ArtIcon name="people" />
          <span>{room.members.length}</span>
        </button>
        {owner && (
          <button type="button" className="pixel-btn" onClick={() => setMembers(true)}>
            <ArtIcon name="invite" />
            <span className="channel-button-text">{texts.invite}</span>
          </button>
        )}
      </header>
      {channel?.kind === "voice" && (
        <Stage room={room} channel={channel} me={me.id} source={source} personalBusy={personalBusy} />
      )}
      {channel ? (
        <ChannelChat
          key={channel.id}
          model={model}
          channel={channel}
          owner={owner}
          me={me}
          onSent={onSent}
          inbox={voice.channelId === channel.id ? inbox : undefined}
        />
      ) : (
        <div className="room-empty">
          <ArtIcon name="chat" />
          <b>{texts.noChannels}</b>
          <p>{owner ? texts.ownerHint : texts.memberHint}</p>
        </div>
      )}
      {members && (
        <RoomMembersDialog
          model={model}
          room={room}
          me={me}
          friends={friends}
          settings={false}
          close={() => setMembers(false)}
        />
      )}
    </section>
  );
}

// From a text channel to the room's voice channel: the joined one if the user is in voice here, else the first.
function VoiceShortcut({
  room,
  source,
  select,
}: {
  room: Room;
  source: PresenceSource;
  select: (channelId: string) => void;
}) {
  const voiceChannels = room.channels.filter((channel) => channel.kind === "voice");
  const target =
    (source.voice.roomId === room.id && voiceChannels.find((one) => one.id === source.voice.channelId)) ||
    voiceChannels[0];
  if (!target) return null;
  return (
    <button
      type="button"
      className="pixel-btn channel-shortcut"
      title={shortcutTitle(target.name)}
      aria-label={shortcutLabel(target.name)}
      onClick={() => select(target.id)}
    >
      <Icon name="headphones" />
      <span className="channel-button-text">{target.name}</span>
      <small className="count">{voiceSeatText(target, source)}</small>
    </button>
  );
}

function Stage({
  room,
  channel,
  me,
  source,
  personalBusy,
}: {
  room: Room;
  channel: Channel;
  me: string;
  source: PresenceSource;
  personalBusy: boolean;
}) {
  const [asking, setAsking] = useState(false);
  const context = { ...source, me, personalBusy };
  const button = stageAction(channel, context);
  const inside = voiceMemberIds(channel, source).flatMap((id) =>
    room.members.filter((member) => member.id === id),
  );
  const join = () => source.voice.join?.(room, channel);
  const press = () => (button.step === "switch" ? setAsking(true) : join());

  return (
    <div className="channel-stage">
      <div className="stage-head">
        <span className="stage-line">
          <Icon name="sound" />
          {texts.inVoice}
          {voiceSeatText(channel, source)}
        </span>
        <small>
          {channel.bitrate}
          {texts.kbps}
        </small>
        <button type="button" className="pixel-btn mint" disabled={button.disabled} onClick={press}>
          {button.text}
        </button>
      </div>
      {inside.length > 0 && (
        <ul className="stage-members">
          {inside.map((member) => (
            <li key={member.id} title={`@${member.nickname}`}>
              <AvatarFace user={member} />
              <span>{member.display_name}</span>
              {isSharingScreen(channel, member.id, context) && <BroadcastBadge />}
            </li>
          ))}
        </ul>
      )}
      {asking && (
        <RoomDialog title={texts.switchTitle} close={() => setAsking(false)} busy={false}>
          <p>{switchQuestion(channel.name)}</p>
          <div className="room-actions">
            <button type="button" className="pixel-btn" onClick={() => setAsking(false)}>
              {roomDialogTexts.cancel}
            </button>
            <button
              type="button"
              className="pixel-btn mint"
              disabled={button.disabled}
              onClick={() => {
                setAsking(false);
                join();
              }}
            >
              {texts.switchGo}
            </button>
          </div>
        </RoomDialog>
      )}
    </div>
  );
}
