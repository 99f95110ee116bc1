// The page's only way into the native host: every call is a POST to the IPC origin, which the host intercepts
// before anything reaches the network. A call resolves with the command's result and rejects with a string: the
// command's error code, one of the shell's refusal texts, or "internal" when no answer could be had at all.
import {
  MAIN_WINDOW,
  type CallArgs,
  type CommandName,
  type HostEventName,
  type HostEvents,
  type RawCommandName,
  type RawResultOf,
  type ResultOf,
  type WindowOperation,
} from "./commands";

const IPC_ORIGIN = "http://ipc.localhost";

export const TRANSPORT_FAILURE = "internal";

// What the host injects into every document before the page's own scripts run.
export interface KorvelHost {
  readonly frameless: boolean;
  deliver(event: string, payload: unknown): void;
  on(event: string, handler: (payload: unknown) => void): void;
  off(event: string, handler: (payload: unknown) => void): void;
  // A small JSON call without a request, answered as fetch would answer it; absent where the host has no
  // such path.
  call?(command: string, body: string): Promise<Response>;
}

declare global {
  interface Window {
    __korvelHost?: KorvelHost;
  }
}

export type EventHandler<T> = (payload: T) => void;
export type Unlisten = () => void;

function host(): KorvelHost | undefined {
  return typeof window === "undefined" ? undefined : window.__korvelHost;
}

// True when the page runs inside the host rather than in a plain browser.
export function hasHost(): boolean {
  return host() !== undefined;
}

export function isFrameless(): boolean {
  return host()?.frameless === true;
}

function mediaType(response: Response): string {
  return (response.headers.get("content-type") ?? "").split(";")[0]!.trim().toLowerCase();
}

async function readAnswer<T>(response: Response): Promise<T> {
  if (response.status === 400) throw (await response.text()) || TRANSPORT_FAILURE;
  if (response.status !== 200) throw TRANSPORT_FAILURE;
  switch (mediaType(response)) {
    case "application/json":
      return JSON.parse(await response.text()) as T;
    case "application/octet-stream":
      return (await response.arrayBuffer()) as T;
    default:
      throw TRANSPORT_FAILURE;
  }
}

// Commands that answer raw bytes: those stay requests, which carry bytes as they are.
const BYTE_ANSWERS: ReadonlySet<string> = new Set(["chat_media"]);

function send(command: string, body: BodyInit, headers: Record<string, string>): Promise<Response> {
  const call = host()?.call;
  if (call && typeof body === "string" && !BYTE_ANSWERS.has(command)) return call(command, body);
  return fetch(`${IPC_ORIGIN}/${encodeURIComponent(command)}`, { method: "POST", headers, body });
}

async function post<T>(command: string, body: BodyInit, headers: Record<string, string>): Promise<T> {
  let response: Response;
  try {
    response = await send(command, body, headers);
  } catch {
    throw TRANSPORT_FAILURE;
  }
  try {
    return await readAnswer<T>(response);
  } catch (failure) {
    // A refusal is already a string; a body that cannot be read or parsed is no answer at all.
    throw typeof failure === "string" ? failure : TRANSPORT_FAILURE;
  }
}

// Calls a host command with its argument object (none: the empty object), as the command list types them.
// Raw-byte answers (only `chat_media`) resolve as an ArrayBuffer.
export function invoke<C extends CommandName>(command: C, ...[args]: CallArgs<C>): Promise<ResultOf<C>> {
  let body: string;
  try {
    body = JSON.stringify(args ?? {});
  } catch {
    return Promise.reject(TRANSPORT_FAILURE);
  }
  return post<ResultOf<C>>(command, body, { "Content-Type": "application/json" });
}

// Calls a host command whose argument is a raw byte body plus the command's own request headers.
export function invokeRaw<C extends RawCommandName>(
  command: C,
  bytes: Uint8Array<ArrayBuffer> | ArrayBuffer | Blob,
  headers: Record<string, string> = {},
): Promise<RawResultOf<C>> {
  // The host tells raw calls from JSON calls by the content type alone, so the caller cannot choose it.
  const own = Object.entries(headers).filter(([name]) => name.toLowerCase() !== "content-type");
  return post<RawResultOf<C>>(command, bytes, {
    ...Object.fromEntries(own),
    "Content-Type": "application/octet-stream",
  });
}

// Subscribes to a host event. The handler is registered with the shim before the host is asked to deliver,
// so an event sent right after the subscription is granted is not lost. Outside the host this rejects.
export async function listen<E extends HostEventName>(
  event: E,
  handler: EventHandler<HostEvents[E]>,
): Promise<Unlisten> {
  const shim = host();
  if (!shim) throw TRANSPORT_FAILURE;
  const deliver = (payload: unknown) => handler(payload as HostEvents[E]);
  shim.on(event, deliver);
  let eventId: number;
  try {
    eventId = await invoke("plugin:event|listen", { event });
  } catch (failure) {
    shim.off(event, deliver);
    throw failure;
  }
  let active = true;
  return () => {
    if (!active) return;
    active = false;
    shim.off(event, deliver);
    // The page has stopped listening either way; a host that missed the unlisten only delivers to nobody.
    invoke("plugin:event|unlisten", { event, eventId }).catch(() => {});
  };
}

function windowCall<Op extends WindowOperation>(operation: Op): Promise<ResultOf<`plugin:window|${Op}`>> {
  return invoke(`plugin:window|${operation}`, { label: MAIN_WINDOW });
}

export const isMaximized = () => windowCall("is_maximized");
export const minimize = () => windowCall("minimize");
export const toggleMaximize = () => windowCall("toggle_maximize");
export const close = () => windowCall("close");
export const startDragging = () => windowCall("start_dragging");
export const internalToggleMaximize = () => windowCall("internal_toggle_maximize");
