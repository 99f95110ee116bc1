import { describe, expect, it } from "vitest";

import { fileToBase64, fileUploadHeader, framedBody } from "./file-body";

const NONCE = "5f0c1d2e-3b4a-4c5d-8e6f-708192a3b4c5";

// Reads a framed body the way the host's check does: N big-endian, N header bytes of JSON, the rest the file.
function readFrame(body: Uint8Array) {
  const view = new DataView(body.buffer, body.byteOffset, body.byteLength);
  const length = view.getUint32(0, false);
  expect(length).toBeGreaterThanOrEqual(1);
  expect(4 + length).toBeLessThan(body.length);
  const headerText = new TextDecoder("utf-8", { fatal: true }).decode(body.subarray(4, 4 + length));
  return {
    headerText,
    header: JSON.parse(headerText) as Record<string, unknown>,
    file: body.subarray(4 + length),
  };
}

describe("the framed body of an upload", () => {
  const bytes = new Uint8Array([0, 1, 2, 0xff, 0x7b, 10]);

  it("writes the UTF-8 header length, the header in the server's key order, then the file unchanged", async () => {
    const file = new File([bytes], "клип.mov", { type: "video/quicktime" });
    const header = fileUploadHeader(file, { nonce: NONCE, text: "смотри 👀", replyTo: 41 });
    const { headerText, header: read, file: rest } = readFrame(await framedBody(header, file));
    expect(Object.keys(read)).toEqual(["client_id", "body", "reply_to", "name", "video_type"]);
    expect(read).toEqual({
      client_id: NONCE,
      body: "смотри 👀",
      reply_to: 41,
      name: "клип.mov",
      video_type: "video/quicktime",
    });
    // The length counts bytes, not UTF-16 units.
    expect(new TextEncoder().encode(headerText).length).toBeGreaterThan(headerText.length);
    expect([...rest]).toEqual([...bytes]);
  });

  it("leaves video_type out for a plain file and writes a missing reply as null", async () => {
    const file = new File([bytes], "report.pdf", { type: "application/pdf" });
    const header = fileUploadHeader(file, { nonce: NONCE, text: "", replyTo: null });
    const { header: read } = readFrame(await framedBody(header, file));
    expect(read).toEqual({ client_id: NONCE, body: "", reply_to: null, name: "report.pdf" });
  });

  it("refuses a file that can no longer be read", async () => {
    const gone = { arrayBuffer: () => Promise.reject(new DOMException("gone", "NotReadableError")) } as Blob;
    const header = fileUploadHeader(
      { name: "a.bin", size: 3, type: "" },
      { nonce: NONCE, text: "", replyTo: null },
    );
    await expect(framedBody(header, gone)).rejects.toBe("invalid_media");
  });
});

describe("fileToBase64", () => {
  it("gives the bytes in Base64, as a data URL carries them", async () => {
    const file = new File([new Uint8Array([0xfb, 0xff, 0xbf, 0, 1])], "a.png", { type: "image/png" });
    await expect(fileToBase64(file)).resolves.toBe("+/+/AAE=");
    // Longer than one chunk of the conversion, and not a multiple of three.
    const long = new Uint8Array(0x8000 * 2 + 1).map((_, i) => i * 7);
    const encoded = await fileToBase64(new Blob([long]));
    expect(Uint8Array.from(atob(encoded), (c) => c.charCodeAt(0))).toEqual(long);
  });

  it("refuses a file that can no longer be read", async () => {
    const gone = { arrayBuffer: () => Promise.reject(new DOMException("gone", "NotReadableError")) } as Blob;
    await expect(fileToBase64(gone)).rejects.toBe("invalid_media");
  });
});
