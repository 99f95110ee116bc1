import { useCallback, useEffect, useState } from "react";

import type { CallMedia } from "../call-media-contract";
import { isRealDeviceId } from "../../media/audio/audio-devices";
import { listLocalAudioInputs } from "../../media/livekit/livekit";
import { sourceTrackOf } from "../../media/microphone/noise-slot";
import { litMicBars, micBarCount } from "./mic-bars";
import { useMicWatch } from "./useMicWatch";
import "./CallMicrophone.css";

interface Listed {
  deviceId: string;
  label: string;
}

// The engine's own list, without a permission prompt; its "default" entry is the system's choice, which the
// select offers only as the current device, never twice.
async function listInputs(): Promise<Listed[]> {
  try {
    const devices = await listLocalAudioInputs();
    return devices
      .filter((d) => isRealDeviceId(d.deviceId))
      .map((d) => ({ deviceId: d.deviceId, label: d.label }));
  } catch {
    return [];
  }
}

function useInputs(restarts: number): Listed[] {
  const [inputs, setInputs] = useState<Listed[]>([]);
  useEffect(() => {
    let current = true;
    const load = () => void listInputs().then((list) => current && setInputs(list));
    load();
    navigator.mediaDevices?.addEventListener?.("devicechange", load);
    return () => {
      current = false;
      navigator.mediaDevices?.removeEventListener?.("devicechange", load);
    };
  }, [restarts]);
  return inputs;
}

export function CallMicrophone({ media }: { media: CallMedia }) {
  const [level, setLevel] = useState<number | null>(null);
  const onLevel = useCallback((value: number | null) => setLevel(value), []);
  const restarts = useMicWatch(media, onLevel);
  const inputs = useInputs(restarts);
  const { input, muted, muting, pendingDevice } = media;
  if (!input) return null;

  const lit = litMicBars(level, muted || muting);
  const title = muted ? "Микрофон выключен" : level === null ? "Нет данных микрофона" : "Уровень микрофона";
  const valueText = lit > 0 ? `${lit} из ${micBarCount}` : muted ? title : "Нет сигнала";
  const source = sourceTrackOf(input);
  const sourceLabel = source.label;
  const value = pendingDevice?.deviceId ?? source.getSettings().deviceId ?? "";
  const unlisted = !inputs.some((d) => d.deviceId === value);
  const choose = (id: string) => {
    const index = inputs.findIndex((d) => d.deviceId === id);
    if (index < 0) return;
    const device = inputs[index]!;
    media.reopen({ deviceId: device.deviceId, label: device.label || `Микрофон ${index + 1}` });
  };

  return (
    <div className="call-microphone">
      <div
        className="mic-level"
        role="meter"
        aria-label="Уровень микрофона"
        aria-valuemin={0}
        aria-valuemax={micBarCount}
        aria-valuenow={lit}
        aria-valuetext={valueText}
        title={title}
      >
        {Array.from({ length: micBarCount }, (_, i) => (
          <span key={i} className={i + 1 <= lit ? "lit" : undefined} />
        ))}
      </div>
      <select
        aria-label="Микрофон для звонка"
        disabled={muting}
        title={pendingDevice?.label || sourceLabel || "Микрофон для звонка"}
        value={value}
        onChange={(event) => choose(event.target.value)}
      >
        {unlisted && (
          <option value={value}>{pendingDevice?.label || sourceLabel || "Системный микрофон"}</option>
        )}
        {inputs.map((device, i) => (
          <option key={device.deviceId} value={device.deviceId}>
            {device.label || `Микрофон ${i + 1}`}
          </option>
        ))}
      </select>
      <button
        type="button"
        className="pixel-btn"
        title="Переподключить микрофон"
        aria-label="Переподключить микрофон"
        disabled={muted || muting}
        onClick={() => media.reopen()}
      >
        ↻
      </button>
    </div>
  );
}
