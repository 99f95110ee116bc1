// Geometry of the page as the user sees it, measured in the page: where a thing is, whether an area scrolls,
// whether a text fits its box.

// The box of the first element the locator finds, in CSS pixels of the viewport.
export async function box(locator) {
  return locator.evaluate((element) => {
    const { left, top, right, bottom } = element.getBoundingClientRect();
    return { left, top, right, bottom };
  });
}

// True when `inner` lies wholly inside `outer` (to a pixel's rounding).
export function inside(inner, outer) {
  return (
    inner.left >= outer.left - 0.5 &&
    inner.top >= outer.top - 0.5 &&
    inner.right <= outer.right + 0.5 &&
    inner.bottom <= outer.bottom + 0.5
  );
}

export async function viewport(page) {
  return page.evaluate(() => ({ left: 0, top: 0, right: window.innerWidth, bottom: window.innerHeight }));
}

// How far the element's content reaches past its own box, down and across; 0 and 0 when nothing is hidden.
export async function overflow(locator) {
  return locator.evaluate((element) => ({
    down: element.scrollHeight - element.clientHeight,
    across: element.scrollWidth - element.clientWidth,
  }));
}

// The number of lines a block of text takes.
export async function lines(locator) {
  return locator.evaluate((element) => {
    const style = getComputedStyle(element);
    const text = element.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom);
    return Math.round(text / parseFloat(style.lineHeight));
  });
}
