// The client's join request: the query of its WebSocket upgrade (or of the validate request that follows a
// refused upgrade) carries the access token and, gzipped, the JoinRequest with the first publisher offer.

import { gunzipSync } from "node:zlib";
import { JoinRequest, WrappedJoinRequest, WrappedJoinRequest_Compression } from "@livekit/protocol";

export const SIGNAL_PATH = "/rtc/v1";

// Splits "<prefix>/rtc/v1[/validate]" into what the client asked for; the prefix may be anything, so the
// server can sit under a path of the chat server's host.
export function signalRoute(pathname) {
  if (pathname.endsWith(`${SIGNAL_PATH}/validate`)) return "validate";
  if (pathname.endsWith(SIGNAL_PATH)) return "signal";
  return null;
}

export function readJoinRequest(searchParams) {
  const token = searchParams.get("access_token") ?? "";
  const encoded = searchParams.get("join_request");
  if (!encoded) return { token, error: "the join request is missing" };
  try {
    const wrapped = WrappedJoinRequest.fromBinary(Buffer.from(encoded, "base64url"));
    const bytes =
      wrapped.compression === WrappedJoinRequest_Compression.GZIP
        ? gunzipSync(wrapped.joinRequest)
        : wrapped.joinRequest;
    return { token, request: JoinRequest.fromBinary(bytes) };
  } catch (error) {
    return { token, error: `the join request cannot be read: ${error.message}` };
  }
}
