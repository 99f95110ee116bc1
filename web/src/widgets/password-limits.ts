// Password length in code points, as the server counts it; shared by every form that takes a password.
export const passwordLimits = { min: 6, max: 128 } as const;
