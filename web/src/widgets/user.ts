// The server's user record as the native part hands it to the page. The page only reads it.
export type UserStatus = "online" | "away" | "busy";

export interface User {
  id: string;
  nickname: string;
  display_name: string;
  // 1 to 6: the native part refuses any other value before a record reaches the page.
  avatar_id: number;
  status: UserStatus;
}
