import { useCallback, useEffect, useRef, useState } from "react";

export const COPIED_MS = 2000;
export const COPY_REFUSED_TEXT = "Выдели ник и скопируй его сочетанием клавиш.";

export interface NicknameCopy {
  copied: boolean;
  copy: () => void;
}

// Puts "@nickname" on the clipboard. The engine may refuse (no permission, no clipboard at all); the user is
// then told how to copy it by hand through `onRefused`.
export function useNicknameCopy(nickname: string, onRefused: (text: string) => void): NicknameCopy {
  const [copied, setCopied] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout>>(undefined);
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
      clearTimeout(timer.current);
    };
  }, []);

  const copy = useCallback(() => {
    const written = (async () => navigator.clipboard.writeText(`@${nickname}`))();
    written.then(
      () => {
        if (!mounted.current) return;
        clearTimeout(timer.current);
        setCopied(true);
        timer.current = setTimeout(() => setCopied(false), COPIED_MS);
      },
      () => {
        if (mounted.current) onRefused(COPY_REFUSED_TEXT);
      },
    );
  }, [nickname, onRefused]);

  return { copied, copy };
}
