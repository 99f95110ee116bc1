import { useEffect, useState } from "react";

import { levelDb, levelPercent, meterCells, silenceDb } from "./level";
import "./LevelMeter.css";

const readEveryMs = 60;

export function LevelMeter({ meter }: { meter: AnalyserNode | null }) {
  // A reading belongs to the meter it was taken from: a new meter starts from silence.
  const [reading, setReading] = useState<{ meter: AnalyserNode; db: number } | null>(null);
  const db = reading && reading.meter === meter ? reading.db : silenceDb;

  useEffect(() => {
    if (!meter) return;
    const samples = new Float32Array(meter.fftSize);
    const timer = setInterval(() => {
      meter.getFloatTimeDomainData(samples);
      setReading({ meter, db: levelDb(samples) });
    }, readEveryMs);
    return () => clearInterval(timer);
  }, [meter]);

  const percent = meter ? levelPercent(db) : 0;
  const text = percent === 0 ? "−∞" : String(db);
  return (
    <div className="level-row">
      <div
        className="level-bar"
        role="meter"
        aria-label="Уровень микрофона"
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={percent}
        aria-valuetext={percent === 0 ? "Нет сигнала" : `${db} дБ`}
      >
        {Array.from({ length: meterCells }, (_, i) => (
          <span key={i} className={i * 100 < percent * meterCells ? "lit" : undefined} />
        ))}
      </div>
      <span className="level-text">{text} дБ</span>
    </div>
  );
}
