// Whether a file may be offered for sending at all. The host applies the same name rule to every framed
// upload and to every name it saves, so both read one table of cases (tests/data/file_names.json).
import { attachmentMaxBytes } from "./media-type";

const longestName = 180; // Unicode scalar values, untrimmed

// Unicode's White_Space, as the host trims. String.prototype.trim differs: it strips U+FEFF, which is
// no white space, so a name of byte-order marks around ".." would pass the host's rule and fail the page's.
const whiteSpace = /^[\t-\r \u0085\u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000]+|[\t-\r \u0085\u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000]+$/g;

// Controls, both separators, and half a surrogate pair: the host reads the name as UTF-8, in which a lone
// surrogate cannot be written.
const refused = /[\u0000-\u001f\u007f-\u009f/\\]|[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/;

export function isValidFileName(name: string): boolean {
  const trimmed = name.replace(whiteSpace, "");
  if (trimmed === "" || trimmed === "." || trimmed === "..") return false;
  if ([...name].length > longestName) return false;
  return !refused.test(name);
}

// A file the composer may attach: not empty, not over the attachment limit, with a name both sides accept.
export function isOfferableFile(file: Pick<File, "name" | "size">): boolean {
  return file.size >= 1 && file.size <= attachmentMaxBytes && isValidFileName(file.name);
}
