import type { SignedInSession } from "./signed-in-session";

// One store's run inside the signed-in session's: from its `begin` to its `end`. Most stores begin and end with
// the signed-in root; a store that lives shorter than the session (one open conversation) begins when its view
// is placed and ends when the view goes.
//
// The timers and listeners a run starts stop when it ends. A call notes a `ticket` when it goes out, and its
// answer may touch the store only while the ticket holds: while this run and the session's run it began in
// both go on. A store may begin again after it ended, as the development double mount makes it; whatever the
// earlier run started does nothing any more.
export class StoreRun {
  readonly #session: SignedInSession;
  #count = 0;
  #on = false;
  #stops: Array<() => void> = [];

  constructor(session: SignedInSession) {
    this.#session = session;
  }

  // False while a run is on: a second start of the same mount starts nothing twice.
  begin(): boolean {
    if (this.#on) return false;
    this.#on = true;
    this.#count += 1;
    return true;
  }

  end(): void {
    if (!this.#on) return;
    this.#on = false;
    this.#count += 1;
    for (const stop of this.#stops.splice(0)) stop();
  }

  // On, and the session runs and has not expired: new requests may go out.
  get active(): boolean {
    return this.#on && this.#session.running;
  }

  ticket(): () => boolean {
    const count = this.#count;
    const run = this.#session.run;
    return () => this.#on && this.#count === count && this.#session.owns(run);
  }

  // Runs `stop` when this run ends, or at once when none is on.
  own(stop: () => void): void {
    if (this.#on) this.#stops.push(stop);
    else stop();
  }

  // A repeating timer of this run; the returned function stops it earlier.
  every(ms: number, tick: () => void): () => void {
    const timer = setInterval(tick, ms);
    const stop = () => {
      clearInterval(timer);
      this.#stops = this.#stops.filter((one) => one !== stop);
    };
    this.own(stop);
    return stop;
  }

  listen(target: EventTarget, type: string, handler: () => void): void {
    target.addEventListener(type, handler);
    this.own(() => target.removeEventListener(type, handler));
  }
}

// A hidden window's polls would only keep the host busy; they run again when it is shown.
export const pageHidden = (): boolean => document.visibilityState === "hidden";
