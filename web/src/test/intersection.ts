// jsdom has no intersection observers. This stand-in records what each observer watches and lets the test say
// when an element enters or leaves its zone. Install it before each test. Only tests import this file.
import { act } from "@testing-library/react";

interface Watch {
  callback: IntersectionObserverCallback;
  observer: IntersectionObserver;
  options: IntersectionObserverInit;
  elements: Set<Element>;
}

export interface FakeIntersections {
  // The options of the observers that watch this element now.
  optionsOf(element: Element): IntersectionObserverInit[];
  // Tells every observer of the element (or of every watched element) that it is now inside or outside.
  set(inside: boolean, element?: Element): void;
}

export function installIntersections(): FakeIntersections {
  const watches = new Set<Watch>();

  class FakeObserver {
    readonly #watch: Watch;
    constructor(callback: IntersectionObserverCallback, options: IntersectionObserverInit = {}) {
      this.#watch = {
        callback,
        observer: this as unknown as IntersectionObserver,
        options,
        elements: new Set(),
      };
      watches.add(this.#watch);
    }
    observe(element: Element) {
      this.#watch.elements.add(element);
    }
    unobserve(element: Element) {
      this.#watch.elements.delete(element);
    }
    disconnect() {
      this.#watch.elements.clear();
      watches.delete(this.#watch);
    }
    takeRecords() {
      return [];
    }
  }
  globalThis.IntersectionObserver = FakeObserver as unknown as typeof IntersectionObserver;

  return {
    optionsOf: (element) => [...watches].filter((w) => w.elements.has(element)).map((w) => w.options),
    set: (inside, element) => {
      act(() => {
        for (const watch of [...watches]) {
          const targets = [...watch.elements].filter((one) => !element || one === element);
          if (targets.length === 0) continue;
          const entries = targets.map(
            (target) => ({ target, isIntersecting: inside }) as IntersectionObserverEntry,
          );
          watch.callback(entries, watch.observer);
        }
      });
    },
  };
}
