// The signed-in tree's hold on the host session, shared by the stores of every feature under it.
//
// A run lasts from `start` to `end`; the signed-in root starts one when it mounts and ends it when it unmounts
// (the development double mount starts a second). A store notes the run a call began in and, when the answer
// comes, lets it touch nothing unless `owns` that run still: the answer of an ended run belongs to a session
// that is over, and the next user's may have begun.
//
// The first "unauthorized" answer of a running session expires it: `expireOn` is the one place that says so,
// and every store asks it where a failure arrives, before it looks up the failure's text. An expired session
// runs no more polls or searches, and the page shell hears of it once, through the handler given to
// `onExpired`.

const UNAUTHORIZED = "unauthorized";

const nobody = () => {};

export class SignedInSession {
  #expiredHandler: () => void = nobody;
  #run = 0;
  #ended = true;
  #expired = false;

  // Who is told of the expiry; the returned function takes the handler back.
  onExpired(handler: () => void): () => void {
    this.#expiredHandler = handler;
    return () => {
      if (this.#expiredHandler === handler) this.#expiredHandler = nobody;
    };
  }

  start(): void {
    this.#run += 1;
    this.#ended = false;
  }

  end(): void {
    this.#run += 1;
    this.#ended = true;
  }

  // The run a call starts in, to be handed to `owns` when its answer comes.
  get run(): number {
    return this.#run;
  }

  owns(run: number): boolean {
    return !this.#ended && run === this.#run;
  }

  // Started, not ended and not expired: new polls and searches may go out, and their answers count.
  get running(): boolean {
    return !this.#ended && !this.#expired;
  }

  // True when this failure expired the session; its caller then shows no text for it. A later
  // "unauthorized" is only a failure like any other.
  readonly expireOn = (failure: unknown): boolean => {
    if (failure !== UNAUTHORIZED || !this.running) return false;
    this.#expired = true;
    this.#expiredHandler();
    return true;
  };
}
