// The two ways an attached file's bytes leave the page: Base64 inside a chat_send, or the framed body of
// chat_send_file, which the host checks and hands to the server unchanged.
import { mediaTypeOf, octetStream, type AttachedFile } from "./media-type";

// A file that cannot be read (gone or changed on disk since it was chosen) is refused like a bad file.
const UNREADABLE = "invalid_media";

// The Base64 of a data URL's payload. Read as bytes rather than through a FileReader, whose events the engine
// schedules on its own timers.
export async function fileToBase64(file: Blob): Promise<string> {
  const bytes = new Uint8Array(await readBytes(file));
  const chunk = 0x8000;
  let binary = "";
  for (let at = 0; at < bytes.length; at += chunk) {
    binary += String.fromCharCode(...bytes.subarray(at, at + chunk));
  }
  return btoa(binary);
}

async function readBytes(file: Blob): Promise<ArrayBuffer> {
  try {
    return await file.arrayBuffer();
  } catch {
    throw UNREADABLE;
  }
}

// What the server needs besides the bytes. The host itself reads only `name`.
export interface FileUploadHeader {
  client_id: string;
  body: string;
  reply_to: number | null;
  name: string;
  // Left out for a plain file.
  video_type?: string;
}

export function fileUploadHeader(
  file: AttachedFile,
  draft: { nonce: string; text: string; replyTo: number | null },
): FileUploadHeader {
  const type = mediaTypeOf(file);
  // Built key by key: the server reads the keys in this order.
  return {
    client_id: draft.nonce,
    body: draft.text,
    reply_to: draft.replyTo,
    name: file.name,
    ...(type === octetStream ? {} : { video_type: type }),
  };
}

// The header's UTF-8 length as 4 bytes, big-endian, then the header, then the file's bytes unchanged.
export async function framedBody(header: FileUploadHeader, file: Blob): Promise<Uint8Array<ArrayBuffer>> {
  const head = new TextEncoder().encode(JSON.stringify(header));
  const bytes = await readBytes(file);
  const body = new Uint8Array(4 + head.length + bytes.byteLength);
  new DataView(body.buffer).setUint32(0, head.length, false);
  body.set(head, 4);
  body.set(new Uint8Array(bytes), 4 + head.length);
  return body;
}
