// glidebox played in a real browser: Debian's chromium, headless, driven by
// puppeteer-core. The pictures are compared with what glidebox-replay draws
// on the headless window system for the same input.
//
//   node browser_test.mjs CASE --page DIR --replay GLIDEBOX_REPLAY [--chromium PATH]
//   CASE: title | steering | close | interrupt | copy-text | copy-picture | window | touch | copy-menu | fits |
//         loading | serving | offline | frame | quiet | update
import {execFileSync} from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";

import {KnownDevices} from "puppeteer-core";

import {launchChromium} from "./chromium.mjs";
import {check, differences, sleep, until} from "./page_checks.mjs";
import {option, pageFolder, servePage} from "./page_server.mjs";

const args = process.argv.slice(2);
const testCase = args[0];
const pageDir = pageFolder(args);
const replay = option(args, "--replay");
const work = fs.mkdtempSync(path.join(os.tmpdir(), "glidebox-browser-"));

// The headless replay's picture for `script` (and the replay's `options`), as
// a PNG file served at /expected/NAME.png; returns the replay's report.
function expectedPicture(name, script, options = []) {
  fs.mkdirSync(path.join(work, "expected"), {recursive: true});
  const file = path.join(work, "expected", name + ".png");
  const report = execFileSync(replay, ["--png", file, ...options], {input: script});
  return JSON.parse(report);
}

// In the page: the canvas's pixels now, kept as the picture that `differences`
// and `ballAndPillar` look at when told to (`kept`); returns what the picture shows.
async function look(page) {
  await page.evaluate(() => {
    const canvas = document.getElementById("glidebox-canvas");
    window.keptPicture = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
  });
  return ballAndPillar(page, true);
}

// In the page: the ball's centre row (its red pixels) and the leftmost pillar
// column (magenta below the top wall's rows and above the bottom wall's), on
// the canvas, the kept picture (`from` true) or the PNG at the address `from`.
async function ballAndPillar(page, from = null) {
  return page.evaluate(async (from) => {
    const canvas = document.getElementById("glidebox-canvas");
    let picture;
    if (typeof from === "string") {
      const image = new Image();
      image.src = from;
      await image.decode();
      const scratch = document.createElement("canvas");
      [scratch.width, scratch.height] = [image.width, image.height];
      scratch.getContext("2d").drawImage(image, 0, 0);
      picture = scratch.getContext("2d").getImageData(0, 0, image.width, image.height);
    } else {
      picture = from ? window.keptPicture : canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
    }
    const {width, height, data} = picture;
    const at = (x, y) => (y * width + x) * 4;
    const isMagenta = (x, y) => data[at(x, y)] === 255 && data[at(x, y) + 1] === 0 && data[at(x, y) + 2] === 255;
    const isRed = (x, y) => data[at(x, y)] === 255 && data[at(x, y) + 1] === 0 && data[at(x, y) + 2] === 0;
    let redRows = 0, redSum = 0, pillar = width;
    for (let y = 0; y < height; ++y) {
      let wall = true;
      for (let x = 0; x < width && wall; x += 16) wall = isMagenta(x, y);
      for (let x = 0; x < width; ++x) {
        if (isRed(x, y)) { redRows += 1; redSum += y; }
        if (!wall && x < pillar && isMagenta(x, y)) pillar = x;
      }
    }
    return {ballY: redRows ? redSum / redRows : null, pillarX: pillar < width ? pillar : null};
  }, from);
}

// The page as a case loads it: `device` a puppeteer device to emulate first
// (a phone's screen and touch), `url` another address than the page's.
async function load(page, {device = null, url = null} = {}) {
  if (device) await page.emulate(KnownDevices[device]);
  await page.goto(url || context.origin + "/");
  await until("the title screen", () => page.evaluate(() => glideboxPage.timing.firstWait !== undefined));
}

// What the cases share: the page's address and server, the browser.
const context = {};

async function main() {
  const server = await servePage(pageDir, {"/expected/": path.join(work, "expected")});
  const origin = `http://127.0.0.1:${server.address().port}`;
  const {browser, profile} = await launchChromium(option(args, "--chromium"));
  Object.assign(context, {server, origin, browser});
  try {
    await browser.defaultBrowserContext().overridePermissions(origin, ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
    const page = await browser.newPage();
    const problems = [];
    dialogs.length = 0;
    page.on("pageerror", (error) => problems.push(error.message));
    page.on("dialog", (dialog) => {
      dialogs.push(dialog.type());
      // Leaving the page: stay, unless the case leaves it on purpose.
      if (context.leaving) dialog.accept();
      else dialog.dismiss();
    });
    // Most cases play the page as it loads; those that load it their own way say so.
    const play = cases[testCase];
    if (!kLoadItself.has(testCase)) await load(page);
    await play(page);
    check(problems.length === 0, "the page reported errors: " + problems.join("; "));
  } finally {
    await browser.close();
    context.server.close();
    fs.rmSync(work, {recursive: true, force: true});
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

const dialogs = [];
// The cases that load the page their own way.
const kLoadItself = new Set(["touch", "copy-menu", "fits", "loading", "frame", "quiet", "update"]);
const ended = (page) => page.evaluate(() => !document.getElementById("glidebox-ended").hidden && document.getElementById("glidebox-window").hidden);

const cases = {
  // The title picture is the headless replay's, pixel for pixel.
  async title(page) {
    expectedPicture("title", "");
    const {count, first} = await differences(page, "/expected/title.png");
    check(count === 0, `the title picture differs from the replay's in ${count} pixels, first ${JSON.stringify(first)}`);
  },

  // After a key starts the round, 8 latches "up": per step the ball moves as
  // the replay says it does, the pillars (2 pixels a step) counting the steps.
  async steering(page) {
    const before = JSON.parse(execFileSync(replay, ["--max-steps", "40"], {input: "0 key space\n100 key 8\n"})).state;
    const after = JSON.parse(execFileSync(replay, ["--max-steps", "60"], {input: "0 key space\n100 key 8\n"})).state;
    const perStep = (after.BallY - before.BallY) / 20;
    check(perStep < 0, "the replay's ball does not climb in mode up");
    await page.keyboard.press("Space");
    await sleep(200);
    await page.keyboard.press("Digit8");
    await sleep(300);  // the key is read; the mode latched
    const first = await until("a pillar on the screen", async () => {
      const seen = await ballAndPillar(page);
      return seen.pillarX !== null && seen.pillarX < 600 && seen.ballY !== null ? seen : null;
    });
    await sleep(150);
    const second = await ballAndPillar(page);
    const steps = (first.pillarX - second.pillarX) / 2;
    check(steps >= 3, `the pillars moved only ${steps} steps`);
    const moved = second.ballY - first.ballY;
    check(Math.abs(moved - steps * perStep) <= 1,
          `the ball moved ${moved} rows in ${steps} steps; the replay says ${perStep} a step`);
  },

  // The close button asks in the page's box; No goes on, Yes ends the game.
  async close(page) {
    await page.keyboard.press("Space");
    await sleep(200);
    await page.click("#glidebox-close");
    await until("the close question", () => page.evaluate(() => !document.getElementById("glidebox-modal").hidden));
    const box = await page.evaluate(() => ({
      caption: document.getElementById("glidebox-box-caption").textContent,
      text: document.getElementById("glidebox-box-text").textContent,
      stop: document.getElementById("glidebox-box-icon").classList.contains("stop"),
      buttons: [...document.querySelectorAll("#glidebox-box-buttons button")].map((b) => b.textContent),
      focused: document.activeElement.textContent,
    }));
    check(box.caption === "終了" && box.text === "ゲームを終了しますか？", "the question reads " + JSON.stringify(box));
    check(box.stop && box.buttons.join() === "はい(Y),いいえ(N)" && box.focused === "はい(Y)", "the box is " + JSON.stringify(box));
    // The game stands still while the box is open (its last picture reaches the
    // canvas by the next animation frame).
    await sleep(100);
    const frozen = await ballAndPillar(page);
    await sleep(200);
    const still = await ballAndPillar(page);
    check(JSON.stringify(frozen) === JSON.stringify(still), "the game moved while the question was open");
    await page.keyboard.press("KeyN");
    await until("the game going on", async () => JSON.stringify(await ballAndPillar(page)) !== JSON.stringify(still));
    check(!(await ended(page)), "No ended the game");
    // Esc answers No, as on the desktop.
    await page.click("#glidebox-close");
    await until("the close question again", () => page.evaluate(() => !document.getElementById("glidebox-modal").hidden));
    await page.keyboard.press("Escape");
    await until("the box closed by Esc", () => page.evaluate(() => document.getElementById("glidebox-modal").hidden));
    check(!(await ended(page)), "Esc ended the game");
    await page.click("#glidebox-close");
    await until("the close question a third time", () => page.evaluate(() => !document.getElementById("glidebox-modal").hidden));
    await page.keyboard.press("Enter");  // Yes, the default
    await until("the end of the game", () => ended(page));
    check(await page.evaluate(() => document.getElementById("glidebox-ended").dataset.exitCode) === "0", "the exit code is not 0");
  },

  // Ctrl+C at the title: the interrupt's prompt, as the replay draws it; a key ends the game.
  async interrupt(page) {
    expectedPicture("interrupt", "1000 ctrl+c\n");
    await page.keyboard.down("Control");
    await page.keyboard.press("KeyC");
    await page.keyboard.up("Control");
    const prompt = await until("the interrupt prompt", async () => {
      const d = await differences(page, "/expected/interrupt.png");
      return d.count === 0 ? d : null;
    }, 5000).catch(async () => differences(page, "/expected/interrupt.png"));
    check(prompt.count === 0, `the interrupt picture differs from the replay's in ${prompt.count} pixels, first ${JSON.stringify(prompt.first)}`);
    check(!(await ended(page)), "the game ended before a key");
    await page.keyboard.press("KeyX");
    await until("the end of the game", () => ended(page));
  },

  // The copy menu shows the program's texts; its text command (here by its
  // key, T) puts the window's text on the clipboard.
  async "copy-text"(page) {
    const report = expectedPicture("interrupt", "1000 ctrl+c\n");
    await page.keyboard.down("Control");
    await page.keyboard.press("KeyC");
    await page.keyboard.up("Control");
    await sleep(300);
    const canvas = await page.$("#glidebox-canvas");
    await canvas.click({button: "right", offset: {x: 100, y: 100}});
    await until("the copy menu", () => page.evaluate(() => !document.getElementById("glidebox-menu").hidden));
    const texts = await page.evaluate(() => ["glidebox-copy-menu", "glidebox-copy-text", "glidebox-copy-picture"].map((id) => document.getElementById(id).textContent));
    check(texts.join() === "コピー(Y),テキスト(T),テキスト/グラフィック(M)", "the copy menu reads " + JSON.stringify(texts));
    await page.keyboard.press("KeyT");
    const text = await until("the copied text", () => page.evaluate(() => navigator.clipboard.readText().catch(() => "")));
    const lines = text.split(/\r?\n/).filter((line) => line.length > 0).map((line) => line.trimEnd());
    check(JSON.stringify(lines) === JSON.stringify(report.text_layer), "the clipboard holds " + JSON.stringify(text));
  },

  // The copy menu's picture command puts the window's picture on the clipboard as a PNG.
  async "copy-picture"(page) {
    const canvas = await page.$("#glidebox-canvas");
    await canvas.click({button: "right", offset: {x: 100, y: 100}});
    await until("the copy menu", () => page.evaluate(() => !document.getElementById("glidebox-menu").hidden));
    await page.click("#glidebox-copy-picture");
    const copied = await until("the copied picture", () => page.evaluate(async () => {
      try {
        const [item] = await navigator.clipboard.read();
        if (!item || !item.types.includes("image/png")) return null;
        const bitmap = await createImageBitmap(await item.getType("image/png"));
        const scratch = document.createElement("canvas");
        scratch.width = bitmap.width;
        scratch.height = bitmap.height;
        scratch.getContext("2d").drawImage(bitmap, 0, 0);
        return scratch.toDataURL("image/png");
      } catch (e) {
        return null;
      }
    }));
    // The clipboard's picture, served back, is the window's.
    fs.mkdirSync(path.join(work, "expected"), {recursive: true});
    fs.writeFileSync(path.join(work, "expected", "copied.png"), Buffer.from(copied.split(",")[1], "base64"));
    const size = await page.evaluate(async () => {
      const image = new Image();
      image.src = "/expected/copied.png";
      await image.decode();
      return [image.width, image.height];
    });
    check(size[0] === 640 && size[1] === 384, "the copied picture is " + size.join("x"));
    const {count, first} = await differences(page, "/expected/copied.png");
    check(count === 0, `the copied picture differs from the window's in ${count} pixels, first ${JSON.stringify(first)}`);
  },

  // The page as the window: whole device pixels per picture pixel, scroll bars
  // only when the page is more than a cell too small, and leaving the page
  // while the game runs asks first.
  async window(page) {
    const layout = () => page.evaluate(() => {
      const canvas = document.getElementById("glidebox-canvas");
      const client = document.getElementById("glidebox-client");
      const {width, left, top} = canvas.getBoundingClientRect();
      return {width, left, top, rendering: getComputedStyle(canvas).imageRendering,
              overflowX: client.style.overflowX, overflowY: client.style.overflowY, ratio: devicePixelRatio};
    });
    // (Each with a page of another size: headless chromium tells a page of a
    // new ratio alone only the first time.)
    const factors = [[1, 640, 1200], [2, 640, 1201], [1.5, 640 / 1.5, 1202], [3, 640, 1203], [1.25, 512, 1204], [1.75, 640 / 1.75, 1205]];
    for (const [factor, cssWidth, pageWidth] of factors) {
      await page.setViewport({width: pageWidth, height: 900, deviceScaleFactor: factor});
      const seen = await until("the layout at " + factor, async () => {
        const l = await layout();
        return l.ratio === factor && Math.abs(l.width - cssWidth) < 1 / 32 ? l : null;
      }, 3000).catch(layout);
      check(Math.abs(seen.width - cssWidth) < 1 / 32, `at ${factor} device pixels per CSS pixel the picture is ${seen.width} CSS pixels wide`);
      check(["pixelated", "crisp-edges"].includes(seen.rendering), "the picture is smoothed: " + seen.rendering);
      // Its corner on a whole device pixel: no row or column blends with the frame.
      // (Within the 1/64 CSS pixel that the browser's layout counts in.)
      for (const at of [seen.left, seen.top]) {
        check(Math.abs(at * factor - Math.round(at * factor)) <= factor / 64, `at ${factor} the picture's corner is at ${seen.left}, ${seen.top}`);
      }
    }
    await page.setViewport({width: 1200, height: 900, deviceScaleFactor: 1});
    await until("no scroll bars", async () => (await layout()).overflowX === "hidden");
    // The window's frame takes some of the page: find the page width at which the
    // picture just fits, then shrink the page by less than a cell, then by more.
    const spare = await page.evaluate(() => {
      const frame = document.getElementById("glidebox-window"), client = document.getElementById("glidebox-client");
      return {x: frame.offsetWidth - client.clientWidth + 16, y: frame.offsetHeight - client.clientHeight + 16};
    });
    await page.setViewport({width: 640 + spare.x - 5, height: 384 + spare.y - 10, deviceScaleFactor: 1});
    await until("the layout of a slightly small page", async () => (await layout()).overflowX === "hidden" && (await page.evaluate(() => document.getElementById("glidebox-client").clientWidth)) < 640);
    let l = await layout();
    check(l.overflowX === "hidden" && l.overflowY === "hidden", "a page less than a cell too small shows scroll bars: " + JSON.stringify(l));
    await page.setViewport({width: 640 + spare.x - 100, height: 384 + spare.y - 100, deviceScaleFactor: 1});
    l = await until("scroll bars", async () => {
      const seen = await layout();
      return seen.overflowX === "scroll" && seen.overflowY === "scroll" ? seen : null;
    }, 3000).catch(layout);
    check(l.overflowX === "scroll" && l.overflowY === "scroll", "a page much too small shows no scroll bars: " + JSON.stringify(l));

    await page.keyboard.press("Space");  // the game runs, and the page has been used
    await sleep(200);
    await page.goto("about:blank", {timeout: 3000}).catch(() => {});
    check(dialogs.includes("beforeunload"), "leaving the page did not ask; dialogs: " + JSON.stringify(dialogs));
  },
  // A phone without a keyboard: a tap starts the round, each on-screen key
  // steers as the replay says the same key read in the same step does (the
  // picture after it is the replay's, pixel for pixel), the round ends on the
  // replay's score screen and a tap leaves it for the replay's title screen.
  // Were the game in the page to differ from the replay's, one of these
  // pictures would differ.
  async touch(page) {
    await load(page, {device: "iPhone 13"});
    check(await page.evaluate(() => !document.getElementById("glidebox-controls").hidden), "a phone shows no on-screen keys");
    const labels = await page.evaluate(() => [...document.querySelectorAll("#glidebox-controls button")].map((b) => b.textContent));
    check(labels.join() === "8上,4止まる,6進む,2下", "the on-screen keys read " + JSON.stringify(labels));
    // The step a picture shows, from its first pillar (2 pixels a step; it
    // comes into sight in step 31); before it, step 1 at the earliest.
    expectedPicture("step-60", "0 key space\n400 key 8\n", ["--max-steps", "60"]);
    const at60 = (await ballAndPillar(page, "/expected/step-60.png")).pillarX;
    const stepOf = (seen) => (seen.pillarX === null ? 1 : 60 + (at60 - seen.pillarX) / 2);
    const middle = async (selector) => {
      const box = await (await page.$(selector)).boundingBox();
      return [box.x + box.width / 2, box.y + box.height / 2];
    };
    // (The first key comes soon: left alone, the ball falls onto the wall in step 44.)
    await page.touchscreen.tap(...await middle("#glidebox-canvas"));
    let script = "0 key space\n";
    for (const key of ["8", "6", "2", "4"]) {
      const before = stepOf(await look(page));
      await page.touchscreen.touchStart(...await middle(`#glidebox-controls [data-key="${key}"]`));
      await sleep(60);  // held for about three steps: it does not repeat
      await page.touchscreen.touchEnd();
      await sleep(200);
      const shown = stepOf(await until("a pillar", async () => {
        const seen = await look(page);
        return seen.pillarX !== null && seen;
      }));
      let found = null;
      for (let step = before; step <= shown && !found; ++step) {
        const tried = script + `${20 * step} key ${key}\n`;
        // (Each its own name: the page keeps a picture it has loaded once.)
        expectedPicture(`tried-${key}-${step}`, tried, ["--max-steps", String(shown)]);
        if ((await differences(page, `/expected/tried-${key}-${step}.png`, true)).count === 0) found = tried;
      }
      check(found, `after the on-screen ${key} the picture of step ${shown} is no replay's with ${key} read in a step from ${before} to ${shown}`);
      script = found;
    }
    const {rounds} = expectedPicture("score", script);
    check(rounds.length === 1, "the replay's round did not end: " + JSON.stringify(rounds));
    await until("the replay's score screen", async () => (await differences(page, "/expected/score.png")).count === 0, 20000);
    expectedPicture("title-again", script + "3600000 key space\n");
    await page.touchscreen.tap(...await middle("#glidebox-canvas"));
    await until("the replay's title screen after the tap", async () => (await differences(page, "/expected/title-again.png")).count === 0);
  },

  // A long press on the picture opens the copy menu; while it is open the game
  // stands still, as the desktop's menu loop holds it; closed, it goes on.
  async "copy-menu"(page) {
    await load(page, {device: "Pixel 5"});
    const canvas = await (await page.$("#glidebox-canvas")).boundingBox();
    const [x, y] = [canvas.x + canvas.width / 2, canvas.y + canvas.height / 2];
    await page.touchscreen.tap(x, y);
    // Up, so that the round lasts (left alone the ball falls onto the wall in step 44).
    const up = await (await page.$('#glidebox-controls [data-key="8"]')).boundingBox();
    await page.touchscreen.tap(up.x + up.width / 2, up.y + up.height / 2);
    await until("a pillar", async () => (await ballAndPillar(page)).pillarX !== null);
    await page.touchscreen.touchStart(x, y);
    await sleep(700);
    await page.touchscreen.touchEnd();
    check(await page.evaluate(() => !document.getElementById("glidebox-menu").hidden), "a long press opened no copy menu");
    const held = await ballAndPillar(page);
    await sleep(400);
    check(JSON.stringify(await ballAndPillar(page)) === JSON.stringify(held), "the game moved while the copy menu was open");
    await page.touchscreen.tap(5, 5);  // outside the menu: closes it
    check(await page.evaluate(() => document.getElementById("glidebox-menu").hidden), "a tap outside left the menu open");
    await until("the game going on", async () => JSON.stringify(await ballAndPillar(page)) !== JSON.stringify(held));
  },

  // The whole window fits a phone's screen upright and on its side, and a
  // tablet's, with nothing to scroll sideways: the picture as large as fits
  // in whole device pixels, its corner on a whole device pixel.
  async fits(page) {
    context.leaving = true;
    const devices = ["iPhone 13", "iPhone 13 landscape", "Pixel 5", "Pixel 5 landscape", "iPad Pro 11", "Galaxy Tab S4"];
    for (const device of devices) {
      await load(page, {device});
      const seen = await page.evaluate(() => {
        const rect = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
        return {window: rect("glidebox-window"), canvas: rect("glidebox-canvas"), close: rect("glidebox-close"),
                controls: rect("glidebox-controls"), ratio: devicePixelRatio, innerWidth, innerHeight,
                scrollWidth: document.documentElement.scrollWidth};
      });
      const {window: frame, canvas, ratio} = seen;
      const what = `${device}: ${JSON.stringify(seen)}`;
      check(seen.scrollWidth <= seen.innerWidth, "the page scrolls sideways on " + what);
      for (const part of [frame, seen.close, seen.controls]) {
        check(part.left >= 0 && part.right <= seen.innerWidth + 1e-3 && part.top >= 0 && part.bottom <= seen.innerHeight + 1e-3,
              "the window does not fit on " + what);
      }
      // (Sizes and places within the 1/64 CSS pixel that the browser's layout counts in.)
      const near = (value, whole) => Math.abs(value - whole) <= ratio / 64;
      const across = Math.round(canvas.width * ratio / 640);
      check(across >= 1 && near(canvas.width * ratio, 640 * across), "the picture is not drawn in whole device pixels on " + what);
      check(near(canvas.height * ratio, 384 * across), "the picture is stretched on " + what);
      // As large as fits: one device pixel more a picture pixel would not.
      const larger = across + 1;
      const roomX = seen.innerWidth - (frame.width - canvas.width);
      const roomY = seen.innerHeight - (frame.height - canvas.height);
      check(640 * larger / ratio > roomX + 1e-3 || 384 * larger / ratio > roomY + 1e-3, "the picture could be larger on " + what);
      for (const at of [canvas.left, canvas.top]) {
        check(near(at * ratio, Math.round(at * ratio)), "the picture's corner is not on a device pixel on " + what);
      }
    }
  },

  // What a player sees while the page loads and when it cannot: the loading
  // note on a slow line until the title, then the title; opened as a file, or
  // without its WebAssembly, a message that says what went wrong.
  async loading(page) {
    context.leaving = true;
    await page.emulateNetworkConditions({download: 200 * 1024, upload: 200 * 1024, latency: 300});
    await page.goto(context.origin + "/", {waitUntil: "domcontentloaded"});
    const early = await page.evaluate(() => ({loading: !document.getElementById("glidebox-loading").hidden,
                                              window: !document.getElementById("glidebox-window").hidden}));
    check(early.loading && !early.window, "while the program loads the page shows " + JSON.stringify(early));
    await until("the title screen", () => page.evaluate(() => glideboxPage.timing.firstWait !== undefined), 30000);
    check(await page.evaluate(() => document.getElementById("glidebox-loading").hidden), "the loading note stays with the title");
    await page.emulateNetworkConditions(null);

    const failure = async (what) => {
      await until(what + ": the message", () => page.evaluate(() => !document.getElementById("glidebox-failed").hidden), 10000);
      return page.evaluate(() => document.getElementById("glidebox-failed").textContent);
    };
    // A copy of the page without its WebAssembly.
    const missing = path.join(work, "missing");
    fs.cpSync(pageDir, missing, {recursive: true});
    for (const name of ["glidebox.wasm", "glidebox.wasm.br", "glidebox.wasm.gz"]) fs.rmSync(path.join(missing, name));
    const server = await servePage(missing);
    try {
      await page.goto(`http://127.0.0.1:${server.address().port}/`);
      const text = await failure("no .wasm");
      check(/glidebox\.wasm could not be loaded \(HTTP 404/.test(text) && /serve-web\.sh/.test(text), "without its .wasm the page says " + JSON.stringify(text));
    } finally {
      server.close();
    }
    await page.goto("file://" + path.join(pageDir, "index.html"));
    const text = await failure("file://");
    check(/opened as a file/.test(text) && /http\.server/.test(text), "opened as a file the page says " + JSON.stringify(text));
  },

  // Served by serve-web.sh's server the files come compressed, and a reload
  // asks only whether they changed; the page is an app (manifest, icons,
  // favicon). Served as they are by a plain static server, one that sends the
  // WebAssembly as no type of its own, the files play the same.
  async serving(page) {
    expectedPicture("title", "");
    const answers = new Map();
    page.on("response", (response) => answers.set(new URL(response.url()).pathname, response));
    context.leaving = true;
    await page.reload();
    await until("the title screen", () => page.evaluate(() => glideboxPage.timing.firstWait !== undefined));
    for (const name of ["/", "/glidebox.js", "/glidebox.wasm"]) {
      const headers = answers.get(name)?.headers() || {};
      check(headers["content-encoding"] === "br" && headers["cache-control"] === "no-cache" && headers.etag,
            `${name} came with ${JSON.stringify(headers)}`);
    }
    // Asked again with the ETag it came with, the program is not sent again.
    const again = await new Promise((resolve, reject) => http.get(context.origin + "/glidebox.wasm", {
      headers: {"Accept-Encoding": "br", "If-None-Match": answers.get("/glidebox.wasm").headers().etag},
    }, (response) => resolve(response.statusCode)).on("error", reject));
    check(again === 304, "asked again with its ETag, glidebox.wasm came with " + again);
    // Installable: the manifest (announced once the title is up) with its icons, and a favicon.
    const app = await page.evaluate(async () => {
      const link = document.querySelector("link[rel=manifest]");
      const manifest = link && await (await fetch(link.href)).json();
      const icons = manifest ? await Promise.all(manifest.icons.map(async (icon) => (await fetch(icon.src)).ok)) : [];
      const favicon = await fetch(document.querySelector("link[rel=icon]").href);
      return {manifest, icons, favicon: favicon.ok && favicon.headers.get("content-type")};
    });
    check(app.manifest && app.manifest.display === "standalone" && app.manifest.icons.length === 3 && app.icons.every(Boolean) &&
          app.favicon === "image/svg+xml", "the page as an app: " + JSON.stringify(app));
    const plain = await servePage(pageDir, {"/expected/": path.join(work, "expected")}, {plain: true});
    try {
      answers.clear();
      await page.goto(`http://127.0.0.1:${plain.address().port}/`);
      await until("the title screen from a plain server", () => page.evaluate(() => glideboxPage.timing.firstWait !== undefined));
      check(!answers.get("/glidebox.wasm").headers()["content-encoding"], "the plain server compressed");
      const {count, first} = await differences(page, "/expected/title.png");
      check(count === 0, `from a plain server the title differs from the replay's in ${count} pixels, first ${JSON.stringify(first)}`);
    } finally {
      plain.close();
    }
  },

  // After one load with the network, a reload without it plays: the title, and
  // a key starts the round.
  async offline(page) {
    await page.evaluate(() => navigator.serviceWorker.ready);
    await until("the page's files kept", () => page.evaluate(async () => {
      const names = await caches.keys();
      return names.length === 1 && /^glidebox-[0-9a-f]{16}$/.test(names[0]) && (await (await caches.open(names[0])).keys()).length >= 8;
    }));
    context.server.close();
    context.server.closeAllConnections();
    await page.setOfflineMode(true);
    context.leaving = true;
    await page.reload();
    await until("the title screen offline", () => page.evaluate(() => glideboxPage.timing.firstWait !== undefined));
    await page.keyboard.press("Space");
    await until("a round offline", async () => (await ballAndPillar(page)).pillarX !== null);
  },

  // Inside another site's frame the page has no keyboard focus at first: the
  // picture says "click to play" until a click gives it the focus, and then
  // the keys play.
  async frame(page) {
    const host = await new Promise((resolve) => {
      const server = http.createServer((request, response) => response.writeHead(200, {"Content-Type": "text/html"})
        .end(`<!DOCTYPE html><input id="elsewhere" autofocus><iframe src="${context.origin}/" width="700" height="500"></iframe>`));
      server.listen(0, "127.0.0.1", () => resolve(server));
    });
    try {
      // Another origin: localhost, not 127.0.0.1.
      await page.goto(context.origin + "/");  // (the page's first load, as the frame's)
      await page.goto(`http://localhost:${host.address().port}/`);
      await page.focus("#elsewhere");
      const frame = await until("the frame", async () => page.frames().find((f) => f.url().startsWith(context.origin)));
      await until("the title in the frame", () => frame.evaluate(() => glideboxPage.timing.firstWait !== undefined));
      const hint = () => frame.evaluate(() => !document.getElementById("glidebox-hint").hidden);
      check(await hint(), "the frame without the focus shows no hint");
      await (await frame.$("#glidebox-canvas")).click();
      await until("the hint gone after the click", async () => !(await hint()));
      await page.keyboard.press("Space");
      await until("a round by a key", async () => (await frame.evaluate(() => {
        const data = document.getElementById("glidebox-canvas").getContext("2d").getImageData(0, 0, 640, 384).data;
        for (let i = 0; i < data.length; i += 4) if (data[i] === 255 && data[i + 1] === 0 && data[i + 2] === 0) return true;
        return false;
      })));
    } finally {
      host.close();
    }
  },

  // Nothing runs while nothing changes: the page asks for no animation frame
  // at the title, with the close question open, or after the end; in a round's
  // 20 ms phase it puts each step's picture on the canvas without one.
  async quiet(page) {
    await page.evaluateOnNewDocument(() => {
      window.framesAsked = window.puts = 0;
      const ask = window.requestAnimationFrame.bind(window);
      window.requestAnimationFrame = (callback) => {
        window.framesAsked += 1;
        return ask(callback);
      };
      const put = CanvasRenderingContext2D.prototype.putImageData;
      CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        window.puts += 1;
        return put.apply(this, args);
      };
    });
    await load(page);
    const asked = () => page.evaluate(() => window.framesAsked);
    const still = async (what) => {
      await sleep(200);  // (the frame that puts the last picture)
      const before = await asked();
      await sleep(500);
      check((await asked()) === before, `${what}: the page asked for ${(await asked()) - before} animation frames`);
    };
    await still("at the title");
    await page.keyboard.press("Space");
    await sleep(200);  // (the round set-up's pictures)
    const [framesBefore, putsBefore] = await page.evaluate(() => [window.framesAsked, window.puts]);
    await sleep(500);
    const [frames, puts] = await page.evaluate(([f, p]) => [window.framesAsked - f, window.puts - p], [framesBefore, putsBefore]);
    check(puts > 0, "in a round nothing was put on the canvas");
    check(frames === 0, `in a round's 20 ms phase the page asked for ${frames} animation frames`);
    await page.click("#glidebox-close");
    await until("the close question", () => page.evaluate(() => !document.getElementById("glidebox-modal").hidden));
    await still("with the close question open");
    await page.keyboard.press("Enter");
    await until("the end of the game", () => ended(page));
    await still("after the end");
  },

  // A new build replaces the offline copy: once the page has loaded the new
  // build's service worker, whose cache has a new name, the next load shows
  // the new files and the old cache is gone.
  async update(page) {
    const copy = path.join(work, "page");
    fs.cpSync(pageDir, copy, {recursive: true});
    for (const name of fs.readdirSync(copy)) {
      if (/\.(br|gz)$/.test(name)) fs.rmSync(path.join(copy, name));  // the files below change
    }
    const server = await servePage(copy);
    const url = `http://127.0.0.1:${server.address().port}/`;
    const kept = () => page.evaluate(async () => (await caches.keys()).join());
    try {
      await page.goto(url);
      await until("the first build kept", async () => /^glidebox-[0-9a-f]{16}$/.test(await kept()));
      const first = await kept();
      const worker = path.join(copy, "service_worker.js");
      fs.writeFileSync(worker, fs.readFileSync(worker, "utf8").replace(first, "glidebox-0123456789abcdef"));
      const index = path.join(copy, "index.html");
      fs.writeFileSync(index, fs.readFileSync(index, "utf8").replace("<title>glidebox</title>", "<title>glidebox</title><meta name=\"build\" content=\"new\">"));
      context.leaving = true;
      await page.reload();  // the old files, from the old copy; the browser finds the new worker
      await until("the new build kept", async () => (await kept()) === "glidebox-0123456789abcdef");
      await page.reload();
      await until("the title of the new build", () => page.evaluate(() => glideboxPage.timing.firstWait !== undefined));
      check(await page.evaluate(() => document.querySelector("meta[name=build]")?.content === "new"), "the reload showed the old build's page");
    } finally {
      server.close();
    }
  },

};

if (!cases[testCase] || !option(args, "--page") || !replay) {
  console.error("usage: node browser_test.mjs " + Object.keys(cases).join("|") + " --page DIR --replay GLIDEBOX_REPLAY [--chromium PATH]");
  process.exit(2);
}
main().then(() => console.log(`${testCase}: ok`), (error) => {
  console.error(`${testCase}: FAILED: ${error.message}`);
  process.exit(1);
});
