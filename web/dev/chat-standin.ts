// The harness's stand-in for the chat commands: a few conversations with the stand-in friends that sends and
// edits change for as long as the page is open. Options from the query string:
//   ?chat-recent=CODE    every recent-list poll fails with CODE
//   ?chat-history=CODE   every history request fails with CODE ("chat_unavailable", say)
//   ?chat-send=CODE      every send and forward fails with CODE ("offline", say)
//   ?chat-edit=CODE      every edit fails with CODE
// The chat with "lev_2" is long enough for several older pages; "sasha" has none at all.
import type { ChatMessage } from "../src/chat/chat-records";
import type { Answers } from "./social-standin";

// A message as the server answers it, with the change that last touched it, for `since`.
type StandInMessage = ChatMessage & { changed: number };

interface Person {
  id: string;
  display_name: string;
}

const PAGE = 30;
const MINUTE = 60_000;

const wait = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

export function chatAnswers(
  query: URLSearchParams,
  me: Person,
  friends: readonly Person[],
): Required<Pick<Answers, "chat_recent" | "chat_history" | "chat_send" | "chat_edit">> {
  let change = 0;
  let nextId = 1;
  const chats = new Map<string, StandInMessage[]>();
  const sentIds = new Map<string, StandInMessage>();
  const nameOf = (id: string) =>
    (id === me.id ? me : friends.find((one) => one.id === id))?.display_name ?? "";

  const add = (
    peer: string,
    sender: string,
    body: string,
    at: number,
    extra: Partial<StandInMessage> = {},
  ) => {
    const list = chats.get(peer) ?? [];
    const replied = extra.reply_to ? list.find((one) => one.id === extra.reply_to) : undefined;
    const message: StandInMessage = {
      id: nextId++,
      revision: 1,
      sender,
      body,
      sent_at: at,
      edited: false,
      reply_to: null,
      reply_author: replied ? nameOf(replied.sender) : "",
      reply_excerpt: replied ? replied.body || (replied.media_name ?? "") : "",
      changed: ++change,
      ...extra,
    };
    list.push(message);
    chats.set(peer, list);
    return message;
  };

  const [lev, mira, dan] = friends;
  const now = Date.now();
  if (lev) {
    for (let i = 0; i < 140; i++) {
      const mine = i % 3 === 0;
      add(
        lev.id,
        mine ? me.id : lev.id,
        `Сообщение номер ${i + 1}${mine ? " от меня" : ""}`,
        now - (140 - i) * 7 * MINUTE,
      );
    }
  }
  if (mira) {
    const hello = add(mira.id, mira.id, "Привет! Ты сегодня в комнате на крыше?", now - 50 * MINUTE);
    add(mira.id, me.id, "Да, буду после восьми.", now - 48 * MINUTE, { reply_to: hello.id });
    add(mira.id, mira.id, "", now - 40 * MINUTE, {
      media_type: "image/png",
      media_name: "крыша-ночью.png",
      media_size: 184_320,
    });
    add(mira.id, me.id, "Какой вид! Возьму наушники.", now - 30 * MINUTE, { edited: true, revision: 2 });
    add(mira.id, mira.id, "Карта района, от Лёвы", now - 12 * MINUTE, { forwarded_from: lev?.display_name });
    add(
      mira.id,
      mira.id,
      "Длинное сообщение, чтобы посмотреть, как текст переносится по строкам: встречаемся у старой водонапорной башни, оттуда видно весь квартал и реку.\nВторая строка.",
      now - 5 * MINUTE,
    );
  }
  if (dan) add(dan.id, dan.id, "Завтра созвон?", now - 26 * 60 * MINUTE);

  const failWith = (key: string) => {
    const code = query.get(key);
    if (code) throw code;
  };

  // What the server sends of a message: everything but its change number.
  const visible = (message: StandInMessage): ChatMessage => {
    const sent: Partial<StandInMessage> = { ...message };
    delete sent.changed;
    return sent as ChatMessage;
  };

  const page = (list: StandInMessage[], args: Record<string, unknown>) => {
    if (typeof args.before === "number") {
      const older = list.filter((one) => one.id < (args.before as number));
      const messages = older.slice(-PAGE);
      return { messages: messages.map(visible), more: older.length > PAGE, cursor: change };
    }
    if (typeof args.since === "number") {
      const since = args.since;
      const changed = list.filter((one) => one.changed > since).sort((a, b) => a.changed - b.changed);
      const messages = changed.slice(0, PAGE);
      const more = changed.length > PAGE;
      const cursor = more ? messages[messages.length - 1]!.changed : change;
      return { messages: [...messages].sort((a, b) => a.id - b.id).map(visible), more, cursor };
    }
    return { messages: list.slice(-PAGE).map(visible), more: list.length > PAGE, cursor: change };
  };

  return {
    chat_recent: () => {
      failWith("chat-recent");
      return [...chats]
        .filter(([, list]) => list.length > 0)
        .map(([peer, list]) => {
          const last = list[list.length - 1]!;
          return { peer, preview: last.body || (last.media_name ?? ""), sent_at: last.sent_at };
        })
        .sort((a, b) => b.sent_at - a.sent_at);
    },
    chat_history: async (args) => {
      await wait(120);
      failWith("chat-history");
      return page(chats.get(String(args.peer)) ?? [], args);
    },
    chat_send: async (args) => {
      await wait(600);
      failWith("chat-send");
      const peer = String(args.peer);
      const input = args.input;
      const known = sentIds.get(input.client_id);
      if (known) return visible(known);
      let extra: Partial<StandInMessage> = { reply_to: input.reply_to ?? null };
      let body = input.body;
      if (input.forward !== undefined) {
        const original = [...chats.values()].flat().find((one) => one.id === input.forward);
        if (!original) throw "chat_unavailable";
        body = original.body;
        extra = {
          forwarded_from: original.forwarded_from ?? nameOf(original.sender),
          media_type: original.media_type,
          media_name: original.media_name,
          media_size: original.media_size,
          reply_to: null,
        };
      }
      const message = add(peer, me.id, body, Date.now(), extra);
      sentIds.set(input.client_id, message);
      return visible(message);
    },
    chat_edit: async (args) => {
      await wait(400);
      failWith("chat-edit");
      const message = chats.get(String(args.peer))?.find((one) => one.id === args.id);
      if (!message || message.sender !== me.id) throw "chat_unavailable";
      Object.assign(message, {
        body: String(args.text),
        edited: true,
        revision: message.revision + 1,
        changed: ++change,
      });
      return visible(message);
    },
  };
}
