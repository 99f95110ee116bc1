// The microphone's noise filter as engines without their own noise suppression run it: the loader chunk, the
// worklet module and the WebAssembly file that the page's bundle names, loaded from the app's own origin
// under the production policy, with sound passing through the filter and no policy violation.

import assert from "node:assert/strict";
import { test } from "node:test";

import { withServer } from "./harness/fixture.mjs";
import { violations, watchPage } from "./harness/page_watch.mjs";

test("the noise filter loads and runs under the production policy", async (t) => {
  await withServer(t, async ({ startHost }) => {
    const host = await watchPage(await startHost());
    const page = host.page;
    // A click is the user gesture that lets an audio context start.
    await page.mouse.click(5, 300);

    const outcome = await page.evaluate(async () => {
      const html = await (await fetch("/index.html")).text();
      const bundle = html.match(/src="(\/assets\/index-[^"]+\.js)"/)[1];
      const code = await (await fetch(bundle)).text();
      const find = (pattern) => code.match(pattern)?.[0] ?? null;
      const files = {
        loader: find(/\.\/dist-[\w-]+\.js/),
        worklet: find(/\/assets\/workletProcessor-[\w-]+\.js/),
        wasm: find(/\/assets\/rnnoise-[\w-]+\.wasm/),
      };
      if (!files.loader || !files.worklet || !files.wasm) return { files };

      // Exactly what the page does when the engine has no noise suppression of its own.
      const { RnnoiseWorkletNode } = await import(new URL(files.loader, new URL(bundle, location.href)).href);
      const ctx = new AudioContext({ sampleRate: 48000, latencyHint: "interactive" });
      const [wasm] = await Promise.all([
        fetch(files.wasm).then((r) => r.arrayBuffer()),
        ctx.audioWorklet.addModule(files.worklet),
        ctx.resume(),
      ]);
      const valid = WebAssembly.validate(wasm);
      const node = new RnnoiseWorkletNode(ctx, { maxChannels: 1, wasmBinary: wasm });
      node.channelCount = 1;
      node.channelCountMode = "explicit";
      let processorError = false;
      node.onprocessorerror = () => (processorError = true);

      // A loud tone with noise goes in; something must come out of the filter.
      const tone = ctx.createOscillator();
      tone.frequency.value = 220;
      const meter = ctx.createAnalyser();
      meter.fftSize = 2048;
      tone.connect(node).connect(meter);
      tone.start();
      const samples = new Float32Array(meter.fftSize);
      let peak = 0;
      for (let i = 0; i < 40 && peak === 0; i++) {
        await new Promise((resolve) => setTimeout(resolve, 50));
        meter.getFloatTimeDomainData(samples);
        for (const s of samples) peak = Math.max(peak, Math.abs(s));
      }
      tone.stop();
      node.destroy();
      const state = ctx.state;
      const rate = ctx.sampleRate;
      await ctx.close();
      return { files, valid, state, rate, processorError, peak };
    });

    assert.ok(outcome.files.loader && outcome.files.worklet && outcome.files.wasm, JSON.stringify(outcome));
    assert.equal(outcome.valid, true);
    assert.equal(outcome.state, "running");
    assert.equal(outcome.rate, 48000);
    assert.equal(outcome.processorError, false);
    assert.ok(outcome.peak > 0, `nothing came out of the filter: ${JSON.stringify(outcome)}`);
    assert.deepEqual(await violations(page), []);
  });
});
