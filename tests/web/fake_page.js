// The page's side of the browser's window system for its tests under node:
// the calls web_window_system.cpp makes, recorded, and a canvas that takes
// every hand-over at once.
globalThis.glideboxPage = {
  events: [],  // page events the test queues, as the page writes them
  calls: [],   // "create", "destroy", "present X Y W H", "sleep MS", ...
  canvas: null,
  width: 0,
  createWindow(title, width, height) {
    this.calls.push("create");
    this.width = width;
    this.canvas = new Uint8Array(width * height * 4);
  },
  setCopyMenu() {},
  destroyWindow() {
    this.calls.push("destroy");
  },
  present(rgba, width, at, count) {
    const boxes = Array.from(HEAP32.subarray(at >> 2, (at >> 2) + count * 4));
    const shown = [];
    for (let i = 0; i < boxes.length; i += 4) {
      const [x, y, w, h] = boxes.slice(i, i + 4);
      shown.push(`${x} ${y} ${w} ${h}`);
      for (let row = y; row < y + h; ++row) {
        const start = (row * width + x) * 4;
        this.canvas.set(HEAPU8.subarray(rgba + start, rgba + start + w * 4), start);
      }
    }
    this.calls.push("present " + shown.join(", "));
  },
  // The canvas pixel as 0xRRGGBB.
  pixel(x, y) {
    const at = (y * this.width + x) * 4;
    return (this.canvas[at] << 16) | (this.canvas[at + 1] << 8) | this.canvas[at + 2];
  },
  setTextCursor() {},
  takeEvent() {
    return this.events.length ? this.events.shift() : null;
  },
  nextEvent() {
    if (!this.events.length) throw new Error("the program waits for an event the test never queues");
    return Promise.resolve();
  },
  // The copy menu: open while the test says so; the program's wait for it to
  // close closes it.
  menuIsOpen: false,
  menuOpen() {
    return this.menuIsOpen;
  },
  menuClosed() {
    this.calls.push("menu wait");
    this.menuIsOpen = false;
    return Promise.resolve();
  },
  sleep(milliseconds) {
    this.calls.push(`sleep ${milliseconds}`);
    return Promise.resolve();
  },
  beep() {},
  messageBox() {
    this.calls.push("box");
    return Promise.resolve(0);
  },
  copyText() {
    return Promise.resolve(1);
  },
  copyPicture() {
    return Promise.resolve(1);
  },
};
