// The three friends around the hero: the first three of this order that are not the chosen avatar, so the
// scene never shows the user's own figure twice.
const FRIEND_ORDER = [3, 2, 4, 5, 6, 1] as const;

export const sceneFriends = (player: number): number[] =>
  FRIEND_ORDER.filter((avatarId) => avatarId !== player).slice(0, 3);

// The drawing's centre and the three figures' positions in its 600 by 600 units.
export const SCENE_SIZE = 600;
export const SCENE_CENTRE = [302, 302] as const;
export const FRIEND_SPOTS = [
  [123, 131],
  [495, 197],
  [151, 482],
] as const;

export const STARS = ["s1", "s2", "s3", "s4", "s5", "s6"] as const;
