// Which media type an attached file has, and whether it can travel inside a chat_send or needs the framed
// upload. The server and the receiving page act on the type alone, so the decision is made once, here.

// The types a receiving page plays or shows inline; everything else is a plain file.
export const inlineMediaTypes: readonly string[] = [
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
];

export const octetStream = "application/octet-stream";

// The largest attachment that goes inline, Base64 inside the JSON of chat_send.
export const inlineMediaMaxBytes = 8 * 1024 * 1024;

// The largest attachment at all; the host refuses a larger file part of a framed upload.
export const attachmentMaxBytes = 50 * 1024 * 1024;

// Other names that systems give the same types.
const typeAliases: ReadonlyMap<string, string> = new Map([
  ["audio/x-wav", "audio/wav"],
  ["audio/wave", "audio/wav"],
  ["audio/x-m4a", "audio/mp4"],
  ["audio/mp3", "audio/mpeg"],
]);

// For files the system reports no type for.
const extensionTypes: ReadonlyMap<string, string> = new Map([
  ["jpg", "image/jpeg"],
  ["jpeg", "image/jpeg"],
  ["png", "image/png"],
  ["gif", "image/gif"],
  ["webp", "image/webp"],
  ["mp4", "video/mp4"],
  ["mov", "video/quicktime"],
  ["webm", "video/webm"],
  ["mp3", "audio/mpeg"],
  ["wav", "audio/wav"],
  ["ogg", "audio/ogg"],
  ["m4a", "audio/mp4"],
]);

// Videos stay videos above the inline limit: the receiver fetches them only when asked to watch.
const largeMediaTypes: ReadonlySet<string> = new Set(["video/mp4", "video/webm", "video/quicktime"]);

export type AttachedFile = Pick<File, "name" | "size" | "type">;

function ownType(file: AttachedFile): string {
  const alias = typeAliases.get(file.type);
  if (alias !== undefined) return alias;
  if (file.type !== "") return file.type;
  const extension = file.name.slice(file.name.lastIndexOf(".") + 1).toLowerCase();
  return extensionTypes.get(extension) ?? "";
}

export function mediaTypeOf(file: AttachedFile): string {
  const type = ownType(file);
  if (file.size > inlineMediaMaxBytes && !largeMediaTypes.has(type)) return octetStream;
  return inlineMediaTypes.includes(type) ? type : octetStream;
}

// Large files, plain files and QuickTime videos go as a framed upload.
export function needsFileUpload(file: AttachedFile): boolean {
  if (file.size > inlineMediaMaxBytes) return true;
  const type = mediaTypeOf(file);
  return type === octetStream || type === "video/quicktime";
}
