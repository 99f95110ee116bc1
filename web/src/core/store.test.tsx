import { act, render } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";

import { Store, useStore } from "./store";

describe("Store", () => {
  it("tells its readers of a new value only, and forgets a reader that left", () => {
    const store = new Store({ count: 0, name: "a" });
    const heard = vi.fn();
    const stop = store.subscribe(heard);

    store.update({ count: 0 });
    store.set(store.getSnapshot());
    expect(heard).not.toHaveBeenCalled();

    const before = store.getSnapshot();
    store.update({ count: 1 });
    expect(heard).toHaveBeenCalledTimes(1);
    expect(store.getSnapshot()).toEqual({ count: 1, name: "a" });
    expect(before).toEqual({ count: 0, name: "a" });

    stop();
    store.update({ count: 2 });
    expect(heard).toHaveBeenCalledTimes(1);
  });

  it("lets a reader unsubscribe another while being told", () => {
    const store = new Store(0);
    const second = vi.fn();
    let stopSecond = () => {};
    store.subscribe(() => stopSecond());
    stopSecond = store.subscribe(second);
    store.set(1);
    expect(second).toHaveBeenCalledTimes(1);
    store.set(2);
    expect(second).toHaveBeenCalledTimes(1);
  });
});

describe("useStore", () => {
  it("renders again only when the selected slice changes", () => {
    const store = new Store({ count: 0, name: "a" });
    const renders = vi.fn();
    const selectName = (v: { name: string }) => v.name;
    function Name() {
      const name = useStore(store, selectName);
      renders(name);
      return <span>{name}</span>;
    }
    const { container } = render(<Name />);
    act(() => store.update({ count: 5 }));
    expect(renders).toHaveBeenCalledTimes(1);
    act(() => store.update({ name: "b" }));
    expect(container.textContent).toBe("b");
    expect(renders).toHaveBeenCalledTimes(2);
  });
});
