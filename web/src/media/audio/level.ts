// Microphone levels as the meters draw them.

export const silenceDb = -60;
export const meterCells = 32;

// Mean power of the samples in dB, rounded and clamped to the meter's range; silence is its floor.
export function levelDb(samples: Float32Array): number {
  if (samples.length === 0) return silenceDb;
  let sum = 0;
  for (const s of samples) sum += s * s;
  const db = Math.round(10 * Math.log10(sum / samples.length));
  if (!Number.isFinite(db)) return silenceDb;
  return Math.min(0, Math.max(silenceDb, db));
}

export const levelPercent = (db: number): number => Math.round(((db - silenceDb) * 100) / -silenceDb);

export const litCells = (percent: number): number => {
  let lit = 0;
  for (let i = 0; i < meterCells; i++) if (i * 100 < percent * meterCells) lit++;
  return lit;
};
