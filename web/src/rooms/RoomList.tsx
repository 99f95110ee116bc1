import { useEffect, useMemo, useRef, useState, type KeyboardEvent } from "react";

import { useStore } from "../core/store";
import { Icon } from "../widgets/Icon";
import { RelativeTime } from "../widgets/RelativeTime";
import type { User } from "../widgets/user";
import { RailDetail, RailEntry } from "../widgets/RailEntry";
import { RailHead } from "../widgets/RailHead";
import { RailSearch } from "../widgets/RailSearch";
import { ChannelList } from "./ChannelList";
import { NewRoomDialog } from "./NewRoomDialog";
import { orderRooms, type RoomTimes } from "./room-order";
import { declineLabel, invitedBy, roomCounts, roomListTexts as texts } from "./room-view-texts";
import { RoomHouse } from "./RoomHouse";
import type { Room, RoomInvite } from "./rooms-records";
import type { RoomsStore } from "./rooms-store";
import { useRoomAction } from "./useRoomAction";
import type { VoiceView } from "./voice-view";
import "./RoomList.css";

export interface RoomListProps {
  model: RoomsStore;
  voice: VoiceView;
  me: User;
  friends: readonly User[];
  times: RoomTimes;
}

// The rooms section of the rail: the invitations, a search, and the user's rooms, the open one unfolded into
// its channels.
export function RoomList({ model, voice, me, friends, times }: RoomListProps) {
  const { rooms, invites, ready, syncError, busy, roomId } = useStore(model);
  const action = useRoomAction(model);
  const [creating, setCreating] = useState(false);
  const [search, setSearch] = useState("");
  const [shownRoom, setShownRoom] = useState(roomId);
  // Another room open ends the search that found it.
  if (roomId !== shownRoom) {
    setShownRoom(roomId);
    setSearch("");
  }
  const shown = useMemo(() => orderRooms(rooms, search, times), [rooms, search, times]);
  const openIndex = shown.findIndex((room) => room.id === roomId);
  const entries = useRef<HTMLDivElement>(null);
  const searching = search !== "";

  useEffect(() => {
    if (searching || roomId === "") return;
    entries.current?.querySelector('[aria-current="page"]')?.scrollIntoView?.({ block: "nearest" });
  }, [roomId, openIndex, searching]);

  // The open room folds; another opens on the voice channel the user is in there, else on its default one.
  const toggle = (room: Room) => {
    setSearch("");
    if (room.id === roomId) return model.open("");
    model.open(room.id, voice.roomId === room.id ? (voice.channelId ?? "") : "");
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    const only = shown.length === 1 ? shown[0] : undefined;
    if (event.key !== "Enter" || event.nativeEvent.isComposing || !only) return;
    event.preventDefault();
    if (only.id === roomId) setSearch("");
    else toggle(only);
  };

  const openCreate = () => setCreating(true);

  return (
    <section className="room-list" aria-label={texts.heading}>
      <RailHead
        title={texts.heading}
        action={texts.create}
        icon={<Icon name="attach" />}
        onAction={openCreate}
        className="room-add"
      />
      <RailSearch label={texts.search} value={search} onChange={setSearch} onKeyDown={onKeyDown} />
      <div className="rail-entries" ref={entries}>
        {invites.map((invite) => (
          <InviteCard
            key={invite.id}
            invite={invite}
            busy={busy}
            accept={() => action.run({ action: "accept", room_id: invite.id })}
            decline={() => action.run({ action: "decline", room_id: invite.id })}
          />
        ))}
        {!creating && action.warning}
        {syncError !== "" && (
          <button type="button" className="room-start" title={syncError} onClick={model.refresh}>
            {texts.refresh}
          </button>
        )}
        {ready && syncError === "" && rooms.length === 0 && (
          <button type="button" className="room-start" onClick={openCreate}>
            {texts.create}
          </button>
        )}
        {rooms.length > 0 && shown.length === 0 && <p className="room-empty">{texts.notFound}</p>}
        {shown.map((room) => (
          <div key={room.id} className="room-entry">
            <RoomEntry
              room={room}
              open={room.id === roomId}
              at={times[room.id]}
              voice={voice}
              toggle={() => toggle(room)}
            />
            {room.id === roomId && (
              <ChannelList model={model} room={room} me={me} voice={voice} friends={friends} />
            )}
          </div>
        ))}
      </div>
      {creating && <NewRoomDialog action={action} busy={busy} close={() => setCreating(false)} />}
    </section>
  );
}

function InviteCard({
  invite,
  busy,
  accept,
  decline,
}: {
  invite: RoomInvite;
  busy: boolean;
  accept: () => void;
  decline: () => void;
}) {
  return (
    <div className="room-invite">
      <RailDetail name={invite.name} detail={<small>{invitedBy(invite.owner.nickname)}</small>} />
      <button type="button" className="pixel-btn mint" disabled={busy} onClick={accept}>
        {texts.enter}
      </button>
      <button
        type="button"
        className="room-icon"
        title={texts.decline}
        aria-label={declineLabel(invite.name)}
        disabled={busy}
        onClick={decline}
      >
        <Icon name="close" />
      </button>
    </div>
  );
}

function RoomEntry({
  room,
  open,
  at,
  voice,
  toggle,
}: {
  room: Room;
  open: boolean;
  at: number | undefined;
  voice: VoiceView;
  toggle: () => void;
}) {
  const voiceChannel =
    voice.roomId === room.id ? room.channels.find((channel) => channel.id === voice.channelId) : undefined;
  return (
    <RailEntry
      className="room-link"
      aria-label={room.name}
      title={room.name}
      aria-expanded={open}
      aria-current={open ? "page" : undefined}
      onClick={toggle}
      picture={<RoomHouse id={room.id} />}
      name={room.name}
      time={<RelativeTime at={at} />}
      detail={
        voiceChannel ? (
          <small className="in-voice">
            {voiceChannel.name}
            {texts.inVoice}
          </small>
        ) : (
          <small>{roomCounts(room.members.length, room.channels.length)}</small>
        )
      }
    />
  );
}
