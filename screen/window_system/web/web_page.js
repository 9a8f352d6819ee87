// The page's side of the browser's window system (web_window_system.cpp calls
// the glideboxPage object): the window drawn by the page, its canvas, the copy
// menu, the message boxes, the keyboard, the clipboard and the alert sound.
// The program runs on the page's one thread and gives it back while it sleeps
// or waits; events wait here until the program takes them.
"use strict";

const glideboxPage = (() => {
  const $ = (id) => document.getElementById(id);
  const events = [];
  let wake = null;  // resolves the program's wait for an event
  let running = false;
  let picture = null;  // {width, height, cellWidth, cellHeight, image}
  let box = null;      // the open message box: {buttons, answers, finish}
  let menu = null;     // the open copy menu
  const timing = {};   // milliseconds since the page's start, for the measurements

  function push(event) {
    events.push(event);
    if (wake) {
      const resolve = wake;
      wake = null;
      resolve();
    }
  }

  // --- keyboard --------------------------------------------------------------
  function flags(e) {
    return (e.ctrlKey ? "c" : "") + (e.shiftKey ? "s" : "") + (e.altKey ? "a" : "") + (e.metaKey ? "m" : "");
  }
  // Asks the program's key table whether the game reads this key (then the
  // browser's own action is prevented).
  function isGameKey(e) {
    const code = allocate(e.code), key = allocate(e.key);
    const f = (e.ctrlKey ? 1 : 0) | (e.shiftKey ? 2 : 0) | (e.altKey ? 4 : 0) | (e.metaKey ? 8 : 0);
    const answer = Module._glidebox_is_game_key(code, key, f);
    Module._free(code);
    Module._free(key);
    return answer !== 0;
  }
  function allocate(text) {
    const size = lengthBytesUTF8(text) + 1;
    const buffer = Module._malloc(size);
    stringToUTF8(text, buffer, size);
    return buffer;
  }
  window.addEventListener("keydown", (e) => {
    if (box) return boxKey(e);
    if (menu) return menuKey(e);
    if (!running || !picture) return;
    if (e.key === "ContextMenu" || (e.shiftKey && e.key === "F10")) {
      e.preventDefault();
      const r = $("glidebox-canvas").getBoundingClientRect();
      return openMenu(r.left + 8, r.top + 8);
    }
    if (isGameKey(e)) e.preventDefault();
    push("down\t" + e.code + "\t" + e.key + "\t" + flags(e));
  });
  window.addEventListener("keyup", (e) => {
    if (box || menu || !running || !picture) return;
    push("up\t" + e.code + "\t" + e.key + "\t" + flags(e));
  });

  // --- the window ------------------------------------------------------------
  // Whole device pixels per picture pixel, never smoothed, by the program's rule.
  function layOut() {
    if (!picture) return;
    const ratio = window.devicePixelRatio || 1;
    const cssPerPixel = Module._glidebox_css_pixels_per_picture_pixel(ratio);
    const canvas = $("glidebox-canvas");
    canvas.style.width = picture.width * cssPerPixel + "px";
    canvas.style.height = picture.height * cssPerPixel + "px";
    // The client area: the picture, or what the page leaves of it; the scroll
    // bars as the shared rule says (whole cells).
    const client = $("glidebox-client");
    const frame = $("glidebox-window");
    const spareWidth = window.innerWidth - (frame.offsetWidth - client.clientWidth) - 16;
    const spareHeight = window.innerHeight - (frame.offsetHeight - client.clientHeight) - 16;
    const fit = (spare, size) => Math.max(0, Math.min(size, Module._glidebox_picture_pixels_in(spare, cssPerPixel)));
    const fitWidth = fit(spareWidth, picture.width), fitHeight = fit(spareHeight, picture.height);
    const across = Module._glidebox_scroll_max(picture.width / picture.cellWidth, picture.cellWidth, fitWidth);
    const down = Module._glidebox_scroll_max(picture.height / picture.cellHeight, picture.cellHeight, fitHeight);
    client.style.overflowX = across >= 0 ? "scroll" : "hidden";
    client.style.overflowY = down >= 0 ? "scroll" : "hidden";
    client.style.width = fitWidth * cssPerPixel + "px";
    client.style.height = fitHeight * cssPerPixel + "px";
    picture.scroll = {across, down, cssPerPixel, ratio};
    snapScroll();
  }
  function snapScroll() {
    const client = $("glidebox-client");
    const s = picture && picture.scroll;
    if (!s) return;
    const cellX = picture.cellWidth * s.cssPerPixel, cellY = picture.cellHeight * s.cssPerPixel;
    const x = Math.min(Math.max(Math.round(client.scrollLeft / cellX), 0), Math.max(s.across, 0)) * cellX;
    const y = Math.min(Math.max(Math.round(client.scrollTop / cellY), 0), Math.max(s.down, 0)) * cellY;
    if (client.scrollLeft !== x) client.scrollLeft = x;
    if (client.scrollTop !== y) client.scrollTop = y;
  }

  function createWindow(title, width, height, cellWidth, cellHeight) {
    document.title = title;
    $("glidebox-title").textContent = title;
    const canvas = $("glidebox-canvas");
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext("2d", {alpha: false});
    context.imageSmoothingEnabled = false;
    picture = {width, height, cellWidth, cellHeight, context, image: context.createImageData(width, height)};
    $("glidebox-ended").hidden = true;
    $("glidebox-window").hidden = false;
    running = true;
    layOut();
  }
  function destroyWindow() {
    closeMenu();
    picture = null;
    $("glidebox-window").hidden = true;
  }
  // The program's picture (RGBA in its memory) goes onto the canvas at most
  // once per animation frame: a second present within a frame waits for the
  // next one, and then puts whatever the picture is by then.
  let pending = null;          // {rgba, width, left, top, right, bottom}
  let putThisFrame = false;
  function put() {
    const {rgba, width, left, top, right, bottom} = pending;
    pending = null;
    putThisFrame = true;
    const start = top * width * 4;
    picture.image.data.set(HEAPU8.subarray(rgba + start, rgba + bottom * width * 4), start);
    picture.context.putImageData(picture.image, 0, 0, left, top, right - left, bottom - top);
  }
  function frame() {
    putThisFrame = false;
    // A new device pixel ratio (zoom, another screen) may change the scale alone.
    if (picture && picture.scroll && picture.scroll.ratio !== window.devicePixelRatio) layOut();
    if (pending && picture) put();
    requestAnimationFrame(frame);
  }
  requestAnimationFrame(frame);
  function present(rgba, width, x, y, w, h) {
    if (!picture) return;
    if (pending) {
      x = Math.min(x, pending.left), y = Math.min(y, pending.top);
      w = Math.max(x + w, pending.right) - x, h = Math.max(y + h, pending.bottom) - y;
    }
    pending = {rgba, width, left: x, top: y, right: x + w, bottom: y + h};
    if (!putThisFrame) put();
  }
  function setTextCursor(visible, column, row) {
    const cursor = $("glidebox-cursor");
    cursor.hidden = !visible || !picture;
    if (cursor.hidden) return;
    const scale = picture.scroll ? picture.scroll.cssPerPixel : 1;
    cursor.style.left = column * picture.cellWidth * scale + "px";
    cursor.style.top = ((row + 1) * picture.cellHeight - 2) * scale + "px";
    cursor.style.width = picture.cellWidth * scale + "px";
  }
  function programEnded(exitCode) {
    running = false;
    destroyWindow();
    $("glidebox-ended").hidden = false;
    $("glidebox-ended").dataset.exitCode = String(exitCode);
    $("glidebox-restart").focus();
  }

  // --- the copy menu ---------------------------------------------------------
  // The program's texts; "&" marks each command's key.
  function setCopyMenu(copyMenu, copyText, copyPicture) {
    label($("glidebox-copy-menu"), copyMenu);
    label($("glidebox-copy-text"), copyText);
    label($("glidebox-copy-picture"), copyPicture);
  }
  function openMenu(x, y) {
    closeMenu();
    menu = $("glidebox-menu");
    menu.style.left = x + "px";
    menu.style.top = y + "px";
    menu.hidden = false;
    $("glidebox-submenu").hidden = false;
  }
  function closeMenu() {
    if (!menu) return;
    menu.hidden = true;
    menu = null;
  }
  function choose(command) {
    closeMenu();
    push(command);
  }
  function menuKey(e) {
    e.preventDefault();
    const key = e.key.toLowerCase();
    if (e.key === "Escape") closeMenu();
    else if (key === $("glidebox-copy-text").dataset.accelerator) choose("copy-text");
    else if (key === $("glidebox-copy-picture").dataset.accelerator) choose("copy-picture");
  }

  // --- message boxes ---------------------------------------------------------
  // The page's words for each answer a button gives (the program's BoxAnswer).
  const kLabels = ["OK", "キャンセル", "中止(&A)", "再試行(&R)", "無視(&I)", "はい(&Y)", "いいえ(&N)"];
  const kIcons = ["stop", "question", "exclamation", "information", ""];
  // A button's or a menu command's text, the key after "&" underlined.
  function label(element, text) {
    const amp = text.indexOf("&");
    element.textContent = "";
    delete element.dataset.accelerator;
    if (amp < 0) return void (element.textContent = text);
    element.append(text.slice(0, amp));
    const u = document.createElement("u");
    u.textContent = text[amp + 1];
    element.append(u, text.slice(amp + 2));
    element.dataset.accelerator = text[amp + 1].toLowerCase();
  }
  // `answers`: the program's buttons, left to right; the first is the default one.
  function messageBox(caption, text, answers, icon) {
    if (!answers.length || !answers.every((answer) => kLabels[answer])) return Promise.resolve(-1);
    closeMenu();
    return new Promise((resolve) => {
      $("glidebox-box-caption").textContent = caption;
      $("glidebox-box-text").textContent = text.replace(/\r\n/g, "\n");
      $("glidebox-box-icon").className = "glidebox-icon " + kIcons[icon];
      const row = $("glidebox-box-buttons");
      row.textContent = "";
      const elements = answers.map((answer) => {
        const button = document.createElement("button");
        label(button, kLabels[answer]);
        button.addEventListener("click", () => finish(answer));
        row.append(button);
        return button;
      });
      const finish = (answer) => {
        box = null;
        $("glidebox-modal").hidden = true;
        resolve(answer);
      };
      box = {answers, elements, finish};
      $("glidebox-modal").hidden = false;
      elements[0].focus();  // the first button is the default one
    });
  }
  function boxKey(e) {
    const {answers, elements, finish} = box;
    const focused = elements.indexOf(document.activeElement);
    if (e.key === "Enter" || e.key === " ") {
      e.preventDefault();
      return finish(answers[Math.max(focused, 0)]);
    }
    if (e.key === "Escape") {
      e.preventDefault();
      // Esc answers Cancel, else No (as the desktop's Yes/No box does), or OK
      // when it is the only button; Abort/Retry/Ignore has no answer for it.
      if (answers.includes(1)) return finish(1);
      if (answers.includes(6)) return finish(6);
      if (answers.length === 1) return finish(answers[0]);
      return;
    }
    if (e.key === "Tab" || e.key.startsWith("Arrow")) {
      e.preventDefault();
      const back = e.shiftKey || e.key === "ArrowLeft" || e.key === "ArrowUp";
      const next = (Math.max(focused, 0) + (back ? elements.length - 1 : 1)) % elements.length;
      return elements[next].focus();
    }
    const hit = elements.findIndex((b) => b.dataset.accelerator === e.key.toLowerCase());
    e.preventDefault();
    if (hit >= 0 && !e.ctrlKey) finish(answers[hit]);
  }

  // --- clipboard and sound ---------------------------------------------------
  async function copyText(text) {
    try {
      await navigator.clipboard.writeText(text);
      return 1;
    } catch (e) {
      console.warn("glidebox: the clipboard refused the text:", e);
      return 0;
    }
  }
  async function copyPicture(rgba, width, height) {
    try {
      const canvas = document.createElement("canvas");
      canvas.width = width;
      canvas.height = height;
      canvas.getContext("2d").putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer), width, height), 0, 0);
      const png = await new Promise((resolve) => canvas.toBlob(resolve, "image/png"));
      await navigator.clipboard.write([new ClipboardItem({"image/png": png})]);
      return 1;
    } catch (e) {
      console.warn("glidebox: the clipboard refused the picture:", e);
      return 0;
    }
  }
  let audio = null;
  function beep() {
    try {
      audio = audio || new AudioContext();
      const tone = audio.createOscillator();
      const gain = audio.createGain();
      tone.frequency.value = 880;
      gain.gain.value = 0.1;
      tone.connect(gain).connect(audio.destination);
      tone.start();
      tone.stop(audio.currentTime + 0.12);
    } catch (e) {
      // no sound device: the alert is silent
    }
  }

  // --- the page --------------------------------------------------------------
  // The page loads this script after its elements.
  {
    $("glidebox-close").addEventListener("click", () => running && push("close"));
    $("glidebox-canvas").addEventListener("contextmenu", (e) => {
      e.preventDefault();
      if (running) openMenu(e.clientX, e.clientY);
    });
    $("glidebox-copy-text").addEventListener("click", () => choose("copy-text"));
    $("glidebox-copy-picture").addEventListener("click", () => choose("copy-picture"));
    document.addEventListener("mousedown", (e) => {
      if (menu && !menu.contains(e.target)) closeMenu();
    });
    $("glidebox-client").addEventListener("scroll", snapScroll);
    $("glidebox-restart").addEventListener("click", () => location.reload());
  }
  window.addEventListener("resize", layOut);
  // While the game runs, leaving the page asks first.
  window.addEventListener("beforeunload", (e) => {
    if (!running) return;
    e.preventDefault();
    e.returnValue = "";
  });

  return {
    createWindow, setCopyMenu, destroyWindow, present, setTextCursor, programEnded, messageBox, copyText, copyPicture,
    beep,
    takeEvent: () => (events.length ? events.shift() : null),
    nextEvent: () => {
      // The first wait is the title screen's key wait, its picture just presented.
      if (timing.firstWait === undefined) timing.firstWait = performance.now();
      return events.length ? Promise.resolve() : new Promise((resolve) => (wake = resolve));
    },
    timing,
    // A zero sleep only gives the browser a turn: a message to ourselves, which
    // (unlike a timer of 0, held back 4 ms when nested) comes as soon as the
    // browser has painted and handled its input.
    sleep: (milliseconds) => new Promise((resolve) => {
      if (milliseconds > 0) return void setTimeout(resolve, milliseconds);
      const channel = new MessageChannel();
      channel.port1.onmessage = () => resolve();
      channel.port2.postMessage(null);
    }),
    isRunning: () => running,
  };
})();
