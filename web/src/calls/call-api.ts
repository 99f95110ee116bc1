// The personal-call command of the host, typed. Every call request of the page goes through here.
import { invoke } from "../core/host-bridge";
import {
  readCallState,
  readJoinResult,
  type CallAction,
  type CallRequest,
  type JoinResult,
  type PersonalCallState,
} from "./call-records";

export const PERSONAL_CALL = "personal_call";

export type StateAction = Exclude<CallAction, "join">;

function request(action: CallAction, device: string, id?: string, peer?: string): CallRequest {
  const input: CallRequest = { action, device };
  if (id !== undefined) input.id = id;
  if (peer !== undefined) input.peer = peer;
  return input;
}

export const sendCallAction = async (
  action: StateAction,
  device: string,
  id?: string,
  peer?: string,
): Promise<PersonalCallState> =>
  readCallState(await invoke(PERSONAL_CALL, { input: request(action, device, id, peer) }));

export const joinCall = async (device: string, id: string): Promise<JoinResult> =>
  readJoinResult(await invoke(PERSONAL_CALL, { input: request("join", device, id) }));
