// Whether a file may be offered for sending at all. The host applies the same name rule to every framed
// upload and to every name it saves, so both read one table of cases (tests/data/file_names.json).
import { attachmentMaxBytes } from "./media-type";

const longestName = 180; // Unicode scalar values, untrimmed

// Unicode's White_Space, as the host trims. String.prototype.trim differs: it strips U+FEFF, which is no
// white space, so a name of byte-order marks around ".." would pass the host's rule and fail the page's.
function isWhiteSpace(c: number): boolean {
  return (
    (c >= 0x09 && c <= 0x0d) ||
    c === 0x20 ||
    c === 0x85 ||
    c === 0xa0 ||
    c === 0x1680 ||
    (c >= 0x2000 && c <= 0x200a) ||
    c === 0x2028 ||
    c === 0x2029 ||
    c === 0x202f ||
    c === 0x205f ||
    c === 0x3000
  );
}

const isControl = (c: number) => c < 0x20 || (c >= 0x7f && c <= 0x9f);
const isSeparator = (c: number) => c === 0x2f || c === 0x5c; // "/" and "\"
// Half a surrogate pair: the host reads the name as UTF-8, in which it cannot be written.
const isLoneSurrogate = (c: number) => c >= 0xd800 && c <= 0xdfff;

function trimmed(points: readonly number[]): number[] {
  let start = 0;
  let end = points.length;
  while (start < end && isWhiteSpace(points[start]!)) start += 1;
  while (end > start && isWhiteSpace(points[end - 1]!)) end -= 1;
  return points.slice(start, end);
}

export function isValidFileName(name: string): boolean {
  // Code points: a pair counts once, as the host counts the scalar value it encodes.
  const points = [...name].map((character) => character.codePointAt(0)!);
  if (points.length > longestName) return false;
  const inner = String.fromCodePoint(...trimmed(points));
  if (inner === "" || inner === "." || inner === "..") return false;
  return !points.some((c) => isControl(c) || isSeparator(c) || isLoneSurrogate(c));
}

// A file the composer may attach: not empty, not over the attachment limit, with a name both sides accept.
export function isOfferableFile(file: Pick<File, "name" | "size">): boolean {
  return file.size >= 1 && file.size <= attachmentMaxBytes && isValidFileName(file.name);
}
