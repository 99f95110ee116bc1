// The server: https on loopback, the client's signalling WebSocket at <prefix>/rtc/v1, the validate request
// the client makes after a refused upgrade, and a test-only view of the rooms.

import { createServer } from "node:https";
import { WebSocketServer } from "ws";
import { readJoinRequest, signalRoute } from "./join_request.mjs";
import { Participant } from "./participant.mjs";
import { Room } from "./room.mjs";
import { verifyToken } from "./token.mjs";

export const DEFAULT_TIMING = { pingInterval: 5, pingTimeout: 15 };

export function startMediaServer({
  cert,
  key,
  tokenSecret,
  port = 0,
  timing = DEFAULT_TIMING,
  log = () => {},
}) {
  const rooms = new Map();
  const sockets = new WebSocketServer({ noServer: true });

  // Checks a join the way the client expects a refusal: a status and a text it shows as the error's message.
  const admit = (url) => {
    const join = readJoinRequest(url.searchParams);
    const grant = verifyToken(tokenSecret, join.token);
    if (grant.error) return { status: 401, text: grant.error };
    if (join.error) return { status: 400, text: join.error };
    return { grant, request: join.request };
  };

  const server = createServer({ cert, key }, (request, response) => {
    const url = new URL(request.url, "https://127.0.0.1");
    const answer = (status, body, type = "text/plain") => {
      response.writeHead(status, { "content-type": type, "access-control-allow-origin": "*" });
      response.end(body);
    };
    if (request.method === "GET" && url.pathname === "/test/participants") {
      const room = rooms.get(url.searchParams.get("room") ?? "");
      return answer(200, JSON.stringify(room ? room.describe() : []), "application/json");
    }
    if (request.method === "GET" && signalRoute(url.pathname) === "validate") {
      const admitted = admit(url);
      return admitted.grant ? answer(200, "success") : answer(admitted.status, admitted.text);
    }
    answer(404, "not found");
  });

  server.on("upgrade", (request, socket, head) => {
    const url = new URL(request.url, "https://127.0.0.1");
    const refuse = (status, text) => {
      socket.end(`HTTP/1.1 ${status} ${text}\r\nConnection: close\r\nContent-Length: 0\r\n\r\n`);
    };
    if (signalRoute(url.pathname) !== "signal") return refuse(404, "Not Found");
    const admitted = admit(url);
    if (!admitted.grant)
      return refuse(admitted.status, admitted.status === 401 ? "Unauthorized" : "Bad Request");
    sockets.handleUpgrade(request, socket, head, (ws) => {
      const { grant, request: joinRequest } = admitted;
      // A second connection of the same identity replaces the first, as a client that rejoins expects. The
      // room is looked up after that: it closes when the one it replaced was alone in it.
      rooms.get(grant.room)?.byIdentity(grant.identity)?.close("replaced by a new connection");
      let room = rooms.get(grant.room);
      if (!room) {
        room = new Room(grant.room, {
          onEmpty: (empty) => rooms.get(empty.name) === empty && rooms.delete(empty.name),
        });
        rooms.set(grant.room, room);
      }
      const participant = new Participant({
        room,
        identity: grant.identity,
        name: grant.name,
        socket: ws,
        timing,
        log,
      });
      room.add(participant);
      ws.on("message", (data) => participant.receive(data));
      ws.on("close", () => participant.close("socket closed"));
      ws.on("error", () => participant.close("socket failed"));
      participant.join(joinRequest);
      room.broadcastUpdate(participant);
    });
  });

  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => {
      resolve({
        port: server.address().port,
        rooms,
        close: () =>
          new Promise((done) => {
            for (const room of rooms.values())
              for (const p of [...room.participants.values()]) p.close("server stopping");
            for (const client of sockets.clients) client.terminate();
            server.close(() => done());
            server.closeAllConnections?.();
          }),
      });
    });
  });
}
