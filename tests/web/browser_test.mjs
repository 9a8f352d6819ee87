// glidebox played in a real browser: Debian's chromium, headless, driven by
// puppeteer-core. The pictures are compared with what glidebox-replay draws
// on the headless window system for the same input.
//
//   node browser_test.mjs CASE --page DIR --replay GLIDEBOX_REPLAY [--chromium PATH]
//   CASE: title | steering | close | interrupt | copy-text | copy-picture | window
import {execFileSync} from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import {launchChromium} from "./chromium.mjs";
import {check, differences, sleep, until} from "./page_checks.mjs";
import {option, pageFolder, servePage} from "./page_server.mjs";

const args = process.argv.slice(2);
const testCase = args[0];
const pageDir = pageFolder(args);
const replay = option(args, "--replay");
const work = fs.mkdtempSync(path.join(os.tmpdir(), "glidebox-browser-"));

// The headless replay's picture for `script`, as a PNG file served at /expected/NAME.png.
function expectedPicture(name, script) {
  fs.mkdirSync(path.join(work, "expected"), {recursive: true});
  const file = path.join(work, "expected", name + ".png");
  const report = execFileSync(replay, ["--png", file], {input: script});
  return JSON.parse(report);
}

// In the page: the ball's centre row (its red pixels) and the leftmost pillar column
// (magenta below the top wall's rows and above the bottom wall's).
async function ballAndPillar(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById("glidebox-canvas");
    const {width, height} = canvas;
    const data = canvas.getContext("2d").getImageData(0, 0, width, height).data;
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
  });
}

async function main() {
  const server = await servePage(pageDir, {"/expected/": path.join(work, "expected")});
  const origin = `http://127.0.0.1:${server.address().port}`;
  const {browser, profile} = await launchChromium(option(args, "--chromium"));
  try {
    await browser.defaultBrowserContext().overridePermissions(origin, ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
    const page = await browser.newPage();
    const problems = [];
    dialogs.length = 0;
    page.on("pageerror", (error) => problems.push(error.message));
    page.on("dialog", (dialog) => {
      dialogs.push(dialog.type());
      dialog.dismiss();  // leaving the page: stay
    });
    await page.goto(origin + "/");
    await until("the title screen", () => page.evaluate(() => glideboxPage.timing.firstWait !== undefined));
    await cases[testCase](page);
    check(problems.length === 0, "the page reported errors: " + problems.join("; "));
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(work, {recursive: true, force: true});
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

const dialogs = [];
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
      return {width: canvas.getBoundingClientRect().width, rendering: getComputedStyle(canvas).imageRendering,
              overflowX: client.style.overflowX, overflowY: client.style.overflowY, ratio: devicePixelRatio};
    });
    for (const [factor, cssWidth] of [[1, 640], [2, 640], [1.5, 640 / 1.5], [3, 640]]) {
      await page.setViewport({width: 1200, height: 900, deviceScaleFactor: factor});
      const seen = await until("the layout at " + factor, async () => {
        const l = await layout();
        return l.ratio === factor && Math.abs(l.width - cssWidth) < 1 / 32 ? l : null;
      }, 3000).catch(layout);
      check(Math.abs(seen.width - cssWidth) < 1 / 32, `at ${factor} device pixels per CSS pixel the picture is ${seen.width} CSS pixels wide`);
      check(["pixelated", "crisp-edges"].includes(seen.rendering), "the picture is smoothed: " + seen.rendering);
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
};

if (!cases[testCase] || !option(args, "--page") || !replay) {
  console.error("usage: node browser_test.mjs " + Object.keys(cases).join("|") + " --page DIR --replay GLIDEBOX_REPLAY [--chromium PATH]");
  process.exit(2);
}
main().then(() => console.log(`${testCase}: ok`), (error) => {
  console.error(`${testCase}: FAILED: ${error.message}`);
  process.exit(1);
});
