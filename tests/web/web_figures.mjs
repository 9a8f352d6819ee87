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
//                pilot that looks at the picture ten times a second), beside
//                an empty page and a page of a plain 20 ms timer loop in the
//                same browser
// The page is served by page_server.mjs, as scripts/serve-web.sh serves it.
// Times and shares are only reported, never checked.
//
//   node web_figures.mjs size --page DIR
//   node web_figures.mjs first-frame --page DIR [--loads N] [--chromium PATH]
//   node web_figures.mjs processor --page DIR [--seconds S] [--windows N] [--chromium PATH]
import fs from "node:fs";
import path from "node:path";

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
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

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

// In the page: steers the ball towards the gap of the pillar it is passing or
// the next one (8 and 2, as a player would press them) ten times a second, and
// starts a new round when one has ended. The corridor lies between the walls
// in rows 76 to 349; a pillar is 10 pixels wide.
function pilot() {
  const canvas = document.getElementById("glidebox-canvas");
  const context = canvas.getContext("2d");
  const press = (code, key) => {
    window.dispatchEvent(new KeyboardEvent("keydown", {code, key}));
    window.dispatchEvent(new KeyboardEvent("keyup", {code, key}));
  };
  const [top, bottom] = [76, 349];
  let mode = null;
  window.pilotTime = 0;  // ms of the page's time the pilot took
  setInterval(() => {
    const start = performance.now();
    steer();
    window.pilotTime += performance.now() - start;
  }, 100);
  function steer() {
    const {data, width} = context.getImageData(0, top, canvas.width, bottom - top + 1);
    const at = (x, y) => ((y - top) * width + x) * 4;
    const red = (x, y) => data[at(x, y)] === 255 && data[at(x, y) + 1] === 0 && data[at(x, y) + 2] === 0;
    const magenta = (x, y) => data[at(x, y)] === 255 && data[at(x, y) + 1] === 0 && data[at(x, y) + 2] === 255;
    // The ball: found on a grid of every third pixel (it is 11 across), then
    // its red pixels around that point.
    let count = 0, sumX = 0, sumY = 0;
    for (let y = top; y <= bottom && !count; y += 3) {
      for (let x = 0; x < width && !count; x += 3) {
        if (!red(x, y)) continue;
        for (let v = Math.max(top, y - 11); v <= Math.min(bottom, y + 11); ++v) {
          for (let u = Math.max(0, x - 11); u <= Math.min(width - 1, x + 11); ++u) {
            if (red(u, v)) [count, sumX, sumY] = [count + 1, sumX + u, sumY + v];
          }
        }
      }
    }
    if (!count) {  // no round: the score screen or the title
      window.pilotRounds = (window.pilotRounds || 0) + 1;
      mode = null;
      return press("Space", " ");
    }
    const [ballX, ballY] = [sumX / count, sumY / count];
    let target = (top + bottom) / 2;
    for (let x = Math.max(0, Math.floor(ballX) - 15); x < width; ++x) {
      if (!magenta(x, top + 1) && !magenta(x, bottom - 1)) continue;
      let gapTop = -1, gapBottom = -1;
      for (let y = top; y <= bottom; ++y) {
        if (magenta(x, y)) continue;
        if (gapTop < 0) gapTop = y;
        gapBottom = y;
      }
      if (gapTop >= 0) target = (gapTop + gapBottom) / 2;
      break;
    }
    const want = ballY > target + 3 ? "8" : ballY < target - 3 ? "2" : mode;
    if (want && want !== mode) press("Digit" + want, want);
    mode = want;
  }
}

async function processor() {
  // (A round's 20 ms phase lasts its first 499 steps, some 10 s.)
  const seconds = Number(option(args, "--seconds", "7"));
  // Each in a browser of its own, started for it: what is measured is all of
  // that browser's processes, and nothing another page left behind.
  const windows = Number(option(args, "--windows", "3"));
  const measure = (name, prepare) => withBrowser(async (browser, url) => {
    const shares = [], pilots = [];
    for (let i = 0; i < windows; ++i) {
      const page = await browser.newPage();
      await prepare(page, url);
      // Settled: the WebAssembly's optimised code made (in the browser's
      // background threads, in the first seconds).
      await sleep(2500);
      const before = await page.evaluate(() => [window.pilotRounds, window.pilotTime || 0]);
      shares.push(await share(browser, seconds));
      const after = await page.evaluate(() => [window.pilotRounds, window.pilotTime || 0]);
      if (after[0] !== before[0]) console.log(`  (${name}: a round ended in window ${i + 1})`);
      pilots.push((100 * (after[1] - before[1])) / (seconds * 1000));
      await page.close();
    }
    const show = (values) => `${median(values).toFixed(1)} (${Math.min(...values).toFixed(1)}-${Math.max(...values).toFixed(1)})`;
    const pilot = median(pilots) > 0 ? `, of which the pilot ${median(pilots).toFixed(1)}` : "";
    console.log(`  ${name.padEnd(44)} ${show(shares)} % of a core${pilot}`);
  });
  console.log(`processor time of all of chromium's processes, median of ${windows} windows of ${seconds} s (lowest-highest):`);
  await measure("an empty page", (page) => page.goto("about:blank"));
  await measure("a page of a plain 20 ms timer loop", async (page) => {
    await page.goto("about:blank");
    await page.evaluate(() => setInterval(() => {}, 20));
  });
  await measure("glidebox at the title", (page, url) => titleTime(page, url, null));
  await measure("glidebox in a round's 20 ms phase (piloted)", async (page, url) => {
    await titleTime(page, url, null);
    await page.evaluate(pilot);
  });
}

if (args[0] === "size") size();
else if (args[0] === "first-frame") await firstFrame();
else if (args[0] === "processor") await processor();
else {
  console.error("usage: node web_figures.mjs size|first-frame|processor --page DIR");
  process.exit(2);
}
