import { useState, type FormEvent } from "react";

import { useStore } from "../core/store";
import { PersonChip } from "../widgets/PersonChip";
import type { User } from "../widgets/user";
import {
  deleteRoomQuestion,
  kickQuestion,
  leaveRoomQuestion,
  membersHeading,
  membersTexts as texts,
} from "./room-view-texts";
import { RoomDialog } from "./RoomDialog";
import { roomLimits, type Room, type RoomsMutation } from "./rooms-records";
import type { RoomsSnapshot, RoomsStore } from "./rooms-store";
import { useRoomAction } from "./useRoomAction";
import "./RoomMembersDialog.css";

export interface RoomMembersDialogProps {
  model: RoomsStore;
  room: Room;
  me: User;
  friends: readonly User[];
  close: () => void;
  // The room's settings (rename, delete or leave) besides its members.
  settings: boolean;
}

const selectBusy = (state: RoomsSnapshot) => state.busy;

// The question a held change asks. Revoking an invitation and removing a member are one server action; the
// room's invited list tells them apart.
function question(request: RoomsMutation, room: Room): string {
  switch (request.action) {
    case "delete":
      return deleteRoomQuestion(room.name);
    case "leave":
      return leaveRoomQuestion(room.name);
    case "kick": {
      if (room.invited.includes(request.user_id)) return texts.revokeQuestion;
      const member = room.members.find((one) => one.id === request.user_id);
      return kickQuestion(member?.nickname ?? "");
    }
    default:
      return "";
  }
}

// A room's members and invitations; for its owner also the invitations to send and take back.
export function RoomMembersDialog({ model, room, me, friends, close, settings }: RoomMembersDialogProps) {
  const busy = useStore(model, selectBusy);
  const action = useRoomAction(model);
  const [name, setName] = useState(room.name);
  const owner = room.owner_id === me.id;
  const members = new Set(room.members.map((member) => member.id));
  const friendIds = new Set(friends.map((friend) => friend.id));
  const candidates = friends.filter((friend) => !members.has(friend.id));
  const outsiders = room.invited.filter((id) => !friendIds.has(id) && !members.has(id));
  const trimmed = name.trim();
  const kick = (userId: string) => action.ask({ action: "kick", room_id: room.id, user_id: userId });
  const pending = action.pending;

  const rename = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    if (busy || trimmed === "" || trimmed === room.name) return;
    action.run({ action: "rename", room_id: room.id, name: trimmed }, close);
  };

  // The room is gone for this user after a delete or a leave; a kick leaves the dialog on its list.
  const afterConfirm = pending && pending.action !== "kick" ? close : undefined;

  return (
    <RoomDialog title={settings ? texts.settingsTitle : texts.membersTitle} close={close} busy={busy}>
      {pending ? (
        action.confirm(question(pending, room), afterConfirm)
      ) : (
        <fieldset className="room-members" disabled={busy}>
          {settings && owner && (
            <form onSubmit={rename}>
              <label className="room-field">
                <span>{texts.name}</span>
                <input
                  required
                  maxLength={roomLimits.name}
                  value={name}
                  onChange={(event) => setName(event.target.value)}
                />
              </label>
              <div className="room-actions">
                <button
                  type="submit"
                  className="pixel-btn mint"
                  disabled={trimmed === "" || trimmed === room.name}
                >
                  {texts.rename}
                </button>
              </div>
            </form>
          )}
          <h3>{membersHeading(room.name, room.members.length)}</h3>
          <ul className="room-people">
            {room.members.map((member) => (
              <li key={member.id} className="room-person">
                <PersonChip
                  user={member}
                  detail={member.id === room.owner_id ? `${texts.ownerDetail}${member.nickname}` : undefined}
                />
                {owner && member.id !== me.id && (
                  <button type="button" className="pixel-btn room-remove" onClick={() => kick(member.id)}>
                    {texts.kick}
                  </button>
                )}
              </li>
            ))}
          </ul>
          {owner && (
            <>
              <h3>{texts.inviteHeading}</h3>
              <p className="explain">{texts.inviteNote}</p>
              {candidates.length === 0 && (
                <p className="room-empty">{friends.length === 0 ? texts.noFriends : texts.allHere}</p>
              )}
              <ul className="room-people">
                {candidates.map((friend) => (
                  <li key={friend.id} className="room-person">
                    <PersonChip user={friend} />
                    {room.invited.includes(friend.id) ? (
                      <button type="button" className="pixel-btn room-remove" onClick={() => kick(friend.id)}>
                        {texts.revoke}
                      </button>
                    ) : (
                      <button
                        type="button"
                        className="pixel-btn mint"
                        onClick={() => action.run({ action: "invite", room_id: room.id, user_id: friend.id })}
                      >
                        {texts.invite}
                      </button>
                    )}
                  </li>
                ))}
                {outsiders.map((id) => (
                  <li key={id} className="room-person">
                    <span className="room-outsider">{texts.outsider}</span>
                    <button type="button" className="pixel-btn room-remove" onClick={() => kick(id)}>
                      {texts.revoke}
                    </button>
                  </li>
                ))}
              </ul>
            </>
          )}
          {settings && (
            <div className="room-actions">
              <button
                type="button"
                className="pixel-btn danger"
                onClick={() => action.ask({ action: owner ? "delete" : "leave", room_id: room.id })}
              >
                {owner ? texts.delete : texts.leave}
              </button>
            </div>
          )}
        </fieldset>
      )}
      {action.warning}
    </RoomDialog>
  );
}
