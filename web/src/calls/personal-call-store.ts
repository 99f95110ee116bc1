import type { SignedInSession } from "../core/signed-in-session";
import { FeatureStore } from "../core/store";
import { StoreRun } from "../core/store-run";
import { joinCall, sendCallAction, type StateAction } from "./call-api";
import { logCallEvent } from "./call-log/call-log";
import type { CallMediaHandlers } from "./call-media-contract";
import type { JoinResult, PersonalCall, PersonalCallState } from "./call-records";
import { callErrorText, callFinishText, callTexts } from "./call-texts";

// A call is followed closely while there is one and loosely while there is none. Both intervals count from
// the end of the previous pass, and the polls go on while the window is hidden: an incoming call must ring.
export const CALL_POLL_MS = 1_000;
export const IDLE_POLL_MS = 2_200;
// A call whose state could not be read for longer than this is dropped on this side.
export const CALL_LOSS_MS = 60_000;
// How long a sign-out waits for the server to hear that the call ended before it signs out anyway.
export const SIGN_OUT_HANG_UP_MS = 1_500;

const UNAUTHORIZED = "unauthorized";

export interface PersonalCallView {
  // The call on the screen, or null.
  call: PersonalCall | null;
  // One status text: a finish notice or a failure.
  message: string;
  // An action runs.
  busy: boolean;
}

const sameCall = (a: PersonalCall | null, b: PersonalCall | null): boolean =>
  a === b ||
  (a !== null &&
    b !== null &&
    a.id === b.id &&
    a.phase === b.phase &&
    a.incoming === b.incoming &&
    a.peer === b.peer);

// An incoming call that nobody answered is the caller's to cancel; leaving must not decline it for the user.
const leftAlone = (call: PersonalCall): boolean => call.incoming && call.phase === "ringing";

// The signalling of personal calls: the server keeps the call and this store follows it by polling, sends the
// user's actions, and tells the media side which call is active. The signed-in root builds it, runs it for the
// whole signed-in session and disposes of it at the end, which hangs up a call this side placed or answered.
//
// Answers overlap in flight, so each one is checked before it counts: a poll that began before an action (or
// during one, or before the media side ended the call) is stale, which the sequence number tells; and while a
// call this side ended is still reported by the server, the answer that shows it is not applied.
export class PersonalCallStore extends FeatureStore<PersonalCallView> {
  // One device id per signed-in session: the server tells this page's requests from another window's.
  readonly device: string = crypto.randomUUID();
  readonly #session: SignedInSession;
  readonly #run: StoreRun;
  // The call of the last applied answer. It may outlive the shown call: after the user hangs up, the bar goes
  // at once while this stays until an answer no longer carries the call.
  #current: PersonalCall | null = null;
  #lastFinishedId = "";
  // A call this side ended or dropped; the server may not know yet.
  #endedId = "";
  #sequence = 0;
  #acting = false;
  #failing = false;
  #lastGood = 0;
  #stopTimer = () => {};

  constructor(session: SignedInSession) {
    super({ call: null, message: "", busy: false });
    this.#session = session;
    this.#run = new StoreRun(session);
  }

  start(): void {
    if (!this.#run.begin()) return;
    this.#lastGood = Date.now();
    this.#failing = false;
    this.#run.own(() => this.#stopTimer());
    void this.#pass();
  }

  // Ends the run; a call this side placed or answered is hung up on the way out, its outcome unheard.
  dispose(): void {
    this.#run.end();
    const call = this.#current;
    this.#current = null;
    if (call !== null && !leftAlone(call)) sendCallAction("end", this.device, call.id).catch(() => {});
  }

  // What `useCallMedia` is given; stable for the store's life.
  readonly mediaHandlers: CallMediaHandlers = {
    join: (id: string): Promise<JoinResult> =>
      joinCall(this.device, id).catch((failure: unknown) => {
        if (failure === UNAUTHORIZED) this.#session.expireOn(failure);
        throw failure;
      }),
    end: (id: string): void => this.#endFromMedia(id),
    error: (text: string): void => this.state.update({ message: text }),
  };

  readonly dismiss = (): void => this.state.update({ message: "" });

  // One user action: "start" with the friend's id, "accept" and "end" with the call's id. A second action
  // while one runs is ignored rather than queued.
  readonly act = async (action: StateAction, id?: string, peer?: string): Promise<void> => {
    if (this.#acting || !this.#run.active) return;
    if (action === "end" && id !== undefined) {
      this.#endedId = id;
      this.state.update({ call: null });
    }
    this.#acting = true;
    this.#sequence += 1;
    this.state.update({ busy: true, message: "" });
    const holds = this.#run.ticket();
    try {
      const answer = await sendCallAction(action, this.device, id, peer);
      if (holds()) this.#apply(answer);
    } catch (failure) {
      if (holds()) {
        if (failure === UNAUTHORIZED) this.#session.expireOn(failure);
        else this.state.update({ message: callErrorText(failure) });
        // The ended id stays, so a later poll that still finds the call ends it on the server.
        if (action === "end") {
          this.#current = null;
          this.state.update({ call: null });
        }
      }
    } finally {
      this.#acting = false;
      this.#sequence += 1;
      if (holds()) this.state.update({ busy: false });
    }
  };

  // The sign-out's first step: the token goes with `logout`, and a call left up would ring on as a ghost at
  // the peer's. The server is given a short while to hear it; a dead network must not hold the sign-out.
  readonly hangUpBeforeSignOut = (boundMs: number = SIGN_OUT_HANG_UP_MS): Promise<void> => {
    const call = this.#current;
    let id = "";
    if (call !== null && !leftAlone(call)) id = call.id;
    // A call dropped here whose end the server has not confirmed: it is still up there.
    else if (call === null) id = this.#endedId;
    if (id === "" || !this.#run.active) return Promise.resolve();
    this.#sequence += 1;
    this.#endedId = id;
    this.#current = null;
    this.state.update({ call: null });
    const ended = sendCallAction("end", this.device, id).then(
      () => {},
      () => {},
    );
    let timer: ReturnType<typeof setTimeout> | undefined;
    const bound = new Promise<void>((resolve) => {
      timer = setTimeout(resolve, boundMs);
    });
    return Promise.race([ended, bound]).finally(() => clearTimeout(timer));
  };

  readonly #pass = async (): Promise<void> => {
    const holds = this.#run.ticket();
    const sequence = this.#sequence;
    const counts = () => holds() && this.#sequence === sequence;
    if (!this.#acting && this.#run.active) {
      try {
        let answer = await sendCallAction("state", this.device);
        if (counts() && this.#endedId !== "" && answer.call?.id === this.#endedId)
          answer = await sendCallAction("end", this.device, this.#endedId);
        if (counts()) {
          this.#lastGood = Date.now();
          this.#failing = false;
          this.#apply(answer);
        }
      } catch (failure) {
        if (counts()) this.#pollFailed(failure);
      }
    }
    if (!holds()) return;
    const wait = this.#current !== null ? CALL_POLL_MS : IDLE_POLL_MS;
    const timer = setTimeout(() => void this.#pass(), wait);
    this.#stopTimer = () => clearTimeout(timer);
  };

  #pollFailed(failure: unknown): void {
    if (!this.#failing) logCallEvent("signalError");
    this.#failing = true;
    if (failure === UNAUTHORIZED) this.#session.expireOn(failure);
    const call = this.#current;
    if (call === null || Date.now() - this.#lastGood <= CALL_LOSS_MS) return;
    // No "end" now: the server cannot be reached. The next good poll that still shows the call sends it.
    this.#endedId = call.id;
    this.#current = null;
    this.state.update({ call: null, message: callTexts.signalLost });
  }

  #apply(answer: PersonalCallState): void {
    const { call, finished } = answer;
    if (this.#endedId !== "" && call?.id === this.#endedId) return;
    this.#endedId = "";
    const previous = this.#current;
    const shown = sameCall(this.getSnapshot().call, call) ? this.getSnapshot().call : call;
    this.#current = shown;
    let message = this.getSnapshot().message;
    if (shown !== null && shown.phase === "ringing" && shown.id !== previous?.id) {
      logCallEvent(shown.incoming ? "incoming" : "ring");
      message = "";
    }
    if (finished !== null && finished.id !== this.#lastFinishedId) {
      this.#lastFinishedId = finished.id;
      // A notice of a call this side no longer followed (one of an earlier session, one the media side or the
      // loss rule dropped) says nothing.
      if (previous !== null && finished.id === previous.id) {
        logCallEvent("ended");
        if (message === "") message = callFinishText(finished.reason);
      }
    }
    this.state.update({ call: shown, message });
  }

  #endFromMedia(id: string): void {
    if (this.#current?.id !== id || !this.#run.active) return;
    this.#sequence += 1;
    this.#endedId = id;
    this.#current = null;
    this.state.update({ call: null });
    const holds = this.#run.ticket();
    sendCallAction("end", this.device, id).then(
      (answer) => {
        if (holds() && this.#current === null) this.#apply(answer);
      },
      () => {},
    );
  }
}
