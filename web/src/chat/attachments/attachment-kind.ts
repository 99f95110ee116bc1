// How a received attachment is shown, from its media type and size alone.

// The types the page plays or shows itself; any other type is offered as a file to download.
const inlineTypes: ReadonlySet<string> = new Set([
  "image/jpeg",
  "image/png",
  "image/webp",
  "image/gif",
  "video/mp4",
  "video/quicktime",
  "video/webm",
  "video/ogg",
  "audio/mpeg",
  "audio/mp4",
  "audio/wav",
  "audio/ogg",
  "audio/webm",
]);

export const octetStream = "application/octet-stream";

// A video above this size comes over the host's large-transfer path, and only once the user asks to watch it.
export const largeVideoBytes = 8 * 1024 * 1024;

export type AttachmentKind = "file" | "photo" | "video" | "audio";

// A type of no media family at all (a server's "text/plain", say) is a file as well: a player could never
// show it, while the card still lets the user save it.
export function attachmentKind(type: string): AttachmentKind {
  if (type === octetStream) return "file";
  if (type.startsWith("image/")) return "photo";
  if (type.startsWith("video/")) return "video";
  if (type.startsWith("audio/")) return "audio";
  return "file";
}

// A type outside the list is never fetched for showing: it keeps its placeholder or card.
export const showsInline = (type: string): boolean => inlineTypes.has(type);

export const isLargeVideo = (type: string, size?: number): boolean =>
  type.startsWith("video/") && (size ?? 0) > largeVideoBytes;
