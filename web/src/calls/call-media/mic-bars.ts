export const micBarCount = 5;

// The strip's five bars: a level of about 0.1033 and up lights them all.
export const litMicBars = (level: number | null, off: boolean): number =>
  off ? 0 : Math.min(micBarCount, Math.round(14 * Math.sqrt(level ?? 0)));
