import { describe, expect, it } from "vitest";

import { mediaTypeOf, needsFileUpload, octetStream, type AttachedFile } from "./media-type";

const MiB = 1024 * 1024;
const file = (name: string, type: string, size = 1000): AttachedFile => ({ name, type, size });

describe("the media type of an attached file, and how it travels", () => {
  it.each([
    {
      case: "a photo the system reports no type for",
      file: file("photo.JPG", ""),
      type: "image/jpeg",
      framed: false,
    },
    { case: "a jpeg by its other ending", file: file("a.b.jpeg", ""), type: "image/jpeg", framed: false },
    {
      case: "a name without a dot, looked up whole",
      file: file("PNG", ""),
      type: "image/png",
      framed: false,
    },
    {
      case: "an ending the table does not know",
      file: file("notes.txt", ""),
      type: octetStream,
      framed: true,
    },
    { case: "no name, no type", file: file("", ""), type: octetStream, framed: true },
    {
      case: "a name that is a property of every object",
      file: file("constructor", ""),
      type: octetStream,
      framed: true,
    },
    {
      case: "the system's type wins over the ending",
      file: file("song.jpg", "audio/mpeg"),
      type: "audio/mpeg",
      framed: false,
    },
    { case: "a type no page plays", file: file("a.pdf", "application/pdf"), type: octetStream, framed: true },
    { case: "audio/x-wav", file: file("a", "audio/x-wav"), type: "audio/wav", framed: false },
    { case: "audio/wave", file: file("a", "audio/wave"), type: "audio/wav", framed: false },
    { case: "audio/x-m4a", file: file("a", "audio/x-m4a"), type: "audio/mp4", framed: false },
    { case: "audio/mp3", file: file("a", "audio/mp3"), type: "audio/mpeg", framed: false },
    { case: "a small QuickTime video", file: file("clip.mov", ""), type: "video/quicktime", framed: true },
    {
      case: "a photo of exactly 8 MiB",
      file: file("a.png", "image/png", 8 * MiB),
      type: "image/png",
      framed: false,
    },
    { case: "a 9 MiB photo", file: file("a.png", "image/png", 9 * MiB), type: octetStream, framed: true },
    { case: "a 9 MiB MP4", file: file("a.mp4", "video/mp4", 9 * MiB), type: "video/mp4", framed: true },
    {
      case: "a 9 MiB WebM found by its ending",
      file: file("a.webm", "", 9 * MiB),
      type: "video/webm",
      framed: true,
    },
    { case: "a 9 MiB Ogg video", file: file("a.ogv", "video/ogg", 9 * MiB), type: octetStream, framed: true },
    { case: "a 9 MiB sound", file: file("a.mp3", "audio/mpeg", 9 * MiB), type: octetStream, framed: true },
  ])("$case", ({ file: attached, type, framed }) => {
    expect(mediaTypeOf(attached)).toBe(type);
    expect(needsFileUpload(attached)).toBe(framed);
  });
});
