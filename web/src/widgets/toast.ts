import { FeatureStore } from "../core/store";

export const TOAST_MS = 3000;

// A one-shot status line of the signed-in screen, shared by the features that report something done: each
// non-empty text stays for TOAST_MS and then clears, a newer one restarting the time.
export class Toast extends FeatureStore<string> {
  #timer: ReturnType<typeof setTimeout> | undefined;

  constructor() {
    super("");
  }

  readonly show = (text: string): void => {
    clearTimeout(this.#timer);
    this.state.set(text);
    if (text !== "") this.#timer = setTimeout(() => this.state.set(""), TOAST_MS);
  };

  dispose(): void {
    clearTimeout(this.#timer);
    this.state.set("");
  }
}
