// How a received attachment is shown, from its media type and size alone.
import { inlineMediaMaxBytes, inlineMediaTypes, octetStream } from "../media/media-type";

export { octetStream };

const inlineTypes: ReadonlySet<string> = new Set(inlineMediaTypes);

// A video above the inline limit comes over the host's large-transfer path, and only once the user asks to
// watch it.
export const largeVideoBytes = inlineMediaMaxBytes;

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
