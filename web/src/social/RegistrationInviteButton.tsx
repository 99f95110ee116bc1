import { useCallback, useEffect, useId, useRef, useState } from "react";

import { invoke } from "../core/host-bridge";
import { errorMessage } from "../widgets/error-messages";
import { Icon } from "../widgets/Icon";
import { copyPromisedText } from "../widgets/copy-promised-text";
import { inviteTexts } from "./social-texts";
import { useModalDialog } from "../widgets/useModalDialog";

import "./RegistrationInviteButton.css";

// Why an answer no longer counts: the dialog was closed or a newer request began.
const CANCELLED = "cancelled";
// The host hands the code over as a bare JSON string; anything else is no code.
const MALFORMED = "internal";

interface InviteState {
  open: boolean;
  issuing: boolean;
  code: string;
  copied: boolean;
  error: string;
}

const CLOSED: InviteState = { open: false, issuing: false, code: "", copied: false, error: "" };

// Issues a one-time registration code and copies it at once. The copy starts inside the click, before the code
// is known (see copyPromisedText); closing the dialog before the answer cancels both, so a code the user no
// longer waits for is neither shown nor left on the clipboard.
export function RegistrationInviteButton({ expireOn }: { expireOn: (failure: unknown) => boolean }) {
  const [state, setState] = useState<InviteState>(CLOSED);
  const request = useRef(0);
  const open = useRef(false);

  const update = (seq: number, change: Partial<InviteState>) => {
    if (seq === request.current) setState((current) => ({ ...current, ...change }));
  };

  const issue = async () => {
    if (open.current) return;
    open.current = true;
    const seq = ++request.current;
    setState({ ...CLOSED, open: true, issuing: true });
    const answer = invoke("issue_registration_invite").then((code) => {
      if (seq !== request.current || !open.current) throw CANCELLED;
      if (typeof code !== "string") throw MALFORMED;
      return code;
    });
    const copying = copyPromisedText(answer);
    try {
      const code = await answer;
      const copied = await copying;
      update(seq, { code, copied });
    } catch (failure) {
      // A failure of a request the user gave up on is neither shown nor acted on; an expired session is
      // found by the next poll all the same.
      if (failure !== CANCELLED && seq === request.current) {
        update(seq, { error: expireOn(failure) ? "" : errorMessage(failure) });
      }
    } finally {
      update(seq, { issuing: false });
    }
  };

  const close = useCallback(() => {
    request.current += 1;
    open.current = false;
    setState(CLOSED);
  }, []);

  // Taken off the page with the dialog open (the right to invite gone, the signed-in tree replaced), the
  // button cancels its request as a close would.
  useEffect(
    () => () => {
      request.current += 1;
      open.current = false;
    },
    [],
  );

  return (
    <>
      <button
        type="button"
        className="pixel-btn"
        aria-label="Скопировать код приглашения"
        title="Создать и скопировать одноразовый код для регистрации"
        disabled={state.issuing}
        onClick={() => void issue()}
      >
        <Icon name="ticket" />
        <span>Код приглашения</span>
      </button>
      {state.open && <InviteDialog state={state} request={request} setState={update} close={close} />}
    </>
  );
}

interface InviteDialogProps {
  state: InviteState;
  request: { readonly current: number };
  setState: (seq: number, change: Partial<InviteState>) => void;
  close: () => void;
}

function InviteDialog({ state, request, setState, close }: InviteDialogProps) {
  const dialog = useRef<HTMLDialogElement>(null);
  const handlers = useModalDialog(dialog, close);
  const field = useRef<HTMLInputElement>(null);
  const title = useId();

  const copyAgain = async () => {
    const seq = request.current;
    try {
      await navigator.clipboard.writeText(state.code);
      setState(seq, { copied: true });
    } catch {
      setState(seq, { copied: false });
      field.current?.focus();
      field.current?.select();
    }
  };

  return (
    <dialog ref={dialog} className="friend-card registration-invite" aria-labelledby={title} {...handlers}>
      <div className="card-body">
        <button type="button" className="close" aria-label="Закрыть" onClick={close}>
          ×
        </button>
        <h2 id={title}>
          <Icon name="ticket" />
          <span>Код приглашения</span>
        </h2>
        {state.issuing && <p className="explain">{inviteTexts.issuing}</p>}
        {state.error !== "" && (
          <p className="form-error" role="alert">
            {state.error}
          </p>
        )}
        {state.code !== "" && (
          <>
            <p>{inviteTexts.explain}</p>
            <label className="invite-code">
              <span className="label-line">Код для регистрации</span>
              <input
                ref={field}
                readOnly
                value={state.code}
                spellCheck={false}
                autoComplete="off"
                onClick={(event) => event.currentTarget.select()}
                onFocus={(event) => event.currentTarget.select()}
              />
            </label>
            <p className={state.copied ? "copied" : undefined} aria-live="polite">
              {state.copied ? inviteTexts.copied : inviteTexts.copyByHand}
            </p>
            <div className="choices">
              <button type="button" className="pixel-btn" onClick={() => void copyAgain()}>
                <Icon name="copy" />
                <span>{state.copied ? "Скопировать ещё раз" : "Скопировать код"}</span>
              </button>
              <button type="button" className="pixel-btn mint" onClick={close}>
                Готово
              </button>
            </div>
          </>
        )}
      </div>
    </dialog>
  );
}
