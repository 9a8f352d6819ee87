// Recorded games in a real browser (Debian's chromium, headless, driven by
// puppeteer-core): what the page records verifies headless on Linux, and a
// recording made on Linux plays in the page as glidebox --play plays it.
//
//   node recording_test.mjs CASE --page DIR --replay GLIDEBOX_REPLAY --recording LINUX_RECORDING [--chromium PATH]
//   CASE: recorded | played | dropped
import {execFileSync, spawnSync} from "node:child_process";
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
const linuxRecording = option(args, "--recording") && path.resolve(option(args, "--recording"));
const work = fs.mkdtempSync(path.join(os.tmpdir(), "glidebox-browser-recording-"));

const scoresOf = (text) => text.split("\n").filter((line) => line.includes(" expect score ")).map((line) => line.split(" ").pop());
const pictureOf = (text) => (text.split("\n").find((line) => line.includes(" expect picture ")) || "").split(" ").slice(4, 7).join(" ");

// What glidebox-replay --verify says of `text`: it must agree.
function verified(text, name) {
  const file = path.join(work, name);
  fs.writeFileSync(file, text);
  const run = spawnSync(replay, ["--verify", file], {encoding: "utf8"});
  const verdict = (run.stdout + run.stderr).trim();
  check(run.status === 0 && verdict.includes("agrees"), `the recording made in the page does not verify (exit code ${run.status}): ${verdict}\n${text}`);
  return verdict.slice(verdict.indexOf(": ") + 2);
}

const ended = (page) => page.evaluate(() => !document.getElementById("glidebox-ended").hidden);
const exitCode = (page) => page.evaluate(() => document.getElementById("glidebox-ended").dataset.exitCode);
const recordedText = (page) => page.evaluate(() => glideboxRecording.recordedText());
const boxOpen = (page) => page.evaluate(() => !document.getElementById("glidebox-modal").hidden);

// The Linux recording played in the page (and recorded as it plays) ends with
// the recording's own Yes: the same scores, the same last picture, on the
// canvas as in the new recording, whose expect lines are Linux's to the byte.
async function playsAsOnLinux(page) {
  await until("the played game's end", () => ended(page), 60000);
  check((await exitCode(page)) === "0", "the played game ended with exit code " + (await exitCode(page)));
  const linux = fs.readFileSync(linuxRecording, "utf8");
  const shown = await recordedText(page);
  check(shown !== null, "the page recorded nothing of the played game");
  check(scoresOf(shown).join() === scoresOf(linux).join(), `played in the page, the scores were ${scoresOf(shown)}, not ${scoresOf(linux)}`);
  check(pictureOf(shown) === pictureOf(linux), `the last picture is ${pictureOf(shown)}, not ${pictureOf(linux)}`);
  // What the game showed is written byte for byte as on Linux: every expect
  // line (checkpoints, scores, state, pictures) at the same position.
  const expectations = (text) => text.split("\n").filter((line) => line.includes(" expect ")).map((line) => line.slice(line.indexOf("@")));
  check(expectations(shown).join("\n") === expectations(linux).join("\n"),
        "the expect lines differ from Linux's:\n" + expectations(shown).join("\n") + "\nLinux:\n" + expectations(linux).join("\n"));
  fs.mkdirSync(path.join(work, "expected"), {recursive: true});
  execFileSync(replay, ["--script", linuxRecording, "--png", path.join(work, "expected", "last.png")]);
  const {count, first} = await differences(page, "/expected/last.png");
  check(count === 0, `the canvas differs from the replay's last picture in ${count} pixels, first ${JSON.stringify(first)}`);
  return shown;
}

const cases = {
  // A game played by keys in a page that records it (the three rounds the
  // desktop's recording tests play): the download offered at the end holds
  // what the program wrote, and it verifies headless.
  async recorded(page, origin) {
    await page.goto(origin + "/?record");
    await until("the title screen", () => page.evaluate(() => glideboxPage.timing.firstWait !== undefined));
    check(await page.evaluate(() => !document.getElementById("glidebox-download").hidden), "no download is offered");
    await page.keyboard.press("Space");
    await sleep(200);
    await page.keyboard.press("Digit8");
    await until("the first round's score", async () => scoresOf((await recordedText(page)) || "").length === 1);
    await page.keyboard.press("KeyA");  // leaves the score
    await sleep(100);
    await page.keyboard.press("KeyB");  // leaves the title: the second round
    await sleep(300);
    await page.click("#glidebox-close");
    await until("the close question", () => boxOpen(page));
    await page.keyboard.press("KeyN");
    await until("the question to go", async () => !(await boxOpen(page)));
    await page.keyboard.press("Digit2");
    await until("the second round's score", async () => scoresOf((await recordedText(page)) || "").length === 2);
    await page.keyboard.press("Space");  // leaves the score
    await sleep(100);
    await page.keyboard.press("Space");  // leaves the title: the third round
    await sleep(200);
    await page.keyboard.press("Digit6");
    await until("the third round's score", async () => scoresOf((await recordedText(page)) || "").length === 3);
    await page.click("#glidebox-close");
    await until("the close question again", () => boxOpen(page));
    await page.keyboard.press("Enter");  // Yes
    await until("the end of the game", () => ended(page));
    const text = await recordedText(page);
    const offered = await page.evaluate(async () => {
      const link = document.getElementById("glidebox-download");
      return {hidden: link.hidden, name: link.download, text: await (await fetch(link.href)).text()};
    });
    check(!offered.hidden && /^glidebox-\d{8}-\d{6}\.script$/.test(offered.name), "the download offered is " + JSON.stringify({...offered, text: undefined}));
    check(offered.text === text, "the download differs from the recording");
    check(text.startsWith("glidebox-recording 1 game ") && text.includes(" expect checkpoint round 1 "), "the recording begins\n" + text.slice(0, 300));
    console.log(`recorded in the page: scores ${scoresOf(text)}; verified headless: ${verified(text, "browser.script")}`);
  },

  // ?play names a recording made on Linux.
  async played(page, origin) {
    await page.goto(origin + "/?play=/served/" + path.basename(linuxRecording) + "&record");
    const shown = await playsAsOnLinux(page);
    console.log(`a Linux recording played in the page: scores ${scoresOf(shown)}; verified headless: ${verified(shown, "shown.script")}`);
  },

  // A recording dropped on the page is played; a file that is no recording is
  // refused with the reader's own words, and the game does not start.
  async dropped(page, origin) {
    const drop = (name, text) => page.evaluate((name, text) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([text], name, {type: "text/plain"}));
      document.body.dispatchEvent(new DragEvent("drop", {dataTransfer: transfer, bubbles: true, cancelable: true}));
    }, name, text);
    await page.goto(origin + "/?record");
    await until("the title screen", () => page.evaluate(() => glideboxPage.timing.firstWait !== undefined));
    await Promise.all([page.waitForNavigation(), drop(path.basename(linuxRecording), fs.readFileSync(linuxRecording, "latin1"))]);
    check((await page.evaluate(() => glideboxRecording.played)) === "/recordings/" + path.basename(linuxRecording), "the dropped recording is not played under its name");
    const shown = await playsAsOnLinux(page);
    console.log(`a dropped Linux recording played in the page: scores ${scoresOf(shown)}`);

    await Promise.all([page.waitForNavigation(), drop("notes.script", "glidebox-recording 1\n")]);
    await until("the refusal", () => ended(page));
    const told = await page.evaluate(() => document.getElementById("glidebox-recording-told").textContent);
    check(told.includes("glidebox: cannot play /recordings/notes.script: line 1: the format line of version 1 is"), "the page told " + JSON.stringify(told));
    check((await exitCode(page)) === "2", "a refused recording ended with exit code " + (await exitCode(page)));
    console.log("a dropped file that is no recording: " + told);
  },
};

async function main() {
  const server = await servePage(pageDir, {"/expected/": path.join(work, "expected"), "/served/": path.dirname(linuxRecording)});
  const origin = `http://127.0.0.1:${server.address().port}`;
  const {browser, profile} = await launchChromium(option(args, "--chromium"));
  try {
    const page = await browser.newPage();
    const problems = [];
    page.on("pageerror", (error) => problems.push(error.message));
    page.on("dialog", (dialog) => dialog.accept());  // leaving a running game: go
    await cases[testCase](page, origin);
    check(problems.length === 0, "the page reported errors: " + problems.join("; "));
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(work, {recursive: true, force: true});
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

if (!cases[testCase] || !option(args, "--page") || !replay || !linuxRecording) {
  console.error("usage: node recording_test.mjs " + Object.keys(cases).join("|") + " --page DIR --replay GLIDEBOX_REPLAY --recording FILE [--chromium PATH]");
  process.exit(2);
}
main().then(() => console.log(`${testCase}: ok`), (error) => {
  console.error(`${testCase}: FAILED: ${error.message}`);
  process.exit(1);
});
