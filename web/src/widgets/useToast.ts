import { useCallback, useEffect, useRef, useState } from "react";

export const TOAST_MS = 3000;

export interface Toast {
  text: string;
  show: (text: string) => void;
}

// A one-shot status line: each non-empty text stays for TOAST_MS and then clears, a newer one restarting the time.
export function useToast(): Toast {
  const [text, setText] = useState("");
  const timer = useRef<ReturnType<typeof setTimeout>>(undefined);

  const show = useCallback((next: string) => {
    clearTimeout(timer.current);
    setText(next);
    if (next !== "") timer.current = setTimeout(() => setText(""), TOAST_MS);
  }, []);

  useEffect(() => () => clearTimeout(timer.current), []);

  return { text, show };
}
