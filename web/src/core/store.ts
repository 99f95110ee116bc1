import { useCallback, useSyncExternalStore } from "react";

// A value that lives outside React and tells its readers when it changes. Stores hold what outlives a render
// (polls, pending calls, later peer connections and tracks); components read them through `useStore`.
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

// Reads a slice of a store and renders again only when that slice changes. `select` must return a part of the
// snapshot (or a primitive), never a fresh object per call.
export function useStore<T, S = T>(store: Readable<T>, select?: (value: T) => S): S {
  const pick = useCallback(
    () => (select ? select(store.getSnapshot()) : (store.getSnapshot() as unknown as S)),
    [store, select],
  );
  return useSyncExternalStore(store.subscribe, pick, pick);
}
