import { beforeEach, describe, expect, it, vi } from "vitest";

import { callLog, saveCallLog } from "../../calls/call-log/call-log";
import { microphoneFailureEvent } from "../../calls/call-media/microphone-failure";
import { FakeLocalTrack } from "../../test/fake-livekit";
import { applyVoiceConstraints } from "./apply-voice-constraints";
import { microphoneErrorText } from "./microphone-error-text";
import { deviceConstraint, microphoneConstraints, voiceConstraints } from "./voice-constraints";

describe("voice constraints", () => {
  it.each([
    [true, { echoCancellation: true, noiseSuppression: true, autoGainControl: true, voiceIsolation: true }],
    [
      false,
      { echoCancellation: true, noiseSuppression: false, autoGainControl: true, voiceIsolation: false },
    ],
  ])("with the wish %s", (wish, expected) => {
    expect(voiceConstraints("Гарнитура", wish)).toEqual(expected);
  });

  it.each([
    ["", { deviceId: { ideal: "default" } }],
    ["usb-1", { deviceId: { exact: "usb-1" } }],
    ["default", { deviceId: { exact: "default" } }],
  ])("device %j is asked for as %j", (id, expected) => {
    expect(deviceConstraint(id)).toEqual(expected);
  });

  it("joins both for a microphone", () => {
    expect(microphoneConstraints({ deviceId: "usb-1", label: "USB" }, "USB", false)).toEqual({
      ...voiceConstraints("USB", false),
      deviceId: { exact: "usb-1" },
    });
  });
});

describe("microphone failures", () => {
  const denied =
    "Нет доступа к микрофону. Разреши его в настройках конфиденциальности системы и повтори тест.";
  const missing = "Микрофон недоступен. Выбери другой вход или системное устройство.";
  const other = "Не удалось запустить микрофон. Проверь подключение и повтори тест.";
  it.each([
    ["NotAllowedError", denied, "denied"],
    ["SecurityError", denied, "deviceError"],
    ["NotFoundError", missing, "noDevice"],
    ["OverconstrainedError", missing, "noDevice"],
    ["NotReadableError", other, "deviceError"],
    ["toString", other, "deviceError"],
  ])("%s reads as the panel's text and the log's key", (name, text, event) => {
    const error = new DOMException("x", name);
    expect(microphoneErrorText(error)).toBe(text);
    expect(microphoneFailureEvent(error)).toBe(event);
  });

  it("no error at all has the general text", () => {
    expect(microphoneErrorText(undefined)).toBe(other);
  });
});

describe("the noise-suppression wish after the microphone opened", () => {
  beforeEach(() => {
    saveCallLog([]);
    vi.stubGlobal("navigator", {
      mediaDevices: { getSupportedConstraints: () => ({ noiseSuppression: true }) },
    });
  });
  const events = () => callLog.getSnapshot().map((e) => e.event);

  it("does nothing when the wish did not change", async () => {
    const track = new FakeLocalTrack();
    expect(await applyVoiceConstraints(track.asTrack, "", true, true, true)).toBe(true);
    expect(track.applied).toEqual([]);
  });

  it("is done when the engine takes the new value", async () => {
    const track = new FakeLocalTrack();
    track.applyConstraints = async (c) => {
      track.applied.push(c);
      track.mediaStreamTrack.settings.noiseSuppression = false;
    };
    expect(await applyVoiceConstraints(track.asTrack, "", true, true, false)).toBe(true);
    expect(track.restarts).toEqual([]);
    expect(events()).toEqual([]);
  });

  it("restarts the microphone with the wish when the engine kept its old value", async () => {
    const track = new FakeLocalTrack("usb-1");
    track.mediaStreamTrack.settings.noiseSuppression = true;
    track.restartTrack = async (options) => {
      track.restarts.push(options);
      track.mediaStreamTrack.settings.noiseSuppression = false;
    };
    expect(await applyVoiceConstraints(track.asTrack, "", true, true, false)).toBe(true);
    expect(track.restarts).toEqual([
      expect.objectContaining({
        noiseSuppression: false,
        voiceIsolation: false,
        deviceId: { exact: "usb-1" },
      }),
    ]);
  });

  it("reports failure, not success, when even the restart keeps the old value", async () => {
    const track = new FakeLocalTrack();
    track.mediaStreamTrack.settings.noiseSuppression = true;
    expect(await applyVoiceConstraints(track.asTrack, "", true, true, false)).toBe(false);
    expect(events()).toEqual(["processingUnavailable"]);
  });

  it("logs an engine that drops echo cancellation, or refuses the change", async () => {
    const dropped = new FakeLocalTrack();
    dropped.mediaStreamTrack.settings.echoCancellation = false;
    await applyVoiceConstraints(dropped.asTrack, "", true, false, true);
    const refused = new FakeLocalTrack();
    refused.applyConstraints = () => Promise.reject(new Error("no"));
    expect(await applyVoiceConstraints(refused.asTrack, "", true, false, true)).toBe(false);
    await applyVoiceConstraints(refused.asTrack, "", false, false, true);
    expect(events()).toEqual(["processingUnavailable", "processingUnavailable"]);
  });
});
