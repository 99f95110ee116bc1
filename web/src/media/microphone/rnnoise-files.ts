// The noise suppressor's two files, served from the app's own origin like every other asset: the worklet
// module and the plain (non-SIMD) WebAssembly build, so the table holds one suppressor whatever the engine.
import workletUrl from "@sapphi-red/web-noise-suppressor/rnnoiseWorklet.js?url";
import wasmUrl from "@sapphi-red/web-noise-suppressor/rnnoise.wasm?url";

export const rnnoiseFiles = { workletUrl, wasmUrl } as const;

// The node class comes in a chunk of its own, loaded only when a filter is needed.
export const loadRnnoiseNode = async () =>
  (await import("@sapphi-red/web-noise-suppressor")).RnnoiseWorkletNode;
