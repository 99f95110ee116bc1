// Puts a text on the clipboard that is not known yet. The engine grants clipboard writes only while the click
// that asked for them is recent, and a server answer may take longer: with clipboard items the write starts at
// once and the text follows when it arrives. True when the text ended up on the clipboard.
export async function copyPromisedText(text: Promise<string>): Promise<boolean> {
  try {
    const clipboard = navigator.clipboard;
    if (typeof ClipboardItem !== "undefined" && typeof clipboard?.write === "function") {
      const blob = text.then((value) => new Blob([value], { type: "text/plain" }));
      // The write reports a failed text itself; the promise must not also count as unhandled.
      blob.catch(() => {});
      await clipboard.write([new ClipboardItem({ "text/plain": blob })]);
      return true;
    }
    const value = await text;
    await clipboard.writeText(value);
    return true;
  } catch {
    return false;
  }
}
