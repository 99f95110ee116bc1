import { render } from "@testing-library/react";
import { describe, expect, it } from "vitest";

import { AvatarFace } from "./AvatarFace";
import { PersonChip } from "./PersonChip";
import { PresenceContext, presenceText, type PresenceMap } from "./presence";
import { PresenceDot } from "./PresenceDot";
import type { UserStatus } from "./user";

const presence: PresenceMap = new Map<string, UserStatus>([
  ["u-online", "online"],
  ["u-away", "away"],
  ["u-busy", "busy"],
  // What a careless store could put in: it must read as offline, not as a broken label.
  ["u-odd", "toString" as UserStatus],
]);

const cases = [
  ["u-online", "В сети", "dot online"],
  ["u-away", "Отошёл", "dot away"],
  ["u-busy", "Не беспокоить", "dot busy"],
  ["u-stranger", "Не в сети", null],
  ["u-odd", "Не в сети", null],
] as const;

describe("presence", () => {
  it.each(cases)("presenceText of %s is %s", (id, text) => {
    expect(presenceText(presence, id)).toBe(text);
  });

  it.each(cases)("PresenceDot of %s matches the text", (id, text, className) => {
    const { container } = render(
      <PresenceContext value={presence}>
        <PresenceDot id={id} />
      </PresenceContext>,
    );
    const dot = container.querySelector("i");
    if (className === null) {
      expect(container.innerHTML).toBe("");
    } else {
      expect(dot?.className).toBe(className);
      expect(dot?.getAttribute("aria-label")).toBe(text);
      expect(dot?.getAttribute("title")).toBe(text);
    }
  });

  it("shows no status outside a provider", () => {
    const { container } = render(<PresenceDot id="u-online" />);
    expect(container.innerHTML).toBe("");
  });
});

const user = { id: "u-online", nickname: "iva", display_name: "Ива", avatar_id: 3 };

describe("AvatarFace and PersonChip", () => {
  it("draws the face in the avatar's colour with the presence dot", () => {
    const { container } = render(
      <PresenceContext value={presence}>
        <AvatarFace user={user} />
      </PresenceContext>,
    );
    const face = container.querySelector(".face")!;
    expect(face.className).toBe("face color-3");
    expect(face.querySelector("img")?.getAttribute("src")).toBe("/art/face-3.svg");
    expect(face.querySelector("img")?.getAttribute("alt")).toBe("");
    expect(face.querySelector(".dot.online")).not.toBeNull();
  });

  it.each([
    ["no detail", undefined, "@iva"],
    ["a detail", "печатает…", "печатает…"],
    ["an empty detail", "", ""],
  ])("with %s shows the second line %j", (_name, detail, line) => {
    const { container } = render(<PersonChip user={user} detail={detail} />);
    const chip = container.querySelector(".person")!;
    expect(chip.getAttribute("title")).toBe("Ива · @iva");
    expect(chip.querySelector(".identity b")?.textContent).toBe("Ива");
    expect(chip.querySelector(".identity small")?.textContent).toBe(line);
  });
});
