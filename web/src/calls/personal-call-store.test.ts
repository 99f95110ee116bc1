import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { SignedInSession } from "../core/signed-in-session";
import { installFakeBridge, type FakeBridge } from "../test/fake-bridge";
import { installVisibility, setVisibility } from "../test/visibility";
import { callLog, saveCallLog } from "./call-log/call-log";
import type { CallRequest, PersonalCall, PersonalCallState } from "./call-records";
import { CALL_POLL_MS, IDLE_POLL_MS, PersonalCallStore, SIGN_OUT_HANG_UP_MS } from "./personal-call-store";

const LEV = "0f6e7c1a-7b2d-4c3e-9f4a-5b6c7d8e9f0a";
const CALL_ID = "5d2c1b0a-9f8e-4d7c-8b6a-5f4e3d2c1b0a";
const OLD_CALL_ID = "11111111-2222-4333-8444-555555555555";

const call = (change: Partial<PersonalCall> = {}): PersonalCall => ({
  id: CALL_ID,
  phase: "active",
  incoming: false,
  peer: LEV,
  ...change,
});
const none: PersonalCallState = { call: null, finished: null };
const showing = (shown: PersonalCall): PersonalCallState => ({ call: shown, finished: null });
const finishedWith = (reason: string, id = CALL_ID): PersonalCallState => ({
  call: null,
  finished: { id, reason },
});

const TEXTS = {
  lost: "Соединение с сервисом звонков потеряно.",
  ended: "Звонок завершён",
  unavailable: "Сервис звонков недоступен. Проверь соединение и попробуй ещё раз.",
};

installVisibility();

// The chat server's side of "/calls" as far as a test needs it: what "state" answers, what the actions answer
// (the state, unless told otherwise), or one failure code for everything.
interface Server {
  state: PersonalCallState;
  answers: Partial<Record<CallRequest["action"], unknown>>;
  failure: string;
}

interface Rig {
  bridge: FakeBridge;
  server: Server;
  store: PersonalCallStore;
  session: SignedInSession;
  onExpired: ReturnType<typeof vi.fn>;
  // The actions sent, in order ("state", "end", ...).
  sent: () => string[];
  // When each "state" request went out, in ms since the store started.
  stateTimes: () => number[];
}

// Lets the bridge's answers travel through the store's promise chains.
async function flush(): Promise<void> {
  for (let i = 0; i < 40; i++) await Promise.resolve();
}

async function advance(ms: number): Promise<void> {
  await vi.advanceTimersByTimeAsync(ms);
  await flush();
}

async function startStore(state: PersonalCallState = none): Promise<Rig> {
  const bridge = installFakeBridge();
  const server: Server = { state, answers: {}, failure: "" };
  const started = Date.now();
  const times: number[] = [];
  bridge.handle("personal_call", ({ input }) => {
    if (input.action === "state") times.push(Date.now() - started);
    if (server.failure !== "") throw server.failure;
    return input.action in server.answers ? server.answers[input.action] : server.state;
  });
  const session = new SignedInSession();
  const onExpired = vi.fn();
  session.onExpired(onExpired);
  session.start();
  const store = new PersonalCallStore(session);
  store.start();
  await flush();
  const sent = () => bridge.callsOf("personal_call").map((args) => args.input.action);
  return { bridge, server, store, session, onExpired, sent, stateTimes: () => times };
}

const events = () => callLog.getSnapshot().map((entry) => entry.event);

beforeEach(() => {
  vi.useFakeTimers();
  saveCallLog([]);
});

afterEach(() => {
  vi.useRealTimers();
});

describe("the call state poll", () => {
  it("polls at once, then 2.2 s after an answer without a call and 1 s after one with a call", async () => {
    const rig = await startStore();
    expect(rig.stateTimes()).toEqual([0]);
    await advance(IDLE_POLL_MS - 1);
    expect(rig.stateTimes()).toEqual([0]);
    await advance(1);
    rig.server.state = showing(call({ phase: "ringing" }));
    await advance(IDLE_POLL_MS);
    expect(rig.stateTimes()).toEqual([0, 2_200, 4_400]);
    await advance(3 * CALL_POLL_MS);
    expect(rig.stateTimes()).toEqual([0, 2_200, 4_400, 5_400, 6_400, 7_400]);
    expect(rig.bridge.callsOf("personal_call")[0]).toEqual({
      input: { action: "state", device: rig.store.device },
    });
  });

  it("times the next pass from the end of the previous one, and goes on while the window is hidden", async () => {
    const rig = await startStore();
    setVisibility("hidden");
    await advance(IDLE_POLL_MS - 1);
    const slow = rig.bridge.hold("personal_call");
    await advance(1);
    await advance(700);
    slow.resolve(none);
    await flush();
    await advance(IDLE_POLL_MS - 1);
    expect(rig.stateTimes()).toEqual([0]);
    await advance(1);
    // The held pass went out at 2.2 s and ended 0.7 s later; the next one waited its full interval from then.
    expect(rig.sent()).toEqual(["state", "state", "state"]);
    expect(rig.stateTimes()).toEqual([0, 2 * IDLE_POLL_MS + 700]);
  });

  it("keeps one device id for every request of the session", async () => {
    const rig = await startStore();
    await rig.store.act("start", undefined, LEV);
    await advance(IDLE_POLL_MS);
    const devices = new Set(rig.bridge.callsOf("personal_call").map((args) => args.input.device));
    expect([...devices]).toEqual([rig.store.device]);
    expect(rig.store.device).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
  });

  it("drops a poll that was out when an action began, and sends none while one runs", async () => {
    const rig = await startStore();
    await advance(IDLE_POLL_MS - 10);
    const poll = rig.bridge.hold("personal_call");
    await advance(10);
    const dialling = rig.bridge.hold("personal_call");
    const dialled = rig.store.act("start", undefined, LEV);
    expect(rig.store.getSnapshot().busy).toBe(true);
    await advance(3 * IDLE_POLL_MS);
    expect(rig.sent()).toEqual(["state", "state", "start"]);
    dialling.resolve(showing(call({ phase: "ringing" })));
    await dialled;
    // The poll began before the call existed: its "no call" must not take the call away.
    poll.resolve(none);
    await flush();
    expect(rig.store.getSnapshot()).toEqual({ call: call({ phase: "ringing" }), message: "", busy: false });
    expect(events()).toEqual(["ring"]);
  });

  it("logs one signal error per run of failures, and expires the session on unauthorized", async () => {
    const rig = await startStore();
    rig.server.failure = "offline";
    await advance(3 * IDLE_POLL_MS);
    rig.server.failure = "";
    await advance(IDLE_POLL_MS);
    rig.server.failure = "unauthorized";
    await advance(IDLE_POLL_MS);
    expect(events()).toEqual(["signalError", "signalError"]);
    expect(rig.onExpired).toHaveBeenCalledTimes(1);
    expect(rig.store.getSnapshot().message).toBe("");
  });

  it.each([
    ["no object", 7],
    ["a call without an id", { call: { phase: "active", incoming: false, peer: LEV } }],
    ["a call whose incoming is no boolean", { call: { ...call(), incoming: "yes" } }],
  ])("counts an answer with %s as a failure, not as no call", async (_name, answer) => {
    const rig = await startStore(showing(call()));
    rig.server.answers.state = answer;
    await advance(CALL_POLL_MS);
    expect(rig.store.getSnapshot().call).toEqual(call());
    expect(events()).toEqual(["signalError"]);
  });
});

describe("losing the call service", () => {
  it("keeps the call through 59 s of failed polls and drops it at the first failure after 60 s", async () => {
    const rig = await startStore(showing(call()));
    rig.server.failure = "offline";
    await advance(59_000);
    expect(rig.store.getSnapshot().call).toEqual(call());
    expect(rig.store.getSnapshot().message).toBe("");
    await advance(1_000);
    expect(rig.store.getSnapshot().call).toEqual(call());
    await advance(1_000);
    expect(rig.store.getSnapshot()).toMatchObject({ call: null, message: TEXTS.lost });
    expect(rig.sent()).not.toContain("end");
    // Without a call the poll slows down; once the server answers again and still has the call, it is ended.
    rig.server.failure = "";
    rig.server.answers.end = finishedWith("disconnected");
    await advance(IDLE_POLL_MS);
    expect(rig.sent().slice(-2)).toEqual(["state", "end"]);
    expect(rig.store.getSnapshot()).toMatchObject({ call: null, message: TEXTS.lost });
    expect(events()).toEqual(["signalError"]);
  });

  it("never drops what it does not have", async () => {
    const rig = await startStore();
    rig.server.failure = "offline";
    await advance(70_000);
    expect(rig.store.getSnapshot()).toEqual({ call: null, message: "", busy: false });
  });
});

describe("answers that still show an ended call", () => {
  it("shows nothing of a call the user hung up, ends it again on every poll, then shows its finish", async () => {
    const rig = await startStore(showing(call()));
    rig.server.answers.end = showing(call());
    await rig.store.act("end", CALL_ID);
    expect(rig.store.getSnapshot()).toEqual({ call: null, message: "", busy: false });
    await advance(2 * CALL_POLL_MS);
    expect(rig.sent()).toEqual(["state", "end", "state", "end", "state", "end"]);
    expect(rig.store.getSnapshot().call).toBeNull();
    rig.server.state = finishedWith("ended");
    await advance(CALL_POLL_MS);
    expect(rig.sent().slice(-1)).toEqual(["state"]);
    expect(rig.store.getSnapshot()).toEqual({ call: null, message: TEXTS.ended, busy: false });
    expect(events()).toEqual(["ended"]);
    rig.store.dismiss();
    await advance(CALL_POLL_MS);
    expect(rig.store.getSnapshot().message).toBe("");
  });

  it("ends the call on the media side's word, drops the poll that was out, and says nothing of the finish", async () => {
    const rig = await startStore(showing(call()));
    const poll = rig.bridge.hold("personal_call");
    await advance(CALL_POLL_MS);
    rig.server.answers.end = finishedWith("ended");
    rig.store.mediaHandlers.end(CALL_ID);
    expect(rig.store.getSnapshot().call).toBeNull();
    await flush();
    poll.resolve(showing(call()));
    await flush();
    expect(rig.sent()).toEqual(["state", "state", "end"]);
    expect(rig.bridge.callsOf("personal_call")[2]).toEqual({
      input: { action: "end", device: rig.store.device, id: CALL_ID },
    });
    expect(rig.store.getSnapshot()).toEqual({ call: null, message: "", busy: false });
    expect(events()).toEqual([]);
  });

  it("ignores the media side's end of a call that is not the current one", async () => {
    const rig = await startStore(showing(call()));
    rig.store.mediaHandlers.end(OLD_CALL_ID);
    await flush();
    expect(rig.sent()).toEqual(["state"]);
    expect(rig.store.getSnapshot().call).toEqual(call());
  });
});

describe("finish notices and ringing", () => {
  it.each([
    ["no_answer", "Нет ответа"],
    ["declined", "Вызов отклонён"],
    ["cancelled", "Вызов отменён"],
    ["disconnected", "Связь с собеседником потеряна"],
    ["ended", "Звонок завершён"],
    ["timeout", "Звонок завершён"],
  ])("shows the text for %s once the current call finishes", async (reason, text) => {
    const rig = await startStore(showing(call({ phase: "ringing" })));
    rig.server.state = finishedWith(reason);
    await advance(CALL_POLL_MS);
    expect(rig.store.getSnapshot().message).toBe(text);
    expect(events()).toEqual(["ring", "ended"]);
  });

  it("remembers a notice of an earlier call without a word, and hears the same notice only once", async () => {
    const rig = await startStore(finishedWith("declined", OLD_CALL_ID));
    expect(rig.store.getSnapshot().message).toBe("");
    rig.server.state = {
      call: call({ phase: "ringing", incoming: true }),
      finished: { id: OLD_CALL_ID, reason: "x" },
    };
    await advance(IDLE_POLL_MS);
    expect(events()).toEqual(["incoming"]);
    rig.server.state = finishedWith("declined");
    await advance(CALL_POLL_MS);
    rig.store.dismiss();
    await advance(IDLE_POLL_MS);
    expect(rig.store.getSnapshot().message).toBe("");
    expect(events()).toEqual(["incoming", "ended"]);
  });

  it("keeps a message already shown when the call finishes, and clears it when a new call rings", async () => {
    const rig = await startStore(showing(call()));
    rig.store.mediaHandlers.error("Не удалось подключиться к медиасерверу.");
    rig.server.state = finishedWith("disconnected");
    await advance(CALL_POLL_MS);
    expect(rig.store.getSnapshot().message).toBe("Не удалось подключиться к медиасерверу.");
    rig.server.state = showing(call({ id: OLD_CALL_ID, phase: "ringing", incoming: true }));
    await advance(IDLE_POLL_MS);
    expect(rig.store.getSnapshot().message).toBe("");
  });
});

describe("actions", () => {
  it.each([
    ["call_busy", "Участник уже разговаривает."],
    ["call_finished", "Вызов уже завершён."],
    ["chat_unavailable", "Звонок доступен только друзьям."],
    ["rate_limited", "Попробуй ещё раз через несколько секунд."],
    ["offline", TEXTS.unavailable],
    ["internal", TEXTS.unavailable],
  ])("shows the text for a failed start with %s", async (code, text) => {
    const rig = await startStore();
    rig.server.failure = code;
    await rig.store.act("start", undefined, LEV);
    expect(rig.store.getSnapshot()).toEqual({ call: null, message: text, busy: false });
    expect(rig.bridge.callsOf("personal_call")[1]).toEqual({
      input: { action: "start", device: rig.store.device, peer: LEV },
    });
  });

  it("expires the session on unauthorized and shows no text", async () => {
    const rig = await startStore();
    rig.server.failure = "unauthorized";
    await rig.store.act("start", undefined, LEV);
    expect(rig.onExpired).toHaveBeenCalledTimes(1);
    expect(rig.store.getSnapshot().message).toBe("");
  });

  it("ignores a second action while one runs", async () => {
    const rig = await startStore(showing(call({ phase: "ringing", incoming: true })));
    const accepting = rig.bridge.hold("personal_call");
    const accepted = rig.store.act("accept", CALL_ID);
    await rig.store.act("end", CALL_ID);
    accepting.resolve(showing(call()));
    await accepted;
    expect(rig.sent()).toEqual(["state", "accept"]);
    expect(rig.store.getSnapshot()).toEqual({ call: call(), message: "", busy: false });
  });

  it("clears the call when its end fails, and ends it at the next poll that still finds it", async () => {
    const rig = await startStore(showing(call()));
    rig.server.failure = "offline";
    await rig.store.act("end", CALL_ID);
    expect(rig.store.getSnapshot()).toEqual({ call: null, message: TEXTS.unavailable, busy: false });
    rig.server.failure = "";
    rig.server.answers.end = none;
    await advance(IDLE_POLL_MS);
    expect(rig.sent()).toEqual(["state", "end", "state", "end"]);
  });
});

describe("leaving", () => {
  it.each([
    ["an outgoing ringing call", call({ phase: "ringing" }), ["state", "end"]],
    ["an active call", call(), ["state", "end"]],
    ["an incoming ringing call", call({ phase: "ringing", incoming: true }), ["state"]],
  ])("hangs up %s as the store goes, or leaves it ringing", async (_name, shown, sent) => {
    const rig = await startStore(showing(shown));
    rig.store.dispose();
    await advance(10 * CALL_POLL_MS);
    expect(rig.sent()).toEqual(sent);
  });

  it.each([
    ["an outgoing ringing call", call({ phase: "ringing" }), ["state", "end"]],
    ["an active call", call(), ["state", "end"]],
    ["an incoming ringing call", call({ phase: "ringing", incoming: true }), ["state"]],
  ])(
    "hangs up %s before a sign-out, once, and leaves an incoming ringing call alone",
    async (_name, shown, sent) => {
      const rig = await startStore(showing(shown));
      await rig.store.hangUpBeforeSignOut();
      rig.session.end();
      rig.store.dispose();
      await flush();
      expect(rig.sent()).toEqual(sent);
    },
  );

  it("waits for the end no longer than its bound", async () => {
    const rig = await startStore(showing(call()));
    rig.bridge.hold("personal_call");
    let done = false;
    void rig.store.hangUpBeforeSignOut().then(() => (done = true));
    expect(rig.store.getSnapshot().call).toBeNull();
    await flush();
    expect(rig.sent()).toEqual(["state", "end"]);
    await advance(SIGN_OUT_HANG_UP_MS - 1);
    expect(done).toBe(false);
    await advance(1);
    expect(done).toBe(true);
  });

  it("ends a call dropped by the loss rule before a sign-out, which the server may still hold", async () => {
    const rig = await startStore(showing(call()));
    rig.server.failure = "offline";
    await advance(61_000);
    expect(rig.store.getSnapshot().call).toBeNull();
    await rig.store.hangUpBeforeSignOut();
    expect(rig.sent().slice(-1)).toEqual(["end"]);
  });
});
