// The running time of a store: the timers and listeners it started, and whether an answer that arrives now
// still belongs to it. A store may be started again after it ended (React mounts a tree twice in
// development); each start is a new life, and what the earlier one started does nothing any more.
export class Lifetime {
  #life = 0;
  #running = false;
  #stops: Array<() => void> = [];

  get running(): boolean {
    return this.#running;
  }

  begin(): boolean {
    if (this.#running) return false;
    this.#running = true;
    this.#life += 1;
    return true;
  }

  end(): void {
    if (!this.#running) return;
    this.#running = false;
    this.#life += 1;
    const stops = this.#stops;
    this.#stops = [];
    for (const stop of stops) stop();
  }

  // True for as long as the life in which it was made goes on.
  token(): () => boolean {
    const life = this.#life;
    return () => this.#running && this.#life === life;
  }

  // Runs `stop` when this life ends, or at once when none runs.
  own(stop: () => void): void {
    if (this.#running) this.#stops.push(stop);
    else stop();
  }

  // A repeating timer of this life; the returned stop ends it earlier.
  every(ms: number, tick: () => void): () => void {
    const timer = setInterval(tick, ms);
    const stop = () => {
      clearInterval(timer);
      this.#stops = this.#stops.filter((one) => one !== stop);
    };
    this.own(stop);
    return stop;
  }

  // The window's focus and the page's visibility changes: both mean that what is shown may be out of date.
  onReturn(handler: () => void): void {
    window.addEventListener("focus", handler);
    document.addEventListener("visibilitychange", handler);
    this.own(() => {
      window.removeEventListener("focus", handler);
      document.removeEventListener("visibilitychange", handler);
    });
  }
}

export const pageHidden = (): boolean => document.visibilityState === "hidden";
