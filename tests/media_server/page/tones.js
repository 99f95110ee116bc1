// Mouth-to-ear measurement for the benchmark: the publisher sends a tone that it switches on at known moments,
// the subscriber notes when the sound starts in what it receives. Both pages read the same wall clock.

import { LocalAudioTrack, Track } from "livekit-client";

const now = () => performance.timeOrigin + performance.now();
const ONSET_RMS = 0.05;

let gain = null;
let context = null;
const onsets = [];

function toneTrack() {
  context = new AudioContext({ latencyHint: "interactive" });
  const oscillator = new OscillatorNode(context, { frequency: 1000 });
  gain = new GainNode(context, { gain: 0 });
  const destination = new MediaStreamAudioDestinationNode(context);
  oscillator.connect(gain).connect(destination);
  oscillator.start();
  return destination.stream.getAudioTracks()[0];
}

export const tones = {
  async publish(room) {
    const track = new LocalAudioTrack(toneTrack(), undefined, false, context);
    await room.localParticipant.publishTrack(track, {
      source: Track.Source.Microphone,
      dtx: false,
      red: false,
    });
  },
  // The baseline: the same tone through two peer connections of this page, straight to each other over
  // loopback, with no server between them.
  async direct() {
    const sending = new RTCPeerConnection();
    const receiving = new RTCPeerConnection();
    sending.onicecandidate = (e) => e.candidate && receiving.addIceCandidate(e.candidate);
    receiving.onicecandidate = (e) => e.candidate && sending.addIceCandidate(e.candidate);
    const received = new Promise((resolve) => (receiving.ontrack = (e) => resolve(e.track)));
    sending.addTrack(toneTrack());
    await sending.setLocalDescription();
    await receiving.setRemoteDescription(sending.localDescription);
    await receiving.setLocalDescription();
    await sending.setRemoteDescription(receiving.localDescription);
    const track = await received;
    const element = new Audio();
    element.srcObject = new MediaStream([track]);
    element.play();
    tones.listen(track);
  },
  // Switches the tone on for `ms` and answers when it was switched on.
  beep(ms) {
    const at = now();
    gain.gain.setValueAtTime(0.8, context.currentTime);
    gain.gain.setValueAtTime(0, context.currentTime + ms / 1000);
    return at;
  },
  listen(mediaStreamTrack) {
    const listener = new AudioContext({ latencyHint: "interactive" });
    const source = new MediaStreamAudioSourceNode(listener, {
      mediaStream: new MediaStream([mediaStreamTrack]),
    });
    const analyser = new AnalyserNode(listener, { fftSize: 256 });
    source.connect(analyser);
    const samples = new Float32Array(analyser.fftSize);
    let sounding = false;
    setInterval(() => {
      analyser.getFloatTimeDomainData(samples);
      let sum = 0;
      for (const v of samples) sum += v * v;
      const loud = Math.sqrt(sum / samples.length) > ONSET_RMS;
      if (loud && !sounding) onsets.push(now());
      sounding = loud;
    }, 2);
  },
  onsets: () => onsets,
};
