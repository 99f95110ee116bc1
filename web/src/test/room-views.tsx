// A rooms store over a scripted server state, for the rooms' view tests. Only tests import this file.
import { act } from "@testing-library/react";
import { vi } from "vitest";

import type { RoomsMutation, RoomsRequest, RoomsState } from "../rooms/rooms-records";
import { installFakeBridge, type FakeBridge } from "./fake-bridge";
import { flush, roomsRun, type RoomsRun } from "./rooms";

export interface RoomsServer {
  bridge: FakeBridge;
  run: RoomsRun;
  // What "state" answers, and what a change makes of it; a thrown text fails the change with that code.
  state: RoomsState;
  change: (request: RoomsMutation, state: RoomsState) => RoomsState;
  mutations: () => RoomsMutation[];
}

export async function roomsServer(state: RoomsState): Promise<RoomsServer> {
  const bridge = installFakeBridge();
  const server: RoomsServer = {
    bridge,
    run: roomsRun(),
    state,
    change: (_request, current) => current,
    mutations: () =>
      bridge
        .callsOf("rooms")
        .map((call) => call.input as RoomsRequest)
        .filter((input): input is RoomsMutation => !["state", "history", "send"].includes(input.action)),
  };
  bridge.handle("rooms", ({ input }) => {
    if (input.action === "history") return { messages: [], more: false };
    if (input.action === "state") return server.state;
    if (input.action === "send") throw "internal";
    server.state = server.change(input, server.state);
    return server.state;
  });
  bridge.answer("room_voice", { channels: {} });
  server.run.store.setShown(true);
  server.run.start();
  await settled();
  return server;
}

export async function settled(): Promise<void> {
  await act(flush);
}

export const stopServer = (server: RoomsServer | undefined) => {
  server?.run.end();
  vi.useRealTimers();
};
