// Reads back what the checks need from a TrueType file: its table directory and the characters its
// Unicode cmap subtable (format 4) maps to a glyph other than .notdef.

export function readTables(bytes) {
  const buf = Buffer.from(bytes);
  if (buf.length < 12 || buf.readUInt32BE(0) !== 0x00010000) throw new Error("not a TrueType font");
  const count = buf.readUInt16BE(4);
  const tables = new Map();
  for (let i = 0; i < count; i++) {
    const at = 12 + i * 16;
    const tag = buf.toString("latin1", at, at + 4);
    const offset = buf.readUInt32BE(at + 8);
    const length = buf.readUInt32BE(at + 12);
    if (offset + length > buf.length) throw new Error(`table ${tag} runs past the end of the file`);
    tables.set(tag, {
      checksum: buf.readUInt32BE(at + 4),
      offset,
      length,
      data: buf.subarray(offset, offset + length),
    });
  }
  return tables;
}

export function readCmap(bytes) {
  const cmap = readTables(bytes).get("cmap");
  if (!cmap) throw new Error("the font has no cmap table");
  const data = cmap.data;
  const count = data.readUInt16BE(2);
  let subtable = null;
  for (let i = 0; i < count; i++) {
    const platform = data.readUInt16BE(4 + i * 8);
    const encoding = data.readUInt16BE(6 + i * 8);
    if (platform === 3 && encoding === 1) subtable = data.readUInt32BE(8 + i * 8);
  }
  if (subtable === null) throw new Error("the font has no Windows Unicode cmap subtable");
  if (data.readUInt16BE(subtable) !== 4) throw new Error("the Unicode cmap subtable is not format 4");
  const segCount = data.readUInt16BE(subtable + 6) / 2;
  const ends = subtable + 14;
  const starts = ends + segCount * 2 + 2;
  const deltas = starts + segCount * 2;
  const rangeOffsets = deltas + segCount * 2;
  const mapped = new Map();
  for (let i = 0; i < segCount; i++) {
    const end = data.readUInt16BE(ends + i * 2);
    const start = data.readUInt16BE(starts + i * 2);
    const delta = data.readUInt16BE(deltas + i * 2);
    const rangeOffset = data.readUInt16BE(rangeOffsets + i * 2);
    for (let code = start; code <= end && code !== 0xffff; code++) {
      let glyph;
      if (rangeOffset === 0) {
        glyph = (code + delta) & 0xffff;
      } else {
        const at = rangeOffsets + i * 2 + rangeOffset + (code - start) * 2;
        glyph = data.readUInt16BE(at);
        if (glyph !== 0) glyph = (glyph + delta) & 0xffff;
      }
      if (glyph !== 0) mapped.set(code, glyph);
    }
  }
  return mapped;
}
