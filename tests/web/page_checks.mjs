// What the browser scripts check a page with: waiting for a condition, failing
// with a message, and the canvas against a PNG the page can load.
export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
export async function until(what, test, timeout = 10000) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) throw new Error("timed out waiting for " + what);
    await sleep(20);
  }
}
export function check(condition, message) {
  if (!condition) throw new Error(message);
}

// In the page: how many pixels of the canvas (or of the picture kept in the
// page's window.keptPicture, when `kept`) differ from the PNG at `url` (and
// the first one).
export async function differences(page, url, kept = false) {
  return page.evaluate(async (url, kept) => {
    const image = new Image();
    image.src = url;
    await image.decode();
    const reference = document.createElement("canvas");
    reference.width = image.width;
    reference.height = image.height;
    const context = reference.getContext("2d");
    context.drawImage(image, 0, 0);
    const want = context.getImageData(0, 0, image.width, image.height).data;
    const canvas = document.getElementById("glidebox-canvas");
    if (canvas.width !== image.width || canvas.height !== image.height) return {count: -1};
    const have = (kept ? window.keptPicture : canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height)).data;
    let count = 0, first = null;
    for (let i = 0; i < want.length; i += 4) {
      if (want[i] !== have[i] || want[i + 1] !== have[i + 1] || want[i + 2] !== have[i + 2]) {
        if (count++ === 0) first = {x: (i / 4) % canvas.width, y: Math.floor(i / 4 / canvas.width), want: [...want.slice(i, i + 3)], have: [...have.slice(i, i + 3)]};
      }
    }
    return {count, first};
  }, url, kept);
}
