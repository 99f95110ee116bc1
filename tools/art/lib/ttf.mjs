// Writes a TrueType font with simple glyphs only: the tables cmap (format 4), glyf, loca, head, hhea, hmtx,
// maxp, name, OS/2 and post (format 3, no glyph names). All outlines are made of on-curve points on a cell
// grid, so no hinting or curve handling is needed. The dates in head are fixed: the same glyph table always
// gives the same file.

class Writer {
  constructor() {
    this.parts = [];
  }
  u8(v) {
    this.parts.push(Buffer.from([v & 0xff]));
    return this;
  }
  i8(v) {
    const b = Buffer.alloc(1);
    b.writeInt8(v);
    this.parts.push(b);
    return this;
  }
  u16(v) {
    const b = Buffer.alloc(2);
    b.writeUInt16BE(v);
    this.parts.push(b);
    return this;
  }
  i16(v) {
    const b = Buffer.alloc(2);
    b.writeInt16BE(v);
    this.parts.push(b);
    return this;
  }
  u32(v) {
    const b = Buffer.alloc(4);
    b.writeUInt32BE(v >>> 0);
    this.parts.push(b);
    return this;
  }
  bytes(buf) {
    this.parts.push(Buffer.from(buf));
    return this;
  }
  tag(text) {
    return this.bytes(Buffer.from(text.padEnd(4, " ").slice(0, 4), "latin1"));
  }
  done() {
    return Buffer.concat(this.parts);
  }
}

const FLAG_ON_CURVE = 0x01;
const FLAG_X_SHORT = 0x02;
const FLAG_Y_SHORT = 0x04;
const FLAG_REPEAT = 0x08;
const FLAG_X_SAME_OR_POSITIVE = 0x10;
const FLAG_Y_SAME_OR_POSITIVE = 0x20;

function bounds(contours) {
  const xs = contours.flat().map((p) => p[0]);
  const ys = contours.flat().map((p) => p[1]);
  if (xs.length === 0) return { xMin: 0, yMin: 0, xMax: 0, yMax: 0 };
  return { xMin: Math.min(...xs), yMin: Math.min(...ys), xMax: Math.max(...xs), yMax: Math.max(...ys) };
}

// One coordinate delta: its flag bits and the bytes it takes.
function encodeDelta(delta, shortFlag, sameFlag) {
  if (delta === 0) return { flag: sameFlag, bytes: [] };
  if (Math.abs(delta) <= 255)
    return { flag: shortFlag | (delta > 0 ? sameFlag : 0), bytes: [Math.abs(delta)] };
  return { flag: 0, bytes: [(delta >> 8) & 0xff, delta & 0xff] };
}

function encodeGlyph(contours) {
  if (contours.length === 0) return Buffer.alloc(0);
  const box = bounds(contours);
  const w = new Writer();
  w.i16(contours.length).i16(box.xMin).i16(box.yMin).i16(box.xMax).i16(box.yMax);
  let end = -1;
  for (const contour of contours) {
    end += contour.length;
    w.u16(end);
  }
  w.u16(0); // no instructions
  const flags = [];
  const xBytes = [];
  const yBytes = [];
  let [px, py] = [0, 0];
  for (const [x, y] of contours.flat()) {
    const dx = encodeDelta(x - px, FLAG_X_SHORT, FLAG_X_SAME_OR_POSITIVE);
    const dy = encodeDelta(y - py, FLAG_Y_SHORT, FLAG_Y_SAME_OR_POSITIVE);
    flags.push(FLAG_ON_CURVE | dx.flag | dy.flag);
    xBytes.push(...dx.bytes);
    yBytes.push(...dy.bytes);
    [px, py] = [x, y];
  }
  for (let i = 0; i < flags.length;) {
    let run = 1;
    while (i + run < flags.length && flags[i + run] === flags[i] && run < 256) run++;
    if (run > 1) {
      w.u8(flags[i] | FLAG_REPEAT).u8(run - 1);
    } else {
      w.u8(flags[i]);
    }
    i += run;
  }
  w.bytes(xBytes).bytes(yBytes);
  const data = w.done();
  return data.length % 2 ? Buffer.concat([data, Buffer.alloc(1)]) : data;
}

function cmapFormat4(mapping) {
  const codes = [...mapping.keys()].filter((c) => c <= 0xffff).sort((a, b) => a - b);
  const segments = [];
  for (const code of codes) {
    const last = segments[segments.length - 1];
    if (last && last.end === code - 1) last.end = code;
    else segments.push({ start: code, end: code });
  }
  segments.push({ start: 0xffff, end: 0xffff, final: true });
  const segCount = segments.length;
  const glyphIds = [];
  const idRangeOffsets = [];
  const idDeltas = [];
  segments.forEach((segment, i) => {
    if (segment.final) {
      idDeltas.push(1);
      idRangeOffsets.push(0);
      return;
    }
    const ids = [];
    for (let c = segment.start; c <= segment.end; c++) ids.push(mapping.get(c));
    const consecutive = ids.every((id, k) => id === ids[0] + k);
    if (consecutive) {
      idDeltas.push((ids[0] - segment.start) & 0xffff);
      idRangeOffsets.push(0);
    } else {
      idDeltas.push(0);
      idRangeOffsets.push((segCount - i + glyphIds.length) * 2);
      glyphIds.push(...ids);
    }
  });
  const searchRange = 2 * 2 ** Math.floor(Math.log2(segCount));
  const w = new Writer();
  const length = 16 + segCount * 8 + glyphIds.length * 2;
  w.u16(4).u16(length).u16(0);
  w.u16(segCount * 2)
    .u16(searchRange)
    .u16(Math.floor(Math.log2(segCount)))
    .u16(segCount * 2 - searchRange);
  segments.forEach((s) => w.u16(s.end));
  w.u16(0);
  segments.forEach((s) => w.u16(s.start));
  idDeltas.forEach((d) => w.u16(d));
  idRangeOffsets.forEach((o) => w.u16(o));
  glyphIds.forEach((g) => w.u16(g));
  const subtable = w.done();
  const head = new Writer().u16(0).u16(2);
  // The same subtable serves the Unicode platform and Windows' Unicode BMP encoding.
  head.u16(0).u16(3).u32(20).u16(3).u16(1).u32(20);
  return Buffer.concat([head.done(), subtable]);
}

function nameTable(names) {
  const ids = Object.keys(names)
    .map(Number)
    .sort((a, b) => a - b);
  const strings = ids.map((id) => Buffer.from(names[id], "utf16le").swap16());
  const w = new Writer()
    .u16(0)
    .u16(ids.length)
    .u16(6 + ids.length * 12);
  let offset = 0;
  ids.forEach((id, i) => {
    w.u16(3).u16(1).u16(0x409).u16(id).u16(strings[i].length).u16(offset);
    offset += strings[i].length;
  });
  strings.forEach((s) => w.bytes(s));
  return w.done();
}

function checksum(buf) {
  const padded = Buffer.concat([buf, Buffer.alloc((4 - (buf.length % 4)) % 4)]);
  let sum = 0;
  for (let i = 0; i < padded.length; i += 4) sum = (sum + padded.readUInt32BE(i)) >>> 0;
  return sum;
}

// font: { unitsPerEm, ascent, descent (positive), capHeight, names: {id: text}, glyphs: [{ contours,
// advance }], cmap: Map(code point -> glyph index), weightClass }. Glyph 0 must be .notdef.
export function buildTrueType(font) {
  const glyphData = font.glyphs.map((g) => encodeGlyph(g.contours));
  const offsets = [0];
  for (const data of glyphData) offsets.push(offsets[offsets.length - 1] + data.length);
  const glyf = Buffer.concat(glyphData);
  const loca = new Writer();
  offsets.forEach((o) => loca.u16(o / 2));

  const boxes = font.glyphs.map((g) => bounds(g.contours));
  const drawn = boxes.filter((_, i) => font.glyphs[i].contours.length > 0);
  const all = {
    xMin: Math.min(...drawn.map((b) => b.xMin)),
    yMin: Math.min(...drawn.map((b) => b.yMin)),
    xMax: Math.max(...drawn.map((b) => b.xMax)),
    yMax: Math.max(...drawn.map((b) => b.yMax)),
  };
  const advances = font.glyphs.map((g) => g.advance);
  const lsbs = boxes.map((b) => b.xMin);
  const rsbs = boxes.map((b, i) => advances[i] - b.xMax);
  const maxPoints = Math.max(...font.glyphs.map((g) => g.contours.flat().length));
  const maxContours = Math.max(...font.glyphs.map((g) => g.contours.length));

  const head = new Writer()
    .u32(0x00010000)
    .u32(0x00010000) // font revision 1.0
    .u32(0) // checksum adjustment, filled in below
    .u32(0x5f0f3cf5)
    .u16(0x000b) // baseline at y 0, left side bearing at x 0, integer scaling
    .u16(font.unitsPerEm)
    .u32(0)
    .u32(0) // created: fixed so the build is reproducible
    .u32(0)
    .u32(0) // modified
    .i16(all.xMin)
    .i16(all.yMin)
    .i16(all.xMax)
    .i16(all.yMax)
    .u16(0) // mac style
    .u16(8) // smallest readable size in pixels
    .i16(2)
    .i16(0) // short loca offsets
    .i16(0)
    .done();

  const hhea = new Writer()
    .u32(0x00010000)
    .i16(font.ascent)
    .i16(-font.descent)
    .i16(0)
    .u16(Math.max(...advances))
    .i16(Math.min(...lsbs.filter((_, i) => font.glyphs[i].contours.length > 0)))
    .i16(Math.min(...rsbs.filter((_, i) => font.glyphs[i].contours.length > 0)))
    .i16(all.xMax)
    .i16(1)
    .i16(0)
    .i16(0)
    .i16(0)
    .i16(0)
    .i16(0)
    .i16(0)
    .i16(0)
    .u16(font.glyphs.length)
    .done();

  const hmtx = new Writer();
  font.glyphs.forEach((_, i) => hmtx.u16(advances[i]).i16(lsbs[i]));

  const maxp = new Writer().u32(0x00010000).u16(font.glyphs.length).u16(maxPoints).u16(maxContours);
  maxp.u16(0).u16(0).u16(2).u16(0).u16(0).u16(0).u16(0).u16(0).u16(0).u16(0).u16(0);

  const codes = [...font.cmap.keys()].sort((a, b) => a - b);
  const em = font.unitsPerEm;
  const widths = advances.filter((a) => a > 0);
  const average = Math.round(widths.reduce((sum, a) => sum + a, 0) / widths.length);
  const os2 = new Writer()
    .u16(4)
    .i16(average)
    .u16(font.weightClass)
    .u16(5) // normal width
    .u16(0) // installable embedding
    .i16(Math.round(em * 0.6))
    .i16(Math.round(em * 0.6))
    .i16(0)
    .i16(Math.round(em * 0.1))
    .i16(Math.round(em * 0.6))
    .i16(Math.round(em * 0.6))
    .i16(0)
    .i16(Math.round(em * 0.4))
    .i16(Math.round(em * 0.1)) // strikeout size
    .i16(Math.round(font.capHeight / 2)) // strikeout position
    .i16(0)
    .bytes([2, 0, 5, 3, 0, 0, 0, 0, 0, 0]) // panose: Latin text, book weight, modern proportions
    .u32(font.unicodeRanges[0])
    .u32(font.unicodeRanges[1])
    .u32(font.unicodeRanges[2])
    .u32(font.unicodeRanges[3])
    .tag(font.vendor)
    .u16(0x00c0) // regular, use typographic metrics
    .u16(Math.min(codes[0], 0xffff))
    .u16(Math.min(codes[codes.length - 1], 0xffff))
    .i16(font.ascent)
    .i16(-font.descent)
    .i16(0)
    .u16(font.ascent)
    .u16(font.descent)
    .u32(font.codePages[0])
    .u32(font.codePages[1])
    .i16(font.capHeight) // x height: lower case maps onto the capitals
    .i16(font.capHeight)
    .u16(0)
    .u16(32)
    .u16(1)
    .done();

  const post = new Writer()
    .u32(0x00030000)
    .u32(0)
    .i16(-Math.round(em * 0.1))
    .i16(Math.round(em * 0.1));
  post.u32(0).u32(0).u32(0).u32(0).u32(0);

  const tables = {
    "OS/2": os2,
    cmap: cmapFormat4(font.cmap),
    glyf,
    head,
    hhea,
    hmtx: hmtx.done(),
    loca: loca.done(),
    maxp: maxp.done(),
    name: nameTable(font.names),
    post: post.done(),
  };
  const tags = Object.keys(tables).sort();
  const numTables = tags.length;
  const searchRange = 16 * 2 ** Math.floor(Math.log2(numTables));
  const directory = new Writer()
    .u32(0x00010000)
    .u16(numTables)
    .u16(searchRange)
    .u16(Math.floor(Math.log2(numTables)))
    .u16(numTables * 16 - searchRange);
  let offset = 12 + numTables * 16;
  let headOffset = 0;
  const bodies = [];
  for (const tag of tags) {
    const data = tables[tag];
    if (tag === "head") headOffset = offset;
    directory.tag(tag).u32(checksum(data)).u32(offset).u32(data.length);
    const padded = Buffer.concat([data, Buffer.alloc((4 - (data.length % 4)) % 4)]);
    bodies.push(padded);
    offset += padded.length;
  }
  const file = Buffer.concat([directory.done(), ...bodies]);
  file.writeUInt32BE((0xb1b0afba - checksum(file)) >>> 0, headOffset + 8);
  return file;
}
