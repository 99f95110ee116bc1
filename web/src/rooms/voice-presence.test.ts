import { describe, expect, it } from "vitest";

import { channel } from "../test/rooms";
import type { ChannelUsers } from "./rooms-records";
import { stageAction, type StageContext } from "./stage-action";
import { isSharingScreen, voiceMemberIds, voiceSeatText } from "./voice-presence";
import { voiceIdle, type VoiceView } from "./voice-view";

const ME = "me";
const squad = channel("channel-2", { kind: "voice", name: "Отряд", user_limit: 2 });
const open = channel("channel-3", { kind: "voice", name: "Лобби" });

const joined = (status: VoiceView["status"], ids: string[], change: Partial<VoiceView> = {}): VoiceView => ({
  ...voiceIdle,
  roomId: "room-1",
  channelId: squad.id,
  status,
  participants: ids.map((id) => ({ id, muted: false, speaking: false })),
  join: () => {},
  ...change,
});

const presence = (channels: ChannelUsers) => ({ presence: channels, screens: undefined });
const NO_PRESENCE = { presence: undefined, screens: undefined };

describe("voice presence", () => {
  it.each([
    ["no presence yet: a dash, with the limit", voiceIdle, NO_PRESENCE, squad, [], "–/2"],
    ["no presence yet, no limit", voiceIdle, NO_PRESENCE, open, [], "–"],
    ["presence of the room", voiceIdle, presence({ [squad.id]: ["a", "b"] }), squad, ["a", "b"], "2/2"],
    ["presence without an entry for the channel", voiceIdle, presence({}), open, [], "0"],
    // The joined channel counts even before presence came; its live participants once connected.
    ["joined, still connecting", joined("connecting", [ME]), NO_PRESENCE, squad, [], "0/2"],
    ["joined and connected", joined("connected", [ME, "a"]), NO_PRESENCE, squad, [ME, "a"], "2/2"],
    ["connected elsewhere", joined("connected", [ME]), presence({ [open.id]: ["c"] }), open, ["c"], "1"],
  ])("%s", (_case, voice, snapshot, shown, ids, seats) => {
    const source = { voice, ...snapshot };
    expect(voiceMemberIds(shown, source)).toEqual(ids);
    expect(voiceSeatText(shown, source)).toBe(seats);
  });

  it("takes screen shares from the live media room in the joined channel, else from the snapshot", () => {
    const screens = { [squad.id]: ["b"], [open.id]: ["c"] };
    const live = { voice: joined("connected", [ME, "a"], { sharing: true, screenOwners: ["a"] }), me: ME };
    const source = { ...live, presence: {}, screens };
    expect([ME, "a", "b"].map((id) => isSharingScreen(squad, id, source))).toEqual([true, true, false]);
    expect(["c", "a"].map((id) => isSharingScreen(open, id, source))).toEqual([true, false]);
  });
});

describe("the stage button", () => {
  const context = (change: Partial<StageContext> = {}): StageContext => ({
    voice: { ...voiceIdle, join: () => {} },
    presence: {},
    screens: undefined,
    me: ME,
    personalBusy: false,
    ...change,
  });
  const elsewhere = { ...joined("connected", [ME]), channelId: open.id };

  it.each([
    [
      "a call runs, even where no seat is left",
      { personalBusy: true, presence: { [squad.id]: ["a", "b"] } },
      "Идёт звонок",
      true,
    ],
    ["a call runs while in another channel", { personalBusy: true, voice: elsewhere }, "Идёт звонок", true],
    ["two others fill two seats", { presence: { [squad.id]: ["a", "b"] } }, "Нет мест", true],
    [
      "full wins over a move from another channel",
      { voice: elsewhere, presence: { [squad.id]: ["a", "b"] } },
      "Нет мест",
      true,
    ],
    [
      "a stale seat of the user's own does not count",
      { presence: { [squad.id]: [ME, "a"] } },
      "Войти в голосовой канал",
      false,
    ],
    ["in another voice channel", { voice: elsewhere }, "Перейти в канал", false],
    ["free seats", {}, "Войти в голосовой канал", false],
    ["joining not available", { voice: voiceIdle }, "Войти в голосовой канал", true],
  ])("%s", (_case, change: Partial<StageContext>, text, disabled) => {
    expect(stageAction(squad, context(change))).toMatchObject({ text, disabled });
  });
});
