import { useState, useSyncExternalStore } from "react";

import { callLog, type CallLog } from "./call-log";
import { callLogText } from "./call-log-text";
import "./CallLogView.css";

const texts = {
  summary: "Журнал звонков",
  events: "События звонков",
  copy: "Скопировать",
  copied: "Скопировано",
  copyByHand: "Выдели записи в поле и скопируй их.",
  clear: "Очистить",
  empty: "Пока нет событий звонков.",
};

export interface CallLogViewProps {
  // Open, without its own summary line: the settings dialog gives it a heading of its own.
  expanded?: boolean;
  log?: CallLog;
}

// The call log for the user to read, copy into a support message, or clear.
export function CallLogView({ expanded = false, log = callLog }: CallLogViewProps) {
  const entries = useSyncExternalStore(log.subscribe, log.getSnapshot, log.getSnapshot);
  const [status, setStatus] = useState("");
  const text = callLogText(entries);

  const copy = async () => {
    try {
      await navigator.clipboard.writeText(text);
      setStatus(texts.copied);
    } catch {
      setStatus(texts.copyByHand);
    }
  };

  const clear = () => {
    log.save([]);
    setStatus("");
  };

  return (
    <details className="call-diagnostics" open={expanded}>
      <summary hidden={expanded}>{texts.summary}</summary>
      {entries.length > 0 ? (
        <>
          <textarea aria-label={texts.events} rows={6} readOnly value={text} />
          <div className="update-actions">
            <button type="button" className="pixel-btn" onClick={() => void copy()}>
              {texts.copy}
            </button>
            <button type="button" className="pixel-btn" onClick={clear}>
              {texts.clear}
            </button>
          </div>
        </>
      ) : (
        <p className="explain">{texts.empty}</p>
      )}
      {status !== "" && <small role="status">{status}</small>}
    </details>
  );
}
