// Headless chromium for the browser tests and figures: found by --chromium,
// GLIDEBOX_CHROMIUM or on PATH, started with a new empty profile.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

export function findChromium(named) {
  if (named || process.env.GLIDEBOX_CHROMIUM) return named || process.env.GLIDEBOX_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(":")) {
    for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error("no chromium on PATH (install Debian's chromium, or name it with --chromium or GLIDEBOX_CHROMIUM)");
}

// The browser and the profile folder it uses (the caller removes it after closing).
export async function launchChromium(named) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "glidebox-chromium-"));
  const flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile];
  if (process.getuid?.() === 0) flags.push("--no-sandbox");  // chromium's sandbox refuses root
  const browser = await puppeteer.launch({executablePath: findChromium(named), headless: true, args: flags});
  return {browser, profile};
}
