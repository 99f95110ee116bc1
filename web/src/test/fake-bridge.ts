// A scripted stand-in for the native host, for vitest. It answers the page's real bridge at its transport (the
// IPC fetch and the injected host shim), so every test also runs the bridge's own encoding and error mapping.
//
//   const bridge = installFakeBridge();
//   bridge.answer("restore_session", null);          // every call resolves with this JSON value
//   bridge.answer("chat_media", bytes.buffer);       // an ArrayBuffer answers as raw bytes
//   bridge.fail("login", "invalid_credentials");     // every call rejects with this code
//   bridge.refuse("logout", "not allowed");          // a refusal text of the shell, no error code
//   const held = bridge.hold("login");               // the next call waits for held.resolve / held.reject
//   bridge.emit("session-not-saved", null);          // a host event to every listener
//   bridge.callsOf("login")                          // the argument objects the page sent
//   bridge.callsOf("chat_send_file")                 // a raw call: { headers, body } with the body's bytes
//
// Commands, their arguments and their answers are typed by the page's command list, as the real bridge's are.
// A command with nothing scripted fails with a shell text, which the page shows as its "internal" text.
import { vi } from "vitest";

import type {
  ArgsOf,
  CommandName,
  HostEventName,
  HostEvents,
  RawCommandName,
  RawHeadersOf,
  RawResultOf,
  ResultOf,
} from "../core/commands";
import type { KorvelHost } from "../core/host-bridge";

const IPC_PREFIX = "http://ipc.localhost/";
const LISTEN = "plugin:event|listen";
const UNLISTEN = "plugin:event|unlisten";

export const UNSCRIPTED = "fake bridge: nothing scripted for this command";

// What a raw command was sent: its own request headers (names in lower case, no content type) and the bytes.
export interface RawCall<C extends RawCommandName = RawCommandName> {
  headers: RawHeadersOf<C>;
  body: Uint8Array;
}

type FakeCommand = CommandName | RawCommandName;
type FakeArgs<C extends FakeCommand> = C extends CommandName
  ? ArgsOf<C>
  : C extends RawCommandName
    ? RawCall<C>
    : never;
type FakeResult<C extends FakeCommand> = C extends CommandName
  ? ResultOf<C>
  : C extends RawCommandName
    ? RawResultOf<C>
    : never;

export interface Call {
  command: string;
  args: Record<string, unknown>;
}

type Handler = (args: Record<string, unknown>) => unknown;

type Outcome = { ok: true; value: unknown } | { ok: false; text: string };

export interface Held<C extends FakeCommand = CommandName> {
  // Resolves once the page has made the held call.
  readonly called: Promise<FakeArgs<C>>;
  resolve(value: FakeResult<C>): void;
  reject(code: string): void;
}

export interface FakeBridgeOptions {
  frameless?: boolean;
  // Subscriptions to host events fail with this text instead of being granted.
  refuseListen?: string;
}

export interface FakeBridge {
  readonly calls: readonly Call[];
  answer<C extends FakeCommand>(command: C, value: FakeResult<C>): void;
  fail(command: FakeCommand, code: string): void;
  refuse(command: FakeCommand, text: string): void;
  // Computes each answer from the arguments; throw a string to fail with it.
  handle<C extends FakeCommand>(command: C, handler: (args: FakeArgs<C>) => FakeResult<C>): void;
  hold<C extends FakeCommand>(command: C): Held<C>;
  emit<E extends HostEventName>(event: E, payload: HostEvents[E]): void;
  // The argument objects the page sent, as it sent them (a call without arguments sends the empty object).
  callsOf<C extends FakeCommand>(command: C): FakeArgs<C>[];
  listenerCount(event: HostEventName): number;
}

function response(outcome: Outcome): Response {
  // Raw bytes travel as the host sends them, so the bridge's own decoding of them is exercised too.
  if (outcome.ok && outcome.value instanceof ArrayBuffer) {
    return new Response(outcome.value, {
      status: 200,
      headers: { "Content-Type": "application/octet-stream" },
    });
  }
  if (outcome.ok) {
    return new Response(JSON.stringify(outcome.value ?? null), {
      status: 200,
      headers: { "Content-Type": "application/json" },
    });
  }
  return new Response(outcome.text, { status: 400, headers: { "Content-Type": "text/plain" } });
}

function settle(run: () => unknown): Promise<Outcome> {
  return Promise.resolve()
    .then(run)
    .then(
      (value): Outcome => ({ ok: true, value }),
      (failure: unknown): Outcome => ({ ok: false, text: String(failure) }),
    );
}

function headersOf(init: RequestInit | undefined): Record<string, string> {
  return Object.fromEntries(
    Object.entries((init?.headers ?? {}) as Record<string, string>).map(([k, v]) => [k.toLowerCase(), v]),
  );
}

// A raw call is told from a JSON call by its content type alone, as the host tells them.
const isRaw = (init: RequestInit | undefined) =>
  headersOf(init)["content-type"] === "application/octet-stream";

async function rawArguments(init: RequestInit | undefined): Promise<Record<string, unknown>> {
  const headers = headersOf(init);
  delete headers["content-type"];
  const body = new Uint8Array(await new Response(init?.body ?? null).arrayBuffer());
  return { headers, body };
}

export function installFakeBridge(options: FakeBridgeOptions = {}): FakeBridge {
  const calls: Call[] = [];
  const handlers = new Map<string, Handler>();
  const holds = new Map<string, Array<(args: Record<string, unknown>) => Promise<Outcome>>>();
  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  let nextEventId = 1;

  const shim: KorvelHost = {
    frameless: options.frameless ?? false,
    deliver(event, payload) {
      for (const handler of [...(listeners.get(event) ?? [])]) handler(payload);
    },
    on(event, handler) {
      if (!listeners.has(event)) listeners.set(event, new Set());
      listeners.get(event)!.add(handler);
    },
    off(event, handler) {
      listeners.get(event)?.delete(handler);
    },
  };

  function builtIn(command: string): Handler | undefined {
    if (command === LISTEN) {
      return () => {
        if (options.refuseListen !== undefined) throw options.refuseListen;
        return nextEventId++;
      };
    }
    if (command === UNLISTEN) return () => null;
    return undefined;
  }

  async function dispatch(command: string, args: Record<string, unknown>): Promise<Outcome> {
    calls.push({ command, args });
    const held = holds.get(command)?.shift();
    if (held) return held(args);
    const handler = handlers.get(command) ?? builtIn(command);
    if (!handler) return { ok: false, text: UNSCRIPTED };
    return settle(() => handler(args));
  }

  const fetch = vi.fn(async (input: RequestInfo | URL, init?: RequestInit) => {
    const url = String(input instanceof Request ? input.url : input);
    if (!url.startsWith(IPC_PREFIX)) throw new TypeError(`fake bridge: no network for ${url}`);
    const command = decodeURIComponent(url.slice(IPC_PREFIX.length));
    // A JSON call is recorded at once, as the page made it; only a raw body needs reading first.
    if (isRaw(init)) return response(await dispatch(command, await rawArguments(init)));
    const body = typeof init?.body === "string" ? init.body : "{}";
    return response(await dispatch(command, JSON.parse(body) as Record<string, unknown>));
  });

  vi.stubGlobal("fetch", fetch);
  vi.stubGlobal("__korvelHost", shim);

  return {
    calls,
    answer: (command, value) => void handlers.set(command, () => value),
    fail: (command, code) =>
      void handlers.set(command, () => {
        throw code;
      }),
    refuse: (command, text) =>
      void handlers.set(command, () => {
        throw text;
      }),
    // The page's own arguments are what the handler is given, so they are of the command's kind.
    handle: (command, handler) => void handlers.set(command, handler as Handler),
    hold<C extends FakeCommand>(command: C): Held<C> {
      let markCalled!: (args: FakeArgs<C>) => void;
      let finish!: (outcome: Outcome) => void;
      const called = new Promise<FakeArgs<C>>((resolve) => (markCalled = resolve));
      const outcome = new Promise<Outcome>((resolve) => (finish = resolve));
      if (!holds.has(command)) holds.set(command, []);
      holds.get(command)!.push((args) => {
        markCalled(args as FakeArgs<C>);
        return outcome;
      });
      return {
        called,
        resolve: (value) => finish({ ok: true, value }),
        reject: (code) => finish({ ok: false, text: code }),
      };
    },
    emit: (event, payload) => shim.deliver(event, payload),
    callsOf: <C extends FakeCommand>(command: C) =>
      calls.filter((call) => call.command === command).map((call) => call.args as FakeArgs<C>),
    listenerCount: (event) => listeners.get(event)?.size ?? 0,
  };
}
