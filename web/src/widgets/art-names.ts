// The one-colour sprites under /art, painted by the style sheet in the colour of the text around them.
export const artNames = ["chat", "gear", "home", "invite", "pen", "people", "person", "search"] as const;

export type ArtName = (typeof artNames)[number];
