import type { Channel } from "./rooms-records";
import { isChannelFull, type PresenceSource } from "./voice-presence";

export type StageStep = "call" | "full" | "switch" | "join";

export interface StageAction {
  step: StageStep;
  text: string;
  disabled: boolean;
}

export const stageTexts: Record<StageStep, string> = {
  call: "Идёт звонок",
  full: "Нет мест",
  switch: "Перейти в канал",
  join: "Войти в голосовой канал",
};

export interface StageContext extends PresenceSource {
  me: string;
  // A personal call exists or one of its actions runs.
  personalBusy: boolean;
}

// The stage's one button, the first rule that holds deciding: a running call, then no seat, then a move from
// another voice channel (which asks first), then a plain join. Without a join to call, the button stays.
export function stageAction(channel: Channel, context: StageContext): StageAction {
  const step: StageStep = context.personalBusy
    ? "call"
    : isChannelFull(channel, context)
      ? "full"
      : context.voice.channelId !== null && context.voice.channelId !== channel.id
        ? "switch"
        : "join";
  const disabled = step === "call" || step === "full" || context.voice.join === undefined;
  return { step, text: stageTexts[step], disabled };
}
