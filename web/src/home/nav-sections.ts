import type { ArtName } from "../widgets/ArtIcon";

export type Pane = "home" | "rooms" | "chats" | "friends" | "profile";

export type NavKey = Extract<Pane, "rooms" | "chats" | "friends">;

export interface NavSection {
  key: NavKey;
  art: ArtName;
  label: string;
}

// The rail's navigation buttons, in the order they stand.
export const navSections: readonly NavSection[] = [
  { key: "rooms", art: "home", label: "Комнаты" },
  { key: "chats", art: "chat", label: "Чаты" },
  { key: "friends", art: "people", label: "Друзья" },
];
