import { useCallback, useEffect, useMemo, useRef, useState } from "react";

import { invoke } from "../core/host-bridge";
import { errorMessage, errorMessages } from "../widgets/error-messages";
import type { PresenceMap } from "../widgets/presence";
import type { User } from "../widgets/user";
import { useToast } from "../widgets/useToast";
import { isValidNickname, normalizeNickname } from "./nickname";
import { matchAfterAction, matchAfterPoll, peopleAfterAction, presenceOf } from "./roster-updates";
import {
  NO_FRIENDS,
  type FriendAction,
  type Friends,
  type ProfileUpdate,
  type SearchResult,
} from "./social-records";
import { friendActionToasts, socialTexts } from "./social-texts";

export const POLL_MS = 15_000;
// How long one successful poll vouches for who is present.
export const PRESENCE_MS = 45_000;

const UNAUTHORIZED = "unauthorized";

export interface Social {
  me: User;
  people: Friends;
  presence: PresenceMap;
  errorText: (code: unknown) => string;
  ready: boolean;
  refresh: () => void;
  syncError: string;
  toast: string;
  setToast: (text: string) => void;
  save: (update: ProfileUpdate) => Promise<string>;
  saving: boolean;
  act: (action: FriendAction, user: User) => Promise<boolean>;
  working: string;
  actionError: string;
  setActionError: (text: string) => void;
  searchText: string;
  changeQuery: (text: string) => void;
  search: (text: string) => Promise<void>;
  searchError: string;
  searching: boolean;
  match: SearchResult | undefined;
}

const hidden = () => document.visibilityState === "hidden";

// Everything the signed-in user knows about themselves and their friends. It polls profile and roster, runs
// searches, saves and friend actions, and hands the first "unauthorized" to the session flow.
export function useSocial(initial: User, onExpired: () => void): Social {
  const [me, setMe] = useState<User>(() => ({ ...initial, status: "online" }));
  const [people, setPeople] = useState<Friends>(NO_FRIENDS);
  const [lastSync, setLastSync] = useState(0);
  const [syncError, setSyncError] = useState("");
  const [ready, setReady] = useState(false);
  const [saving, setSaving] = useState(false);
  const [working, setWorking] = useState("");
  const [actionError, setActionError] = useState("");
  const [searchText, setSearchText] = useState("");
  const [searchError, setSearchError] = useState("");
  const [searching, setSearching] = useState(false);
  const [match, setMatch] = useState<SearchResult | undefined>(undefined);
  const toast = useToast();
  const showToast = toast.show;

  // Guards of overlapping calls: read and written between renders, so they live outside the rendered state.
  // `alive` is false before the store starts, once it has ended and once the session expired; `ended` only
  // once it has ended, when nothing a call of it started may touch anything any more.
  const alive = useRef(false);
  const ended = useRef(false);
  const expired = useRef(false);
  const pollSeq = useRef(0);
  const searchSeq = useRef(0);
  const mutating = useRef(false);
  // The sequence number of the poll whose calls are out (0: none), whether its answers still count or not;
  // a poll asked for while they are out of date runs once they have settled.
  const polling = useRef(0);
  const pollOwed = useRef(false);
  const readyNow = useRef(false);
  const expire = useRef(onExpired);
  useEffect(() => {
    expire.current = onExpired;
  }, [onExpired]);

  const errorText = useCallback((code: unknown): string => {
    if (code === UNAUTHORIZED && alive.current) {
      expired.current = true;
      alive.current = false;
      expire.current();
      return "";
    }
    return errorMessage(code);
  }, []);

  const refresh = useCallback(
    function poll() {
      if (!alive.current || mutating.current) return;
      if (polling.current !== 0) {
        // The poll that is out brings a fresh answer unless a mutation or the offline event dropped it.
        if (polling.current !== pollSeq.current) pollOwed.current = true;
        return;
      }
      const seq = ++pollSeq.current;
      const dropped = () => seq !== pollSeq.current;
      polling.current = seq;
      pollOwed.current = false;
      // Both answers are awaited, a failure included, so that no call of this poll is still out when the next
      // one starts.
      void Promise.allSettled([invoke("get_profile"), invoke("get_friends")]).then(([profile, roster]) => {
        polling.current = 0;
        if (!alive.current) return;
        if (dropped()) {
          if (pollOwed.current) poll();
          return;
        }
        // Either failure fails the poll, the profile's first.
        if (profile.status === "rejected") return setSyncError(errorText(profile.reason));
        if (roster.status === "rejected") return setSyncError(errorText(roster.reason));
        readyNow.current = true;
        setMe(profile.value);
        setPeople(roster.value);
        setLastSync(Date.now());
        setSyncError("");
        setReady(true);
        setMatch((current) => matchAfterPoll(current, profile.value, roster.value));
      });
    },
    [errorText],
  );

  // A poll vouches for presence only so long; the check runs when that time is up and whenever the window
  // is shown or hidden, since a hidden window's timers may run late.
  const expirePresence = useCallback(() => {
    setLastSync((at) => (at !== 0 && Date.now() - at >= PRESENCE_MS ? 0 : at));
  }, []);

  useEffect(() => {
    if (lastSync === 0) return;
    const timer = setTimeout(expirePresence, PRESENCE_MS);
    return () => clearTimeout(timer);
  }, [lastSync, expirePresence]);

  useEffect(() => {
    alive.current = !expired.current;
    ended.current = false;
    const poll = () => {
      if (!hidden()) refresh();
    };
    const onVisibility = () => {
      expirePresence();
      poll();
    };
    const onOffline = () => {
      pollSeq.current += 1;
      setLastSync(0);
      setSyncError(errorMessages.offline);
    };
    poll();
    const timer = setInterval(poll, POLL_MS);
    window.addEventListener("focus", poll);
    window.addEventListener("online", poll);
    window.addEventListener("offline", onOffline);
    document.addEventListener("visibilitychange", onVisibility);
    return () => {
      alive.current = false;
      ended.current = true;
      pollSeq.current += 1;
      searchSeq.current += 1;
      clearInterval(timer);
      window.removeEventListener("focus", poll);
      window.removeEventListener("online", poll);
      window.removeEventListener("offline", onOffline);
      document.removeEventListener("visibilitychange", onVisibility);
    };
  }, [refresh, expirePresence]);

  // A save or an action makes whatever a poll in flight brings out of date, so that answer is dropped.
  const startMutation = useCallback(() => {
    mutating.current = true;
    pollSeq.current += 1;
    showToast("");
    setActionError("");
  }, [showToast]);

  const save = useCallback(
    async (update: ProfileUpdate): Promise<string> => {
      if (mutating.current || !readyNow.current) return socialTexts.wait;
      startMutation();
      setSaving(true);
      // An answer after the store ended belongs to a session that is over (the next user's may have begun).
      try {
        const saved = await invoke("update_profile", { input: update });
        if (ended.current) return "";
        setMe(saved);
        showToast(socialTexts.profileSaved);
        return "";
      } catch (code) {
        return errorText(code);
      } finally {
        mutating.current = false;
        if (!ended.current) setSaving(false);
      }
    },
    [startMutation, showToast, errorText],
  );

  const act = useCallback(
    async (action: FriendAction, user: User): Promise<boolean> => {
      if (mutating.current) return false;
      startMutation();
      setWorking(user.id);
      searchSeq.current += 1;
      setSearching(false);
      try {
        await invoke("friend_action", { action, userId: user.id });
        if (ended.current) return true;
        showToast(friendActionToasts[action]);
        setPeople((current) => peopleAfterAction(current, action, user));
        setMatch((current) => matchAfterAction(current, action, user));
        return true;
      } catch (code) {
        if (ended.current) return false;
        if (code === "conflict" || code === "not_found") setMatch(undefined);
        setActionError(errorText(code));
        return false;
      } finally {
        mutating.current = false;
        if (!ended.current) {
          setWorking("");
          // The local change stands only until the server's roster replaces it.
          refresh();
        }
      }
    },
    [startMutation, showToast, errorText, refresh],
  );

  const changeQuery = useCallback((text: string) => {
    searchSeq.current += 1;
    setSearchText(text);
    setMatch(undefined);
    setSearchError("");
    setActionError("");
    setSearching(false);
  }, []);

  const search = useCallback(
    async (text: string) => {
      changeQuery(text);
      if (!isValidNickname(text)) {
        setSearchError(errorMessages.invalid_nickname);
        return;
      }
      const seq = searchSeq.current;
      const latest = () => alive.current && seq === searchSeq.current;
      setSearching(true);
      try {
        const found = await invoke("search_friend", { nickname: normalizeNickname(text) });
        if (latest()) setMatch(found);
      } catch (code) {
        if (latest()) setSearchError(errorText(code));
      } finally {
        if (seq === searchSeq.current) setSearching(false);
      }
    },
    [changeQuery, errorText],
  );

  const presence = useMemo(
    () => presenceOf(lastSync, syncError, me, people),
    [lastSync, syncError, me, people],
  );

  return {
    me,
    people,
    presence,
    errorText,
    ready,
    refresh,
    syncError,
    toast: toast.text,
    setToast: showToast,
    save,
    saving,
    act,
    working,
    actionError,
    setActionError,
    searchText,
    changeQuery,
    search,
    searchError,
    searching,
    match,
  };
}
