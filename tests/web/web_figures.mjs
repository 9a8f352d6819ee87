// The browser build's figures (scripts/measure-web.sh prints them all):
//   size         the download: each file raw, gzip- and brotli-compressed (the
//                .gz and .br beside it), what the first title needs and what
//                comes after it (manifest, icons, the offline copy's worker);
//                fails when the title's download passes its budget
//   first-frame  how long after the navigation starts the title screen shows
//                in headless chromium, cold (a new profile: no cache, no
//                offline copy) and warm (the same profile loaded once before),
//                unthrottled and on the DevTools protocol's Fast 3G and Slow 3G
//                emulation: the median (and the range) of N loads each
//   processor    the processor time of all of chromium's processes, as a
//                share of one core, while the page waits at the title and
//                while a round runs in its 20 ms phase (steered by a small
//                pilot that looks at the picture ten times a second; a window
//                in which the round ended is measured again), beside an empty
//                page, a page of a plain 20 ms timer loop and pages putting
//                the boxes of a step on a canvas every 20 ms in the same
//                browser
// The page is served by page_server.mjs, as scripts/serve-web.sh serves it.
// Times and shares are only reported, never checked.
//
//   node web_figures.mjs size --page DIR
//   node web_figures.mjs first-frame --page DIR [--loads N] [--chromium PATH]
//   node web_figures.mjs processor --page DIR [--seconds S] [--windows N] [--chromium PATH]
import fs from "node:fs";
import path from "node:path";

import {sleep} from "./page_checks.mjs";
import {option, pageFolder, servePage} from "./page_server.mjs";

const args = process.argv.slice(2);
const pageDir = pageFolder(args);
// What the first title needs (the page's scripts come inside index.html), and
// what the browser and the offline copy fetch after it.
const kTitleFiles = ["index.html", "glidebox.js", "glidebox.wasm", "icon.svg"];
const kLaterFiles = ["manifest.webmanifest", "service_worker.js", "icon-192.png", "icon-512.png"];
// The title's download, brotli-compressed, may not grow past this.
const kBrotliBudget = 240 * 1000;

function size() {
  const sizes = (name) => ["", ".gz", ".br"].map((ending) => fs.statSync(path.join(pageDir, name + ending)).size);
  const row = (name, [raw, gzip, brotli]) => console.log(`${name.padEnd(22)} ${String(raw).padStart(8)} ${String(gzip).padStart(8)} ${String(brotli).padStart(8)}`);
  const sum = (names) => names.map(sizes).reduce((a, b) => a.map((x, i) => x + b[i]), [0, 0, 0]);
  console.log(`${"file (bytes)".padEnd(22)} ${"raw".padStart(8)} ${"gzip".padStart(8)} ${"brotli".padStart(8)}`);
  for (const name of [...kTitleFiles, ...kLaterFiles]) row(name, sizes(name));
  const title = sum(kTitleFiles);
  row("the title's download", title);
  row("all of the above", sum([...kTitleFiles, ...kLaterFiles]));
  console.log(`(the title's download brotli-compressed: budget ${kBrotliBudget})`);
  if (title[2] > kBrotliBudget) {
    console.error("the download is over its budget");
    process.exit(1);
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];

async function withBrowser(work) {
  const {launchChromium} = await import("./chromium.mjs");
  const server = await servePage(pageDir);
  const {browser, profile} = await launchChromium(option(args, "--chromium"));
  try {
    return await work(browser, `http://127.0.0.1:${server.address().port}/`);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

// Loads the page in `page` on `line` and tells when the title showed (ms
// since the navigation started).
async function titleTime(page, url, line) {
  await page.emulateNetworkConditions(line);
  await page.goto(url, {waitUntil: "domcontentloaded", timeout: 120000});
  await page.waitForFunction(() => typeof glideboxPage !== "undefined" && glideboxPage.timing.firstWait !== undefined,
                             {timeout: 120000, polling: 50});
  return page.evaluate(() => glideboxPage.timing.firstWait);
}

async function firstFrame() {
  const {PredefinedNetworkConditions} = await import("puppeteer-core");
  const loads = Number(option(args, "--loads", "5"));
  const lines = [["unthrottled", null], ["Fast 3G", PredefinedNetworkConditions["Fast 3G"]], ["Slow 3G", PredefinedNetworkConditions["Slow 3G"]]];
  await withBrowser(async (browser, url) => {
    console.log(`first title frame, ms after the navigation starts (median of ${loads}, fastest-slowest):`);
    for (const [name, line] of lines) {
      const cold = [], warm = [];
      for (let i = 0; i < loads; ++i) {
        // Cold: a profile of its own, nothing kept.
        const fresh = await browser.createBrowserContext();
        const page = await fresh.newPage();
        cold.push(await titleTime(page, url, line));
        await fresh.close();
      }
      // Warm: a profile that has loaded the page once and kept its offline copy.
      const kept = await browser.createBrowserContext();
      const first = await kept.newPage();
      await titleTime(first, url, null);
      await first.evaluate(() => navigator.serviceWorker.ready);
      await first.waitForFunction(async () => (await caches.keys()).length === 1, {polling: 100});
      await first.close();
      for (let i = 0; i < loads; ++i) {
        const page = await kept.newPage();
        warm.push(await titleTime(page, url, line));
        await page.close();
      }
      await kept.close();
      const show = (times) => `${median(times).toFixed(0)} (${Math.min(...times).toFixed(0)}-${Math.max(...times).toFixed(0)})`;
      console.log(`  ${name.padEnd(12)} cold ${show(cold).padEnd(20)} warm ${show(warm)}`);
    }
  });
}

// --- the processor ------------------------------------------------------------

// Processor time (ns) of the process `pid` and every process below it: the
// scheduler's own count of each thread, far finer than the clock ticks of
// /proc/PID/stat.
function treeTime(pid) {
  const children = new Map();
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
      const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch (e) {
      // gone meanwhile
    }
  }
  let total = 0;
  const visit = (id) => {
    try {
      for (const task of fs.readdirSync(`/proc/${id}/task`)) {
        total += Number(fs.readFileSync(`/proc/${id}/task/${task}/schedstat`, "utf8").split(" ")[0]);
      }
    } catch (e) {
      // gone meanwhile
    }
    for (const child of children.get(id) || []) visit(child);
  };
  visit(pid);
  return total;
}

// The share of one core that chromium's processes take over `seconds`.
async function share(browser, seconds) {
  const pid = browser.process().pid;
  const start = treeTime(pid), began = process.hrtime.bigint();
  await sleep(seconds * 1000);
  const used = treeTime(pid) - start, elapsed = Number(process.hrtime.bigint() - began);
  return (100 * used) / elapsed;
}

// In the page: steers the ball through the gaps ten times a second, as a
// player would press the keys: 8 and 2 towards the gap of the pillar it is
// passing or the next one, 4 to hold its place among the pillars while it is
// not level with that gap, 6 to go on; and starts a new round (the space bar)
// when none runs, that is when the pillars did not move since the last look.
// It reads only what it needs of the canvas: the row below the top wall (where
// every pillar shows), the ball's surroundings, the next pillar's column. The
// corridor lies between the walls in rows 76 to 349; a pillar is 10 pixels
// wide, the ball 11 across. It counts the rounds it saw start and end.
function pilot() {
  const canvas = document.getElementById("glidebox-canvas");
  const context = canvas.getContext("2d");
  const press = (code, key) => {
    window.dispatchEvent(new KeyboardEvent("keydown", {code, key}));
    window.dispatchEvent(new KeyboardEvent("keyup", {code, key}));
  };
  const [top, bottom, width] = [76, 349, canvas.width];
  const colour = (data, i, [r, g, b]) => data[i] === r && data[i + 1] === g && data[i + 2] === b;
  const [red, magenta] = [[255, 0, 0], [255, 0, 255]];
  let row = null, ball = null, vertical = null, horizontal = null, inRound = false;
  Object.assign(window, {pilotTime: 0, pilotRounds: 0, pilotEnds: 0});  // (ms of the page's time the pilot took)
  setInterval(() => {
    const start = performance.now();
    steer();
    window.pilotTime += performance.now() - start;
  }, 100);
  // The centre of the red pixels in the box at x, y (clipped to the corridor).
  function redCentre(x, y, w, h) {
    [x, y] = [Math.max(0, x), Math.max(top, y)];
    [w, h] = [Math.min(width - x, w), Math.min(bottom + 1 - y, h)];
    const {data} = context.getImageData(x, y, w, h);
    let count = 0, sumX = 0, sumY = 0;
    for (let i = 0; i < data.length; i += 4) {
      if (colour(data, i, red)) [count, sumX, sumY] = [count + 1, sumX + ((i >> 2) % w), sumY + Math.floor((i >> 2) / w)];
    }
    return count ? [x + sumX / count, y + sumY / count] : null;
  }
  function steer() {
    const last = row;
    row = context.getImageData(0, top + 1, width, 1).data;
    const moved = last && row.some((value, i) => value !== last[i]);
    ball = moved && ((ball && redCentre(Math.round(ball[0]) - 16, Math.round(ball[1]) - 16, 33, 33)) ||
                     redCentre(0, top, width, bottom - top + 1));
    if (!ball) {
      if (inRound) window.pilotEnds += 1;
      inRound = false;
      return press("Space", " ");
    }
    if (!inRound) {
      [inRound, vertical, horizontal] = [true, null, null];
      window.pilotRounds += 1;
      window.pilotRoundStart = performance.now();
    }
    const [ballX, ballY] = ball;
    let target = (top + bottom) / 2, pillar = width;
    for (let x = Math.max(0, Math.floor(ballX) - 15); x < width; ++x) {
      if (!colour(row, x * 4, magenta)) continue;
      const column = context.getImageData(x, top, 1, bottom - top + 1).data;
      let gapTop = -1, gapBottom = -1;
      for (let y = 0; y <= bottom - top; ++y) {
        if (colour(column, y * 4, magenta)) continue;
        if (gapTop < 0) gapTop = y;
        gapBottom = y;
      }
      if (gapTop >= 0) [target, pillar] = [top + (gapTop + gapBottom) / 2, x];
      break;
    }
    const wantVertical = ballY > target + 2 ? "8" : ballY < target - 2 ? "2" : vertical;
    const ahead = pillar - (ballX + 5);
    const wantHorizontal = ahead < 0 || ahead > 30 || Math.abs(ballY - target) <= 6 ? "6" : "4";
    if (wantVertical && wantVertical !== vertical) press("Digit" + wantVertical, wantVertical);
    if (wantHorizontal !== horizontal) press("Digit" + wantHorizontal, wantHorizontal);
    [vertical, horizontal] = [wantVertical, wantHorizontal];
  }
}

// A page of a canvas as large as the game's, which puts the boxes one step of
// a round hands over (eight columns 2 pixels wide through the corridor, where
// four pillars moved, and the ball) every 20 ms, moving on as the pillars do.
const boxesPage = (options) => `<!DOCTYPE html><body style="margin:8px"><canvas width="640" height="384"></canvas><script>
  const context = document.querySelector("canvas").getContext("2d", ${JSON.stringify(options)});
  const picture = new ImageData(640, 384);
  let step = 0;
  setInterval(() => {
    step += 1;
    picture.data.fill(step & 255);
    for (const x of [264, 274, 364, 374, 464, 474, 564, 574]) context.putImageData(picture, 0, 0, (x - 2 * step) & 511, 76, 2, 274);
    context.putImageData(picture, 0, 0, 312, 200 + (step & 63), 13, 13);
  }, 20);
</script>`;

async function processor() {
  // (A round's 20 ms phase lasts its first 499 steps, more than 10 s: a window
  // that starts 2.5 s after the round ends before them.)
  const seconds = Number(option(args, "--seconds", "7"));
  // Each in a browser of its own, started for it: what is measured is all of
  // that browser's processes, and nothing another page left behind.
  const windows = Number(option(args, "--windows", "3"));
  const measure = (name, prepare, {round = false} = {}) => withBrowser(async (browser, url) => {
    const shares = [], pilots = [];
    for (let i = 0, tries = 0; i < windows; ++tries) {
      const page = await browser.newPage();
      await prepare(page, url);
      // A round runs (the pilot saw it start).
      if (round) await page.waitForFunction(() => window.pilotRounds > 0, {polling: 50, timeout: 10000});
      // Settled: the WebAssembly's optimised code made (in the browser's
      // background threads, in the first seconds).
      await sleep(2500);
      const before = await page.evaluate(() => [window.pilotRounds, window.pilotEnds, window.pilotTime || 0]);
      const used = await share(browser, seconds);
      const after = await page.evaluate(() => [window.pilotRounds, window.pilotEnds, window.pilotTime || 0]);
      await page.close();
      // A window in which the round ended measured the score screen too: again.
      if (round && (after[0] !== before[0] || after[1] !== before[1])) {
        console.log(`  (${name}: the round ended in a window, measured again)`);
        if (tries < 3 * windows) continue;
        throw new Error("the pilot lost every round");
      }
      shares.push(used);
      pilots.push((100 * (after[2] - before[2])) / (seconds * 1000));
      ++i;
    }
    const show = (values) => `${median(values).toFixed(1)} (${Math.min(...values).toFixed(1)}-${Math.max(...values).toFixed(1)})`;
    const pilot = median(pilots) > 0 ? `, of which the pilot ${median(pilots).toFixed(1)}` : "";
    console.log(`  ${name.padEnd(60)} ${show(shares)} % of a core${pilot}`);
  });
  console.log(`processor time of all of chromium's processes, median of ${windows} windows of ${seconds} s (lowest-highest):`);
  await measure("an empty page", (page) => page.goto("about:blank"));
  await measure("a page of a plain 20 ms timer loop", async (page) => {
    await page.goto("about:blank");
    await page.evaluate(() => setInterval(() => {}, 20));
  });
  await measure("a page putting a step's boxes on a canvas every 20 ms", (page) => page.setContent(boxesPage({alpha: false})));
  await measure("... on a desynchronized canvas, as glidebox's", (page) => page.setContent(boxesPage({alpha: false, desynchronized: true})));
  await measure("glidebox at the title", (page, url) => titleTime(page, url, null));
  await measure("glidebox in a round's 20 ms phase (piloted)", async (page, url) => {
    await titleTime(page, url, null);
    await page.evaluate(pilot);
  }, {round: true});
}

if (args[0] === "size") size();
else if (args[0] === "first-frame") await firstFrame();
else if (args[0] === "processor") await processor();
else {
  console.error("usage: node web_figures.mjs size|first-frame|processor --page DIR");
  process.exit(2);
}
