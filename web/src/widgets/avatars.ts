import "./avatars.css";

// One name per avatar, in `avatar_id` order: index 0 is avatar 1.
export const avatarNames = ["Красный", "Ночной", "Снежная", "Кот", "Космос", "Мята"] as const;

export const AVATAR_COUNT = avatarNames.length;

// The avatar a registration starts with, and returns to after every sign-out.
export const FIRST_AVATAR = 1;

export const facePicture = (avatarId: number): string => `/art/face-${avatarId}.svg`;
export const playerPicture = (avatarId: number): string => `/art/player-${avatarId}.svg`;
