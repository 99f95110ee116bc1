import type { ChatMessage } from "./chat-records";

const NONE_HELD = -1;

// Only a message with a numeric id and revision can be placed and compared; anything else is left out.
function mergeable(message: unknown): message is ChatMessage {
  if (typeof message !== "object" || message === null) return false;
  const { id, revision } = message as Partial<ChatMessage>;
  return Number.isFinite(id) && Number.isFinite(revision);
}

// The held messages with the incoming ones laid over them, ascending by id. A message replaces the held copy
// only with a higher revision, so an older answer that arrives late never undoes an edit. With nothing
// incoming, or nothing newer in it, the held list itself comes back, and its readers see no change.
export function mergeMessages(
  current: readonly ChatMessage[],
  incoming: readonly unknown[],
): readonly ChatMessage[] {
  if (incoming.length === 0) return current;
  const byId = new Map(current.map((message) => [message.id, message]));
  let changed = false;
  for (const message of incoming) {
    if (!mergeable(message)) continue;
    const held = byId.get(message.id)?.revision ?? NONE_HELD;
    if (message.revision <= held) continue;
    byId.set(message.id, message);
    changed = true;
  }
  if (!changed) return current;
  return [...byId.values()].sort((a, b) => a.id - b.id);
}
