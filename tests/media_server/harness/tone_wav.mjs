// WAV files for the browser's fake microphone, which the browser loops: 16-bit mono PCM of any signal.

import { writeFileSync } from "node:fs";

// `signal(t)` gives the sample at `t` seconds, from -1 to 1.
export function writeWav(path, signal, { seconds = 2, rate = 48000 } = {}) {
  const samples = seconds * rate;
  const data = Buffer.alloc(samples * 2);
  for (let i = 0; i < samples; i += 1) data.writeInt16LE(Math.round(32767 * signal(i / rate)), i * 2);
  const header = Buffer.alloc(44);
  header.write("RIFF", 0);
  header.writeUInt32LE(36 + data.length, 4);
  header.write("WAVE", 8);
  header.write("fmt ", 12);
  header.writeUInt32LE(16, 16);
  header.writeUInt16LE(1, 20); // PCM
  header.writeUInt16LE(1, 22); // mono
  header.writeUInt32LE(rate, 24);
  header.writeUInt32LE(rate * 2, 28);
  header.writeUInt16LE(2, 32);
  header.writeUInt16LE(16, 34);
  header.write("data", 36);
  header.writeUInt32LE(data.length, 40);
  writeFileSync(path, Buffer.concat([header, data]));
  return path;
}

// A steady sine tone.
export function writeToneWav(path, { seconds = 2, frequency = 440, amplitude = 0.5, rate = 48000 } = {}) {
  return writeWav(path, (t) => amplitude * Math.sin(2 * Math.PI * frequency * t), { seconds, rate });
}
