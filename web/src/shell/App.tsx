import { useEffect, useState } from "react";

import { invoke } from "../core/host-bridge";

interface User {
  id: string;
  nickname: string;
  display_name: string;
  avatar_id: number;
  status: string;
}

type Outcome =
  { kind: "pending" } | { kind: "user"; user: User } | { kind: "none" } | { kind: "failed"; code: string };

// The first page root: it only shows that the bridge reaches the host. The page shell replaces it.
export function App() {
  const [outcome, setOutcome] = useState<Outcome>({ kind: "pending" });

  useEffect(() => {
    let current = true;
    invoke<User | null>("restore_session").then(
      (user) => current && setOutcome(user ? { kind: "user", user } : { kind: "none" }),
      (code: unknown) => current && setOutcome({ kind: "failed", code: String(code) }),
    );
    return () => {
      current = false;
    };
  }, []);

  return (
    <main className="shell">
      <h1>Korvel Zari</h1>
      <p role="status">{describe(outcome)}</p>
    </main>
  );
}

function describe(outcome: Outcome): string {
  switch (outcome.kind) {
    case "pending":
      return "Подключение…";
    case "user":
      return outcome.user.nickname;
    case "none":
      return "нет сессии";
    case "failed":
      return outcome.code;
  }
}
