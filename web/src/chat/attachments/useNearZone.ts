import { useEffect, useState, type RefObject } from "react";

// How far above and below the visible part of the conversation an attachment counts as near.
export const NEAR_MARGIN = "320px 0px";

// Whether the element is within the near zone of the conversation's scrolling stream, so that its bytes are
// fetched shortly before the reader gets there and not for every message of the history. An engine without
// intersection observers counts every element as near.
export function useNearZone(ref: RefObject<HTMLElement | null>): boolean {
  const [near, setNear] = useState(typeof IntersectionObserver === "undefined");
  useEffect(() => {
    const element = ref.current;
    if (!element || typeof IntersectionObserver === "undefined") return;
    const observer = new IntersectionObserver(
      (entries) => {
        const last = entries[entries.length - 1];
        if (last) setNear(last.isIntersecting);
      },
      { root: element.closest(".chat-scroll"), rootMargin: NEAR_MARGIN },
    );
    observer.observe(element);
    return () => observer.disconnect();
  }, [ref]);
  return near;
}
