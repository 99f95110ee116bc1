import { render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";

import { App } from "./App";

function answerRestore(answer: Response | Error) {
  const fetch = vi.fn(async () => {
    if (answer instanceof Error) throw answer;
    return answer;
  });
  vi.stubGlobal("fetch", fetch);
  return fetch;
}

const user = { id: "u1", nickname: "ива", display_name: "Ива", avatar_id: 2, status: "online" };

describe("App", () => {
  it.each([
    [
      "a remembered user",
      new Response(JSON.stringify(user), { headers: { "Content-Type": "application/json" } }),
      "ива",
    ],
    ["no session", new Response("null", { headers: { "Content-Type": "application/json" } }), "нет сессии"],
    ["an error code", new Response("offline", { status: 400 }), "offline"],
    ["no host at all", new TypeError("Failed to fetch"), "internal"],
  ])("shows the outcome of restore_session for %s", async (_name, answer, text) => {
    const fetch = answerRestore(answer);
    render(<App />);
    expect(screen.getByRole("heading").textContent).toBe("Korvel Zari");
    expect((await screen.findByText(text)).getAttribute("role")).toBe("status");
    expect(fetch).toHaveBeenCalledWith("http://ipc.localhost/restore_session", expect.anything());
  });
});
