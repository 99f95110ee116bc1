// Every host command the page may call and every host event it may hear, with their types. `invoke`, `listen`,
// the unit tests' fake bridge and the development stand-in are all typed against these lists, so a misspelt
// name or a wrong argument does not compile; commands.test.ts holds the names against the host's grants.
//
// A command's arguments are the one JSON object the host reads, its result the JSON value it answers with.
// The record types belong to the features that read them; this file only names them.
import type {
  ChatDownloadArgs,
  ChatEditArgs,
  ChatHistoryArgs,
  ChatMediaArgs,
  ChatSendArgs,
} from "../chat/chat-api";
import type { CallRequest } from "../calls/call-records";
import type { ChatMessage } from "../chat/chat-records";
import type { RoomsRequest, RoomVoiceRequest } from "../rooms/rooms-records";
import type { LoginInput, RegistrationInput } from "../shell/auth-panel-rules";
import type { FriendAction, Friends, ProfileUpdate, SearchResult } from "../social/social-records";
import type { User } from "../widgets/user";

// The page's one window; every window operation names it.
export const MAIN_WINDOW = "main";

// A command that takes no arguments is sent the empty object.
export type NoArgs = Record<string, never>;

interface Command<A, R> {
  args: A;
  result: R;
}

// The window operations of the window bar and their results.
interface WindowOperations {
  is_maximized: boolean;
  minimize: null;
  toggle_maximize: null;
  close: null;
  start_dragging: null;
  internal_toggle_maximize: null;
}

export type WindowOperation = keyof WindowOperations;

type WindowCommands = {
  [Op in WindowOperation as `plugin:window|${Op}`]: Command<
    { label: typeof MAIN_WINDOW },
    WindowOperations[Op]
  >;
};

export type HostCommands = WindowCommands & {
  restore_session: Command<NoArgs, User | null>;
  login: Command<{ input: LoginInput; remember: boolean }, User>;
  register: Command<{ input: RegistrationInput; remember: boolean }, User>;
  logout: Command<NoArgs, null>;

  get_profile: Command<NoArgs, User>;
  get_friends: Command<NoArgs, Friends>;
  update_profile: Command<{ input: ProfileUpdate }, User>;
  search_friend: Command<{ nickname: string }, SearchResult>;
  friend_action: Command<{ action: FriendAction; userId: string }, null>;
  // The code comes as a bare JSON string; the page checks that it is one.
  issue_registration_invite: Command<NoArgs, unknown>;

  // The server's chat records pass through the host unread; the chat feature reads them.
  chat_recent: Command<NoArgs, unknown>;
  // `since`: the previous page's cursor (null for the newest page); `before`: the oldest message id held.
  chat_history: Command<ChatHistoryArgs, unknown>;
  chat_send: Command<ChatSendArgs, ChatMessage>;
  chat_edit: Command<ChatEditArgs, ChatMessage>;
  // The attachment's bytes, raw.
  chat_media: Command<ChatMediaArgs, ArrayBuffer>;
  // The name the file was saved under in the download folder.
  chat_download_file: Command<ChatDownloadArgs, string>;

  // The server's call answers pass through the host unread; the call store reads them.
  personal_call: Command<{ input: CallRequest }, unknown>;
  // The server's room records pass through the host unread; the rooms feature reads them.
  rooms: Command<{ input: RoomsRequest }, unknown>;
  room_voice: Command<{ input: RoomVoiceRequest }, unknown>;

  "plugin:event|listen": Command<{ event: HostEventName }, number>;
  "plugin:event|unlisten": Command<{ event: HostEventName; eventId: number }, null>;
};

export type CommandName = keyof HostCommands;

// Commands whose argument is a raw byte body with request headers of their own (`invokeRaw`).
interface RawCommand<H, R> {
  headers: H;
  result: R;
}

export interface RawHostCommands {
  // The framed body of one file with its caption; "x-chat-peer" names the chat. The answer is the new message.
  chat_send_file: RawCommand<{ "x-chat-peer": string }, ChatMessage>;
}

export type RawCommandName = keyof RawHostCommands;
export type RawHeadersOf<C extends RawCommandName> = RawHostCommands[C]["headers"];
export type RawResultOf<C extends RawCommandName> = RawHostCommands[C]["result"];
export type ArgsOf<C extends CommandName> = HostCommands[C]["args"];
export type ResultOf<C extends CommandName> = HostCommands[C]["result"];

// The argument list of a call: a command without arguments may be called without any.
export type CallArgs<C extends CommandName> =
  NoArgs extends ArgsOf<C> ? [args?: ArgsOf<C>] : [args: ArgsOf<C>];

export interface HostEvents {
  // The sign-in worked but the system keyring kept no copy: the session ends with the app.
  "session-not-saved": null;
}

export type HostEventName = keyof HostEvents;

// The names at run time, for the check against the host's grants.
const commandNameSet: Record<CommandName, true> = {
  "plugin:window|is_maximized": true,
  "plugin:window|minimize": true,
  "plugin:window|toggle_maximize": true,
  "plugin:window|close": true,
  "plugin:window|start_dragging": true,
  "plugin:window|internal_toggle_maximize": true,
  "plugin:event|listen": true,
  "plugin:event|unlisten": true,
  restore_session: true,
  login: true,
  register: true,
  logout: true,
  get_profile: true,
  get_friends: true,
  update_profile: true,
  search_friend: true,
  friend_action: true,
  issue_registration_invite: true,
  chat_recent: true,
  chat_history: true,
  chat_send: true,
  chat_edit: true,
  chat_media: true,
  chat_download_file: true,
  personal_call: true,
  rooms: true,
  room_voice: true,
};

export const commandNames = Object.keys(commandNameSet) as CommandName[];

const rawCommandNameSet: Record<RawCommandName, true> = {
  chat_send_file: true,
};

export const rawCommandNames = Object.keys(rawCommandNameSet) as RawCommandName[];

// Commands the host grants that the page has no types for yet. A feature that starts calling one moves it
// into HostCommands above.
export const untypedCommands = [
  "change_password",
  "check_update",
  "choose_screen",
  "close_audio_output",
  "install_update",
  "list_audio_outputs",
  "open_audio_output",
  "screen_frame",
  "set_handset_call",
  "stop_screen",
  "write_audio_output",
] as const;
