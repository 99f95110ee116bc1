import { useEffect, useLayoutEffect, useRef, useState, type KeyboardEvent } from "react";
import { createPortal } from "react-dom";

import { menuTexts as texts } from "./chat-texts";
import { placeMenu } from "./menu-placement";
import "./MessageMenu.css";

// Where the menu was asked for: the message, the point, and the element that gets the focus back.
export interface MenuTarget {
  id: number;
  x: number;
  y: number;
  trigger: HTMLElement;
}

export type MenuAction = "reply" | "forward" | "edit";

export interface MessageMenuProps {
  target: MenuTarget;
  // An own message that is no forward.
  editable: boolean;
  preview: string;
  dismiss: () => void;
  choose: (action: MenuAction) => void;
}

const ITEMS: ReadonlyArray<{ action: MenuAction; label: string }> = [
  { action: "reply", label: texts.reply },
  { action: "forward", label: texts.forward },
  { action: "edit", label: texts.edit },
];

const position = (element: HTMLElement) => {
  const { left, top } = element.getBoundingClientRect();
  return `${left},${top}`;
};

// The actions of one message, floating over the page at the point it was asked for.
export function MessageMenu({ target, editable, preview, dismiss, choose }: MessageMenuProps) {
  const menu = useRef<HTMLDivElement>(null);
  const [place, setPlace] = useState<{ left: number; top: number } | null>(null);
  const items = ITEMS.filter((item) => item.action !== "edit" || editable);

  useLayoutEffect(() => {
    const element = menu.current;
    if (!element) return;
    const size = { width: element.offsetWidth, height: element.offsetHeight };
    setPlace(placeMenu(target.x, target.y, size, { width: window.innerWidth, height: window.innerHeight }));
  }, [target]);

  // Only a placed menu is visible, and only a visible item can take the focus.
  useLayoutEffect(() => {
    if (place) menu.current?.querySelector<HTMLElement>('[role="menuitem"]')?.focus({ preventScroll: true });
  }, [place]);

  // Anything that moves the message or takes the user elsewhere ends the menu.
  useEffect(() => {
    const start = position(target.trigger);
    const outside = (event: Event) => {
      if (!(event.target instanceof Node) || !menu.current?.contains(event.target)) dismiss();
    };
    const moved = () => {
      if (position(target.trigger) !== start) dismiss();
    };
    document.addEventListener("pointerdown", outside, true);
    document.addEventListener("focusin", outside, true);
    document.addEventListener("scroll", moved, true);
    window.addEventListener("resize", dismiss);
    window.addEventListener("blur", dismiss);
    return () => {
      document.removeEventListener("pointerdown", outside, true);
      document.removeEventListener("focusin", outside, true);
      document.removeEventListener("scroll", moved, true);
      window.removeEventListener("resize", dismiss);
      window.removeEventListener("blur", dismiss);
    };
  }, [target, dismiss]);

  const close = () => {
    dismiss();
    target.trigger.focus({ preventScroll: true });
  };

  const pick = (action: MenuAction) => {
    close();
    choose(action);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const buttons = [...(menu.current?.querySelectorAll<HTMLElement>('[role="menuitem"]') ?? [])];
    const at = buttons.indexOf(document.activeElement as HTMLElement);
    const goTo = (index: number) => buttons[(index + buttons.length) % buttons.length]?.focus();
    switch (event.key) {
      case "ArrowDown":
        goTo(at + 1);
        break;
      case "ArrowUp":
        goTo(at < 0 ? -1 : at - 1);
        break;
      case "Home":
        goTo(0);
        break;
      case "End":
        goTo(-1);
        break;
      case "Escape":
      case "Tab":
        close();
        break;
      default:
        return;
    }
    event.preventDefault();
    event.stopPropagation();
  };

  return createPortal(
    <div
      ref={menu}
      className="message-menu"
      role="menu"
      aria-label={texts.label}
      style={place ? { left: place.left, top: place.top } : { left: 0, top: 0, visibility: "hidden" }}
      onKeyDown={onKeyDown}
    >
      <p className="menu-preview">{preview}</p>
      {items.map(({ action, label }) => (
        <button key={action} type="button" role="menuitem" tabIndex={-1} onClick={() => pick(action)}>
          {label}
        </button>
      ))}
    </div>,
    document.body,
  );
}
