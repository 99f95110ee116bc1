import { useCallback, useSyncExternalStore } from "react";

// How page state is kept. Each feature keeps its state in store objects outside React, so polls, calls in
// flight and (later) peer connections and tracks outlive any render.
// - Making one: a small class over `FeatureStore<T>`. Its snapshot is a plain immutable object written through
//   `state`; its actions are arrow-property methods (views pass them on as they are) that call the host with
//   `invoke`; a failure goes through the session's `expireOn` before its text is looked up. Stores that act
//   together get each other through their constructors, in the feature's one factory (social-stores.ts), or in
//   the signed-in root for stores of different features (the chat store follows the roster).
// - Running and disposing: the signed-in root (shell/useSignedIn.ts) builds the stores once, starts them when
//   it mounts and disposes of them when it unmounts. `dispose()` stops timers and listeners, and an answer
//   that arrives after it touches nothing: each call checks that the session still owns the run it began in
//   (core/signed-in-session.ts). A store may start again after a dispose, as the development double mount does.
//   A store with timers or listeners keeps them in a `StoreRun` (core/store-run.ts), whose tickets also check
//   the session; so does a store that lives shorter than the session, built and run by its view (one open
//   conversation).
// - Reading: a view reads the slice it renders with `useStore(store, select)`, and gets as props the store
//   (typed `Readable<T>` when it only reads) or just the actions it calls. Only `Home` hands the stores of
//   several features around.

// A value that lives outside React and tells its readers when it changes.
export interface Readable<T> {
  subscribe(listener: () => void): () => void;
  getSnapshot(): T;
}

export class Store<T> implements Readable<T> {
  #value: T;
  readonly #listeners = new Set<() => void>();

  constructor(initial: T) {
    this.#value = initial;
  }

  readonly getSnapshot = (): T => this.#value;

  readonly subscribe = (listener: () => void): (() => void) => {
    this.#listeners.add(listener);
    return () => {
      this.#listeners.delete(listener);
    };
  };

  // Readers are told only when the value is a different one, so an unchanged write renders nothing.
  set(next: T): void {
    if (Object.is(next, this.#value)) return;
    this.#value = next;
    for (const listener of [...this.#listeners]) listener();
  }

  // For object values: a new snapshot with `patch` applied, unless every patched field is already equal.
  update(patch: Partial<T>): void {
    const current = this.#value;
    const changed = Object.entries(patch).some(([key, value]) => !Object.is(current[key as keyof T], value));
    if (changed) this.set({ ...current, ...patch });
  }
}

// The base of a feature store: readers get subscribe and getSnapshot, the store alone writes.
export class FeatureStore<T> implements Readable<T> {
  protected readonly state: Store<T>;

  constructor(initial: T) {
    this.state = new Store(initial);
  }

  readonly subscribe = (listener: () => void): (() => void) => this.state.subscribe(listener);
  readonly getSnapshot = (): T => this.state.getSnapshot();
}

// Reads a slice of a store and renders again only when that slice changes. `select` must return a part of the
// snapshot (or a primitive), never a fresh object per call.
export function useStore<T, S = T>(store: Readable<T>, select?: (value: T) => S): S {
  const pick = useCallback(
    () => (select ? select(store.getSnapshot()) : (store.getSnapshot() as unknown as S)),
    [store, select],
  );
  return useSyncExternalStore(store.subscribe, pick, pick);
}
