// What a calls' test reads of a page's media from outside it, through the page's own objects: every capture
// track that getUserMedia handed out, every peer connection's statistics, the sound the call bar's audio
// element plays, the audio worklet modules loaded, and the content policy's violations, all watched from the
// first script of each document on. Nothing here is part of the page: the watch is put in by Playwright.

import { writeWav } from "../../media_server/harness/tone_wav.mjs";

import { sleep } from "./processes.mjs";

// Runs before the page's own scripts, outside its policy. `__engineNoiseSuppression = false` makes the engine
// look like one without a noise suppressor of its own, for the microphones opened from then on: it lists no
// noiseSuppression or voiceIsolation constraint and captures with neither, so the page's own filter runs.
const WATCH_CALL_MEDIA = `
  window.__violations = [];
  document.addEventListener("securitypolicyviolation", (e) =>
    window.__violations.push({ directive: e.effectiveDirective, blocked: e.blockedURI, sample: e.sample }));

  window.__engineNoiseSuppression = true;
  window.__captured = [];
  window.__peers = [];
  window.__worklets = [];

  const devices = navigator.mediaDevices;
  const supported = devices.getSupportedConstraints.bind(devices);
  devices.getSupportedConstraints = () => {
    const list = { ...supported() };
    if (!window.__engineNoiseSuppression) {
      delete list.noiseSuppression;
      delete list.voiceIsolation;
    }
    return list;
  };
  const capture = devices.getUserMedia.bind(devices);
  devices.getUserMedia = async (constraints) => {
    let asked = constraints;
    if (!window.__engineNoiseSuppression && asked && asked.audio) {
      const audio = typeof asked.audio === "object" ? asked.audio : {};
      asked = { ...asked, audio: { ...audio, noiseSuppression: false, voiceIsolation: false } };
    }
    const stream = await capture(asked);
    window.__captured.push(...stream.getTracks());
    return stream;
  };

  const Peer = window.RTCPeerConnection;
  window.RTCPeerConnection = class extends Peer {
    constructor(...args) {
      super(...args);
      window.__peers.push(this);
    }
  };

  const addModule = AudioWorklet.prototype.addModule;
  AudioWorklet.prototype.addModule = function (url, options) {
    window.__worklets.push(String(url));
    return addModule.call(this, url, options);
  };
`;

// Puts the watch into the host's page and loads the page again under it (the host loaded it before Playwright
// could connect). Resolves once the page has rendered.
export async function watchCallMedia(host) {
  await host.page.addInitScript(WATCH_CALL_MEDIA);
  await host.page.reload({ waitUntil: "load" });
  await host.page.waitForFunction(() => document.getElementById("root")?.childElementCount > 0);
  return host;
}

export const setEngineNoiseSuppression = (page, on) =>
  page.evaluate((on) => (window.__engineNoiseSuppression = on), on);

export const violations = (page) => page.evaluate(() => window.__violations);
export const worklets = (page) => page.evaluate(() => window.__worklets);

// The capture tracks still live, as [{ kind, label }].
export const liveCaptures = (page) =>
  page.evaluate(() =>
    window.__captured.filter((t) => t.readyState === "live").map((t) => ({ kind: t.kind, label: t.label })),
  );

export async function waitForNoLiveCapture(page, ms = 5_000) {
  const deadline = Date.now() + ms;
  for (;;) {
    const live = await liveCaptures(page);
    if (live.length === 0) return;
    if (Date.now() > deadline) throw new Error(`capture tracks still live: ${JSON.stringify(live)}`);
    await sleep(100);
  }
}

// Whether each live audio track that the page's peer connections send is a capture track itself (true) or
// something made from one, such as a filter's output (false).
export const sendsCaptureTracks = (page) =>
  page.evaluate(() =>
    window.__peers
      .filter((peer) => peer.connectionState !== "closed")
      .flatMap((peer) => peer.getSenders())
      .filter((sender) => sender.track?.kind === "audio" && sender.track.readyState === "live")
      .map((sender) => window.__captured.includes(sender.track)),
  );

// What came in as audio over `ms` on the page's open peer connections: the packets received meanwhile, the
// streams they came in, and the decoded sound's level (root mean square, 0 to 1), from the inbound statistics' energy and duration.
export function receivedAudio(page, ms = 1_000) {
  return page.evaluate(async (ms) => {
    const totals = async () => {
      const sum = { packets: 0, energy: 0, duration: 0, streams: new Map() };
      for (const [i, peer] of window.__peers.entries()) {
        if (peer.connectionState === "closed") continue;
        (await peer.getStats()).forEach((entry) => {
          if (entry.type !== "inbound-rtp" || entry.kind !== "audio") return;
          sum.streams.set(`${i}/${entry.id}`, entry.packetsReceived ?? 0);
          sum.packets += entry.packetsReceived ?? 0;
          sum.energy += entry.totalAudioEnergy ?? 0;
          sum.duration += entry.totalSamplesDuration ?? 0;
        });
      }
      return sum;
    };
    const before = await totals();
    await new Promise((resolve) => setTimeout(resolve, ms));
    const after = await totals();
    const duration = after.duration - before.duration;
    const growing = [...after.streams].filter(([id, packets]) => packets > (before.streams.get(id) ?? 0));
    return {
      packets: after.packets - before.packets,
      // The inbound audio streams whose packets grew meanwhile.
      streams: growing.length,
      level: duration > 0 ? Math.sqrt(Math.max(0, after.energy - before.energy) / duration) : 0,
    };
  }, ms);
}

// Waits until `accept(receivedAudio(page))` holds for one window; rejects with the last window's figures.
export async function waitForReceived(page, accept, { ms = 15_000, what = "audio" } = {}) {
  const deadline = Date.now() + ms;
  let last;
  for (;;) {
    last = await receivedAudio(page, 500);
    if (accept(last)) return last;
    if (Date.now() > deadline) throw new Error(`${what}: last window ${JSON.stringify(last)}`);
  }
}

// The loudest frequency (Hz) of what the page's playing audio elements play, over about half a second, with
// its level in dB; null when no element plays a live track.
export function heardTone(page) {
  return page.evaluate(async () => {
    const playing = [...document.querySelectorAll("audio")].find((element) =>
      element.srcObject?.getAudioTracks?.().some((track) => track.readyState === "live"),
    );
    if (!playing) return null;
    const context = new AudioContext();
    const analyser = context.createAnalyser();
    analyser.fftSize = 8192;
    analyser.smoothingTimeConstant = 0.5;
    context.createMediaStreamSource(playing.srcObject).connect(analyser);
    await context.resume();
    await new Promise((resolve) => setTimeout(resolve, 600));
    const bins = new Float32Array(analyser.frequencyBinCount);
    analyser.getFloatFrequencyData(bins);
    let best = 1;
    for (let i = 2; i < bins.length; i++) if (bins[i] > bins[best]) best = i;
    const hz = (best * context.sampleRate) / analyser.fftSize;
    await context.close();
    return { hz, db: bins[best] };
  });
}

// A WAV file for the fake microphone, which the browser loops: a tone of `frequency` whose loudness swells
// and falls a few times a second, as speech does, so that a noise filter takes it for a voice rather than a
// steady hum.
export function writeVoiceWav(file, { frequency, seconds = 2, rate = 48_000, amplitude = 0.5 } = {}) {
  const swell = (t) => 0.55 + 0.45 * Math.sin(2 * Math.PI * 4 * t);
  return writeWav(file, (t) => amplitude * swell(t) * Math.sin(2 * Math.PI * frequency * t), {
    seconds,
    rate,
  });
}
