// The page's side of the browser's window system (web_window_system.cpp calls
// the glideboxPage object): the window drawn by the page, its canvas, the copy
// menu, the message boxes, the keyboard and the on-screen keys of a touch
// screen, the clipboard and the alert sound; and the page's own business: the
// program's loading (which program, web_recording.js decides), a load that
// fails, the hint while the page has no keyboard focus, the offline copy.
// The program runs on the page's one thread and gives it back while it sleeps
// or waits; events wait here until the program takes them.
"use strict";

const glideboxPage = (() => {
  const $ = (id) => document.getElementById(id);
  const events = [];
  let wake = null;  // resolves the program's wait for an event
  let running = false;
  let picture = null;  // {width, height, cellWidth, cellHeight, context, scroll, mirror, rgba}
  let box = null;      // the open message box: {answers, elements, finish}
  let menu = null;     // the open copy menu
  let menuWaiters = [];  // the program's waits for the menu to close
  const timing = {};   // milliseconds since the page's start, for the measurements: firstWait, the title shown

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
  let keyboardUsed = false;
  window.addEventListener("keydown", (e) => {
    keyboardUsed = true;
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

  // --- touch -----------------------------------------------------------------
  // The on-screen keys send what the keys they stand for send: key-down (the
  // program makes its character) when pressed, key-up when let go; nothing
  // repeats, as no key repeats without a keyboard. A tap on the picture is a
  // press of the space bar, a key that types something.
  const kSpace = ["Space", " "];
  function keyDown([code, key]) {
    if (running && picture && !box) push("down\t" + code + "\t" + key + "\t");
  }
  function keyUp([code, key]) {
    if (running && picture) push("up\t" + code + "\t" + key + "\t");  // (let go of, even with a box open)
  }
  let touchLayout = false;
  function useTouchLayout() {
    if (touchLayout) return;
    touchLayout = true;
    $("glidebox-controls").hidden = false;
    document.body.classList.add("glidebox-touch");
    layOut();
  }
  for (const button of document.querySelectorAll("#glidebox-controls button")) {
    const key = [button.dataset.code, button.dataset.key];
    let held = null;  // the pointer that holds it
    const release = (e) => {
      if (held !== e.pointerId) return;
      held = null;
      button.classList.remove("held");
      keyUp(key);
    };
    button.addEventListener("pointerdown", (e) => {
      e.preventDefault();
      if (menu) return closeMenu();
      if (held !== null) return;
      held = e.pointerId;
      button.setPointerCapture?.(e.pointerId);
      button.classList.add("held");
      keyDown(key);
    });
    button.addEventListener("pointerup", release);
    button.addEventListener("pointercancel", release);
    button.addEventListener("lostpointercapture", release);
    button.addEventListener("contextmenu", (e) => e.preventDefault());
  }
  // On the picture: a tap, or a long press that opens the copy menu.
  const kLongPress = 500;  // milliseconds
  let press = null;  // {id, x, y, timer}
  function cancelPress() {
    if (press) clearTimeout(press.timer);
    press = null;
  }
  $("glidebox-canvas").addEventListener("pointerdown", (e) => {
    if (e.pointerType === "mouse" || !running) return;
    cancelPress();
    const {clientX: x, clientY: y} = e;
    press = {id: e.pointerId, x, y, timer: setTimeout(() => {
      press = null;
      openMenu(x, y);
    }, kLongPress)};
  });
  $("glidebox-canvas").addEventListener("pointermove", (e) => {
    if (press && press.id === e.pointerId && Math.hypot(e.clientX - press.x, e.clientY - press.y) > 10) cancelPress();
  });
  $("glidebox-canvas").addEventListener("pointerup", (e) => {
    if (!press || press.id !== e.pointerId) return;
    cancelPress();
    keyDown(kSpace);
    keyUp(kSpace);
  });
  $("glidebox-canvas").addEventListener("pointercancel", cancelPress);
  // A touch before any key: a player without a keyboard.
  window.addEventListener("pointerdown", (e) => {
    if (e.pointerType === "touch" && !keyboardUsed) useTouchLayout();
  }, true);

  // --- the window ------------------------------------------------------------
  // Whole device pixels per picture pixel, never smoothed, by the program's
  // rule: a keyboard's page shows the window at the display's own scale, with
  // scroll bars where the page is too small; a touch screen's page fills the
  // screen with it, the on-screen keys below it (portrait) or beside it.
  function layOut() {
    if (!picture) return;
    const ratio = window.devicePixelRatio || 1;
    const frame = $("glidebox-window"), main = $("glidebox-main"), client = $("glidebox-client");
    const canvas = $("glidebox-canvas"), controls = $("glidebox-controls");
    // The page's room for the picture: what the margins, the frame, the
    // client area's border and the on-screen keys leave of the page's width
    // and height, measured with the picture out of the way (a phone lays out
    // a page wider than its screen when something in it is wider).
    client.style.overflow = "hidden";
    canvas.style.width = canvas.style.height = client.style.width = client.style.height = "0px";
    const pageWidth = document.documentElement.clientWidth, pageHeight = document.documentElement.clientHeight;
    const portrait = pageHeight >= pageWidth;
    document.body.classList.toggle("glidebox-portrait", portrait);
    const margin = touchLayout ? 0 : 8;
    const spareWidth = pageWidth - 2 * margin - (frame.offsetWidth - main.offsetWidth) -
                       (client.offsetWidth - client.clientWidth) - (touchLayout && !portrait ? controls.offsetWidth : 0);
    const spareHeight = pageHeight - 2 * margin - (frame.offsetHeight - main.offsetHeight) -
                        (client.offsetHeight - client.clientHeight) - (touchLayout && portrait ? controls.offsetHeight : 0);
    const cssPerPixel = touchLayout
      ? Module._glidebox_css_pixels_per_picture_pixel_to_fit(picture.width, picture.height, spareWidth, spareHeight, ratio)
      : Module._glidebox_css_pixels_per_picture_pixel(ratio);
    canvas.style.width = picture.width * cssPerPixel + "px";
    canvas.style.height = picture.height * cssPerPixel + "px";
    // The client area: the picture, or what the page leaves of it; the scroll
    // bars as the shared rule says (whole cells).
    const fit = (spare, size) => Math.max(0, Math.min(size, Module._glidebox_picture_pixels_in(spare, cssPerPixel)));
    const fitWidth = fit(spareWidth, picture.width), fitHeight = fit(spareHeight, picture.height);
    const across = Module._glidebox_scroll_max(picture.width / picture.cellWidth, picture.cellWidth, fitWidth);
    const down = Module._glidebox_scroll_max(picture.height / picture.cellHeight, picture.cellHeight, fitHeight);
    client.style.overflowX = across >= 0 ? "scroll" : "hidden";
    client.style.overflowY = down >= 0 ? "scroll" : "hidden";
    client.style.width = fitWidth * cssPerPixel + "px";
    client.style.height = fitHeight * cssPerPixel + "px";
    picture.scroll = {across, down, cssPerPixel, ratio};
    // The picture's corner on a whole device pixel, so that no row or column
    // of it is blended with the frame: the window is moved by the fraction.
    frame.style.left = frame.style.top = "0px";
    const corner = canvas.getBoundingClientRect();
    const nudge = (at) => (Math.ceil(at * ratio - 1e-3) - at * ratio) / ratio;
    frame.style.left = nudge(corner.left + window.scrollX) + "px";
    frame.style.top = nudge(corner.top + window.scrollY) + "px";
    snapScroll();
    watchRatio(ratio);
  }
  // A new device pixel ratio (zoom, another screen) may change the scale alone:
  // the resolution query of the ratio no longer holds then.
  function ratioChanged() {
    if (picture && picture.scroll && picture.scroll.ratio !== window.devicePixelRatio) layOut();
  }
  let ratioQuery = null;
  function watchRatio(ratio) {
    if (ratioQuery && ratioQuery.ratio === ratio) return;
    if (ratioQuery) ratioQuery.list.removeEventListener("change", ratioChanged);
    ratioQuery = {ratio, list: matchMedia(`(resolution: ${ratio}dppx)`)};
    ratioQuery.list.addEventListener("change", ratioChanged);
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
    // Desynchronized: what is put on the canvas goes to the screen without a
    // frame of the whole page (no style, layout, paint or commit for it).
    const context = canvas.getContext("2d", {alpha: false, desynchronized: true});
    context.imageSmoothingEnabled = false;
    picture = {width, height, cellWidth, cellHeight, context};
    $("glidebox-ended").hidden = true;
    $("glidebox-loading").hidden = true;  // (before the layout: it takes room above the window)
    $("glidebox-window").hidden = false;
    running = true;
    layOut();
  }
  function destroyWindow() {
    closeMenu();
    picture = null;
    pending = [];
    $("glidebox-window").hidden = true;
  }
  // The program's picture (RGBA in its memory, always the last presentation
  // where it changed) goes onto the canvas box by box, straight from that
  // memory, at most once a frame: a hand-over less than a frame after the last
  // put waits for the next animation frame, and then puts what its boxes hold
  // by then. Animation frames are asked for only while hand-overs come that
  // fast; a step every 20 ms needs none.
  const kFrame = 16;      // milliseconds: a frame at 60 Hz
  let pending = [];       // x, y, width, height of each box waiting for the next frame
  let frameAsked = false; // pending boxes wait for an animation frame
  let lastPut = -Infinity;
  let shown = null;       // {rgba, width}: where the picture lies in the program's memory
  function put(boxes) {
    // The picture's pixels as canvas pixels, made again when the program's
    // memory has grown (its old view is gone then).
    let mirror = picture.mirror;
    if (!mirror || mirror.data.buffer !== HEAPU8.buffer || picture.rgba !== shown.rgba) {
      const bytes = new Uint8ClampedArray(HEAPU8.buffer, shown.rgba, shown.width * picture.height * 4);
      mirror = picture.mirror = new ImageData(bytes, shown.width, picture.height);
      picture.rgba = shown.rgba;
    }
    for (let i = 0; i < boxes.length; i += 4) {
      picture.context.putImageData(mirror, 0, 0, boxes[i], boxes[i + 1], boxes[i + 2], boxes[i + 3]);
    }
    lastPut = performance.now();
  }
  function frame() {
    frameAsked = false;
    if (pending.length && picture) put(pending);
    pending = [];
  }
  // `boxes`: `count` rectangles x, y, width, height at `at` in the program's memory.
  function present(rgba, width, at, count) {
    if (!picture) return;
    shown = {rgba, width};
    const boxes = HEAP32.subarray(at >> 2, (at >> 2) + count * 4);
    if (!frameAsked && performance.now() - lastPut >= kFrame) return put(boxes);
    pending.push(...boxes);
    if (frameAsked) return;
    frameAsked = true;
    requestAnimationFrame(frame);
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
    if (!running || !picture || box) return;
    menu = $("glidebox-menu");
    menu.hidden = false;
    // Inside the page, its submenu too.
    const wide = menu.offsetWidth + $("glidebox-submenu").offsetWidth, high = menu.offsetHeight;
    menu.style.left = Math.max(0, Math.min(x, window.innerWidth - wide)) + "px";
    menu.style.top = Math.max(0, Math.min(y, window.innerHeight - high)) + "px";
  }
  function closeMenu() {
    if (!menu) return;
    menu.hidden = true;
    menu = null;
    const waiters = menuWaiters;
    menuWaiters = [];
    waiters.forEach((resolve) => resolve());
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

  // --- loading ---------------------------------------------------------------
  // The page says what went wrong, and how to serve the folder, instead of
  // staying empty.
  function failed(what) {
    if (running) return;
    $("glidebox-loading").hidden = true;
    $("glidebox-failed-why").textContent = what;
    $("glidebox-failed").hidden = false;
  }
  // The program (NAME.js) compiles the WebAssembly (NAME.wasm) this page
  // fetches: the fetch starts as the page starts, beside the script's, and
  // compiles as it comes.
  function instantiate(wasmName, imports, receive) {
    const notLoaded = `${wasmName} could not be loaded`;
    const fetchWasm = () => fetch(wasmName, {credentials: "same-origin"}).then((response) => {
      if (!response.ok) throw new Error(`${notLoaded} (HTTP ${response.status} ${response.statusText})`);
      return response;
    });
    const whole = () => fetchWasm().then((response) => response.arrayBuffer()).then((bytes) => WebAssembly.instantiate(bytes, imports));
    const compiled = WebAssembly.instantiateStreaming
      ? WebAssembly.instantiateStreaming(fetchWasm(), imports).catch((error) => {
          // A server that sends no application/wasm: fetched again (from the
          // cache by now) and compiled whole.
          if (!(error instanceof TypeError) || error.message.startsWith(notLoaded)) throw error;
          return whole();
        })
      : whole();
    compiled.then(({instance, module}) => receive(instance, module),
                  (error) => failed(error.message.startsWith(notLoaded) ? error.message : `${notLoaded}: ${error.message}`));
    return {};
  }
  // Starts the program NAME (glidebox, or glidebox-recorded to record or play
  // games: web_recording.js chooses), whose Module the page has prepared.
  function startProgram(name) {
    if (location.protocol === "file:") return failed("the page was opened as a file, and a browser loads no WebAssembly from files");
    if (typeof WebAssembly !== "object") return failed("this browser runs no WebAssembly");
    window.Module = Object.assign(window.Module || {}, {
      instantiateWasm: (imports, receive) => instantiate(name + ".wasm", imports, receive),
      onAbort: (what) => failed(`the program stopped while loading: ${what}`),
    });
    const script = document.createElement("script");
    script.src = name + ".js";
    script.onerror = () => failed(name + ".js could not be loaded");
    document.body.append(script);
  }
  // Once the title is up (nothing competes with the program's own download):
  // the web app manifest (the page as an app of its own), and the offline
  // copy, the service worker keeping the page's files.
  function keepOffline() {
    const manifest = document.createElement("link");
    manifest.rel = "manifest";
    manifest.href = "manifest.webmanifest";
    document.head.append(manifest);
    if (!navigator.serviceWorker || !window.isSecureContext) return;
    // Each load asks for a newer build's worker too (registering the same one
    // again does not), without the network as well: then it simply finds none.
    navigator.serviceWorker.register("service_worker.js").then(
        (registration) => registration.update().catch(() => {}),
        (e) => console.warn("glidebox: no offline copy:", e));
  }

  // The title screen is on the canvas: the page has loaded.
  function titleShown() {
    timing.firstWait = performance.now();
    showFocus();
    keepOffline();
  }

  // --- keyboard focus --------------------------------------------------------
  // Without the keyboard's focus (inside another site's frame, say) keys go
  // elsewhere: the picture says so until a click gives the page the focus.
  function showFocus() {
    $("glidebox-hint").hidden = document.hasFocus() || touchLayout;
  }
  window.addEventListener("focus", showFocus);
  window.addEventListener("blur", showFocus);
  $("glidebox-hint").addEventListener("pointerdown", () => window.focus());

  // --- the page --------------------------------------------------------------
  // The page loads this script after its elements.
  {
    $("glidebox-close").addEventListener("click", () => running && push("close"));
    $("glidebox-canvas").addEventListener("contextmenu", (e) => {
      e.preventDefault();
      cancelPress();
      if (running) openMenu(e.clientX, e.clientY);
    });
    $("glidebox-copy-text").addEventListener("click", () => choose("copy-text"));
    $("glidebox-copy-picture").addEventListener("click", () => choose("copy-picture"));
    document.addEventListener("pointerdown", (e) => {
      if (menu && !menu.contains(e.target) && !$("glidebox-controls").contains(e.target)) closeMenu();
    });
    $("glidebox-client").addEventListener("scroll", snapScroll);
    $("glidebox-restart").addEventListener("click", () => location.reload());
    if (matchMedia("(pointer: coarse)").matches) useTouchLayout();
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
    beep, startProgram,
    takeEvent: () => (events.length ? events.shift() : null),
    nextEvent: () => {
      // The program waits: what it handed over goes on the canvas now, not at
      // the next animation frame (the pace is for a program that runs on).
      if (pending.length && picture) put(pending);
      pending = [];
      // The first wait is the title screen's key wait.
      if (timing.firstWait === undefined) titleShown();
      return events.length ? Promise.resolve() : new Promise((resolve) => (wake = resolve));
    },
    menuOpen: () => menu !== null,
    menuClosed: () => (menu ? new Promise((resolve) => menuWaiters.push(resolve)) : Promise.resolve()),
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
