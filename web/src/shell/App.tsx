import { useCallback, useEffect, useRef, useState } from "react";

import { invoke, listen } from "../core/host-bridge";
import { FIRST_AVATAR } from "../widgets/avatars";
import type { User } from "../widgets/user";
import { AuthPanel } from "./AuthPanel";
import { LoginScene } from "./LoginScene";
import { sessionTexts } from "./session-texts";
import { SignedInRoot } from "./SignedInRoot";
import { WindowBar } from "./WindowBar";

import "./App.css";

// The page root: it settles the remembered session once, then shows the sign-in screen or the signed-in home,
// and carries one notice line between them.
export function App() {
  const [user, setUser] = useState<User | null>(null);
  const [restoring, setRestoring] = useState(true);
  const [notice, setNotice] = useState("");
  const [player, setPlayer] = useState(FIRST_AVATAR);
  const [preview, setPreview] = useState("");
  const [signingOut, setSigningOut] = useState(false);
  // Kept across the development double mount, so the host is asked to restore exactly once per page.
  const restore = useRef<Promise<User | null> | null>(null);
  const loggingOut = useRef(false);
  const signedInRef = useRef(false);

  useEffect(() => {
    let mounted = true;
    let unlisten: (() => void) | undefined;
    listen("session-not-saved", () => {
      if (mounted) setNotice(sessionTexts.notSaved);
    }).then(
      (stop) => {
        if (mounted) unlisten = stop;
        else stop();
      },
      // Without the listener the sign-in still works; only this one warning can no longer show.
      () => {},
    );

    restore.current ??= invoke("restore_session");
    restore.current
      .then(
        (restored) => {
          if (mounted) setUser(restored ?? null);
        },
        (failure: unknown) => {
          if (!mounted) return;
          setNotice(failure === "offline" ? sessionTexts.restoreOffline : sessionTexts.restoreFailed);
        },
      )
      .finally(() => {
        if (mounted) setRestoring(false);
      });
    return () => {
      mounted = false;
      unlisten?.();
    };
  }, []);

  const signOutLocally = useCallback(() => {
    setPlayer(FIRST_AVATAR);
    setPreview("");
    setUser(null);
    signedInRef.current = false;
  }, []);

  useEffect(() => {
    signedInRef.current = user !== null;
  }, [user]);

  // The page signs out even when the server did not confirm it: the host has dropped the session either way.
  // `beforeLogout` is the signed-in tree's last word while the token is still there (a call to hang up); it
  // bounds its own wait, and its failure does not keep the user signed in.
  const onLogout = useCallback(
    async (beforeLogout?: () => Promise<void>) => {
      loggingOut.current = true;
      setSigningOut(true);
      setNotice("");
      try {
        await beforeLogout?.();
      } catch {
        // Nothing of it can stop the sign-out.
      }
      try {
        await invoke("logout");
      } catch {
        setNotice(sessionTexts.logoutUnconfirmed);
      }
      signOutLocally();
      setSigningOut(false);
      loggingOut.current = false;
    },
    [signOutLocally],
  );

  // A call of the home that the host answers "unauthorized" because the sign-out has dropped the session (while
  // it runs, or late, once the page is signed out) is no expiry: the user asked to leave.
  const onExpired = useCallback(() => {
    if (loggingOut.current || !signedInRef.current) return;
    signOutLocally();
    setNotice(sessionTexts.expired);
  }, [signOutLocally]);

  const resetNotice = useCallback(() => setNotice(""), []);

  return (
    <main className="shell">
      <WindowBar />
      {user ? (
        <SignedInRoot
          key={user.id}
          initial={user}
          notice={notice}
          dismiss={resetNotice}
          signingOut={signingOut}
          onLogout={onLogout}
          onExpired={onExpired}
        />
      ) : (
        <div className="screen">
          <LoginScene player={player} name={preview} />
          <section className="panel" aria-label="Аккаунт">
            {restoring ? (
              <p role="status">{sessionTexts.connecting}</p>
            ) : (
              <AuthPanel
                onUser={setUser}
                player={player}
                choose={setPlayer}
                notice={notice}
                resetNotice={resetNotice}
                setPreview={setPreview}
              />
            )}
          </section>
        </div>
      )}
    </main>
  );
}
