// The browser build's figures: the download's size (raw and gzip-compressed),
// and how long after the page's start the title screen shows in headless
// chromium. `size` also fails when the download passes its budget (1 MB, and
// 400 KB compressed); times are only reported, never checked.
//
//   node web_figures.mjs size --page DIR
//   node web_figures.mjs first-frame --page DIR [--loads N] [--chromium PATH]
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

import {option, pageFolder, servePage} from "./page_server.mjs";

const args = process.argv.slice(2);
const pageDir = pageFolder(args);
const kBudget = 1000 * 1000;
const kCompressedBudget = 400 * 1000;

function size() {
  let raw = 0, compressed = 0;
  for (const name of ["glidebox.wasm", "glidebox.js"]) {
    const data = fs.readFileSync(path.join(pageDir, name));
    const packed = zlib.gzipSync(data, {level: 9}).length;
    console.log(`${name}: ${data.length} bytes, ${packed} compressed`);
    raw += data.length;
    compressed += packed;
  }
  console.log(`together: ${raw} bytes (budget ${kBudget}), ${compressed} compressed (budget ${kCompressedBudget})`);
  if (raw >= kBudget || compressed >= kCompressedBudget) {
    console.error("the download is over its budget");
    process.exit(1);
  }
}

async function firstFrame() {
  const {launchChromium} = await import("./chromium.mjs");
  const loads = Number(option(args, "--loads", "5"));
  const server = await servePage(pageDir);
  const {browser, profile} = await launchChromium(option(args, "--chromium"));
  const times = [];
  try {
    for (let i = 0; i < loads; ++i) {
      const page = await browser.newPage();
      await page.setCacheEnabled(false);
      await page.goto(`http://127.0.0.1:${server.address().port}/`);
      await page.waitForFunction(() => glideboxPage.timing.firstWait !== undefined, {timeout: 10000});
      // The page's clock starts at navigation: the title's time since the page load began.
      times.push(await page.evaluate(() => glideboxPage.timing.firstWait));
      await page.close();
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  times.sort((a, b) => a - b);
  console.log(`first title frame, ${loads} loads without cache: median ${times[times.length >> 1].toFixed(0)} ms ` +
              `(fastest ${times[0].toFixed(0)}, slowest ${times[times.length - 1].toFixed(0)})`);
}

if (args[0] === "size") size();
else if (args[0] === "first-frame") await firstFrame();
else {
  console.error("usage: node web_figures.mjs size|first-frame --page DIR");
  process.exit(2);
}
