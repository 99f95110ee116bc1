import type { User } from "../widgets/user";
import { CallMicrophone } from "./call-media-source";
import type { PersonalCall } from "./call-records";
import type { CallMedia } from "./call-media-contract";
import { callTexts as texts } from "./call-texts";
import type { PersonalCallHandle } from "./usePersonalCall";
import "./PersonalCallBar.css";

export interface PersonalCallBarProps {
  voice: PersonalCallHandle;
  friends: readonly User[];
}

const incomingRinging = (call: PersonalCall) => call.incoming && call.phase === "ringing";

function statusOf(call: PersonalCall, media: CallMedia): string {
  if (call.phase === "active") {
    if (media.ready) return texts.talking;
    return media.needsInput ? texts.noMicrophone : texts.connectingAudio;
  }
  return incomingRinging(call) ? texts.incoming : texts.waiting;
}

function endLabel(call: PersonalCall): string {
  if (incomingRinging(call)) return texts.decline;
  return call.phase === "active" ? texts.hangUp : texts.cancel;
}

function MicrophoneButton({ media }: { media: CallMedia }) {
  const label = media.needsInput ? texts.connectMicrophone : media.muted ? texts.unmute : texts.mute;
  return (
    <button
      type="button"
      className="pixel-btn"
      aria-label={label}
      aria-pressed={media.needsInput ? undefined : media.muted}
      disabled={!(media.ready || media.needsInput) || media.muting}
      onClick={() => (media.needsInput ? media.reopen() : media.mute())}
    >
      {label}
    </button>
  );
}

// The personal call in the home: who, in what state, and the buttons of that state. The remote voice's
// element is always there, so the media side can bind its output before the call is answered.
export function PersonalCallBar({ voice, friends }: PersonalCallBarProps) {
  const { call, media, message, busy, act, dismiss } = voice;
  const { audio, blocked, play } = media;
  const active = call?.phase === "active";
  const name = call
    ? (friends.find((friend) => friend.id === call.peer)?.display_name ?? texts.unknownPeer)
    : "";
  return (
    <>
      <audio ref={audio} autoPlay />
      {(call !== null || message !== "") && (
        <section className="personal-call" aria-label={texts.region}>
          {call && (
            <div className="call-info">
              <b>{name}</b>
              <span className="call-state">{statusOf(call, media)}</span>
            </div>
          )}
          {call && incomingRinging(call) && (
            <button
              type="button"
              className="pixel-btn mint"
              disabled={busy}
              onClick={() => void act("accept", call.id)}
            >
              {texts.accept}
            </button>
          )}
          {active && <MicrophoneButton media={media} />}
          {active && <CallMicrophone media={media} />}
          {active && blocked && (
            <button type="button" className="pixel-btn" aria-label={texts.enableSound} onClick={play}>
              {texts.enableSound}
            </button>
          )}
          {call && (
            <button
              type="button"
              className="pixel-btn danger"
              aria-label={endLabel(call)}
              disabled={busy}
              onClick={() => void act("end", call.id)}
            >
              {endLabel(call)}
            </button>
          )}
          {message !== "" && (
            <p className="call-message" role="status">
              <span>{message}</span>
              <button type="button" aria-label={texts.closeMessage} onClick={dismiss}>
                ×
              </button>
            </p>
          )}
        </section>
      )}
    </>
  );
}
