import { useEffect } from "react";

import { useStore } from "../core/store";
import type { RoomsSnapshot, RoomsStore } from "./rooms-store";

// The rooms store as a view reads it; `shown` tells it whether the rooms pane is on the screen.
export function useRooms(model: RoomsStore, shown: boolean): RoomsSnapshot {
  useEffect(() => model.setShown(shown), [model, shown]);
  return useStore(model);
}
