// Access tokens: HS256 JWTs whose claims name the room and the identity. The server only verifies them; the
// tests mint their own with the same claims the fake chat server puts in.

import { createHmac, timingSafeEqual } from "node:crypto";

export const TOKEN_ISSUER = "korvel-test";

const base64url = (bytes) => Buffer.from(bytes).toString("base64url");

export function mintToken(secret, { identity, name = identity, room, ttlSeconds = 600, notBefore, issuer }) {
  const now = Math.floor(Date.now() / 1000);
  const header = { alg: "HS256", typ: "JWT" };
  const claims = {
    iss: issuer ?? TOKEN_ISSUER,
    sub: identity,
    name,
    nbf: notBefore ?? now - 5,
    exp: now + ttlSeconds,
    video: { room, roomJoin: true },
  };
  const body = `${base64url(JSON.stringify(header))}.${base64url(JSON.stringify(claims))}`;
  return `${body}.${base64url(createHmac("sha256", secret).update(body).digest())}`;
}

// Resolves a token to { identity, name, room } or to { error } with the text the client shows for a refusal.
export function verifyToken(secret, token, nowSeconds = Math.floor(Date.now() / 1000)) {
  if (typeof token !== "string" || token.length === 0) return { error: "no access token" };
  const parts = token.split(".");
  if (parts.length !== 3) return { error: "malformed access token" };
  let header;
  let claims;
  try {
    header = JSON.parse(Buffer.from(parts[0], "base64url").toString());
    claims = JSON.parse(Buffer.from(parts[1], "base64url").toString());
  } catch {
    return { error: "malformed access token" };
  }
  if (header?.alg !== "HS256") return { error: "unsupported token algorithm" };
  const expected = createHmac("sha256", secret).update(`${parts[0]}.${parts[1]}`).digest();
  const given = Buffer.from(parts[2], "base64url");
  if (given.length !== expected.length || !timingSafeEqual(given, expected)) {
    return { error: "invalid token signature" };
  }
  if (claims === null || typeof claims !== "object") return { error: "malformed access token" };
  if (claims.iss !== TOKEN_ISSUER) return { error: "unknown token issuer" };
  if (typeof claims.exp !== "number" || claims.exp <= nowSeconds) return { error: "token expired" };
  if (typeof claims.nbf === "number" && claims.nbf > nowSeconds) return { error: "token not valid yet" };
  const grant = claims.video;
  if (!grant || grant.roomJoin !== true || typeof grant.room !== "string" || grant.room === "") {
    return { error: "token grants no room join" };
  }
  if (typeof claims.sub !== "string" || claims.sub === "") return { error: "token names no identity" };
  return {
    identity: claims.sub,
    name: typeof claims.name === "string" ? claims.name : claims.sub,
    room: grant.room,
  };
}
