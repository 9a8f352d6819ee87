// Recorded games in the page, as the desktop's glidebox --record and --play
// keep and show them: the page hands the program its command line before it
// starts (the program, web_main.cpp, does the rest).
//
//   ?record          the session is recorded; the recording is offered as a
//                    download when the game ends, and at any time before
//   ?play=URL        the recording at URL is played (fetched from the page's
//                    own site, or wherever URL names)
//   a recording dropped on the page, or chosen with its button, is played:
//   the page starts again with it (kept for that start in the tab's session
//   storage)
//
// The program that plays is loaded here: glidebox.js, the game alone, or, to
// record or to play a recording, glidebox-recorded.js, the game with its
// recorded games (a larger download, fetched only then). The controls sit in a
// small panel of their own at the page's bottom left. Loaded after web_page.js.
"use strict";

var Module = typeof Module !== "undefined" ? Module : {};

const glideboxRecording = (() => {
  const kFolder = "/recordings";
  const kRecorded = kFolder + "/glidebox.script";
  const kDroppedKey = "glidebox-dropped-recording";
  const params = new URLSearchParams(location.search);
  const recording = params.has("record");
  const playUrl = params.get("play");
  // A recording dropped before this start: {name, bytes (one character each)}.
  let dropped = null;
  try {
    const kept = sessionStorage.getItem(kDroppedKey);
    sessionStorage.removeItem(kDroppedKey);
    if (kept !== null) dropped = JSON.parse(kept);
  } catch (e) {
    dropped = null;  // no session storage: nothing was kept
  }

  // The name the program reads the played recording under: the player's own.
  const baseName = (name) => (name.replace(/[\\/\0]/g, "_").replace(/^\.*$/, "") || "recording.script");
  let played = null;
  if (dropped) played = kFolder + "/" + baseName(dropped.name);
  else if (playUrl !== null) played = kFolder + "/" + baseName(decodeURIComponent(playUrl.split(/[?#]/)[0].split("/").pop()));

  const recorded = recording || played !== null;
  const args = [];
  if (played) args.push("--play", played);
  if (recording) args.push("--record", kRecorded);
  if (recorded) Module.arguments = args;
  if (recorded) Module.preRun = [].concat(Module.preRun || [], () => {
    Module.FS_createPath("/", kFolder.slice(1), true, true);
    if (dropped) {
      Module.FS_createDataFile(kFolder, played.slice(kFolder.length + 1), bytesOf(dropped.bytes), true, true, true);
    } else if (playUrl !== null) {
      // The program starts once the recording is there (or known to be missing:
      // the program then says it cannot read it).
      Module.addRunDependency("glidebox-recording");
      fetch(playUrl)
        .then((response) => (response.ok ? response.arrayBuffer() : Promise.reject(new Error(response.status + " " + response.statusText))))
        .then((buffer) => Module.FS_createDataFile(kFolder, played.slice(kFolder.length + 1), new Uint8Array(buffer), true, true, true))
        .catch((error) => tell("glidebox: cannot fetch the recording " + playUrl + ": " + error.message))
        .finally(() => Module.removeRunDependency("glidebox-recording"));
    }
  });

  function bytesOf(text) {
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return bytes;
  }
  function textOf(bytes) {
    let text = "";
    for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return text;
  }

  // --- the panel ---------------------------------------------------------------
  const panel = document.createElement("div");
  panel.id = "glidebox-recording";
  panel.style.cssText = "position:fixed;left:8px;bottom:4px;z-index:5;display:flex;flex-wrap:wrap;gap:6px;" +
    "align-items:center;max-width:60%;font-size:12px;color:#fff";
  const recordButton = document.createElement("button");
  recordButton.id = "glidebox-record";
  recordButton.textContent = "● 記録する (Record a game)";
  recordButton.title = "The game starts again, recorded";
  const download = document.createElement("a");
  download.id = "glidebox-download";
  download.textContent = "記録を保存 (Download the recording)";
  download.style.cssText = "color:#fff";
  download.href = "#";
  download.hidden = true;
  const playButton = document.createElement("button");
  playButton.id = "glidebox-play";
  playButton.textContent = "記録を再生… (Play a recording…)";
  const chooser = document.createElement("input");
  chooser.type = "file";
  chooser.accept = ".script,text/plain";
  chooser.hidden = true;
  const told = document.createElement("div");
  told.id = "glidebox-recording-told";
  told.style.cssText = "white-space:pre-wrap;flex-basis:100%";
  panel.append(recording ? download : recordButton, playButton, chooser, told);
  if (played) {
    const playing = document.createElement("div");
    playing.id = "glidebox-playing";
    playing.textContent = "再生中 (playing) " + played.slice(kFolder.length + 1);
    panel.prepend(playing);
  }
  document.body.append(panel);

  // The program itself, after everything above has prepared its Module.
  glideboxPage.startProgram(recorded ? "glidebox-recorded" : "glidebox");

  function tell(line) {
    console.warn(line);
    told.textContent += (told.textContent ? "\n" : "") + line;
  }

  // The page again, with these parameters (leaving a running game asks first).
  function startAgain(change) {
    const next = new URLSearchParams(location.search);
    change(next);
    const query = next.toString();
    location.assign(location.pathname + (query ? "?" + query.replace(/=(&|$)/g, "$1") : ""));
  }
  recordButton.addEventListener("click", () => startAgain((next) => next.set("record", "")));

  // The recording as the program last wrote it (whole up to its last round,
  // or to its end once the game has ended); nothing before the game starts.
  function recordedBytes() {
    try {
      return Module.FS.readFile(kRecorded);
    } catch (e) {
      return null;
    }
  }
  function fileName() {
    const now = new Date();
    const two = (n) => String(n).padStart(2, "0");
    return "glidebox-" + now.getFullYear() + two(now.getMonth() + 1) + two(now.getDate()) + "-" + two(now.getHours()) +
      two(now.getMinutes()) + two(now.getSeconds()) + ".script";
  }
  // Points the link at the recording as it is now.
  function offer() {
    const bytes = recordedBytes();
    if (!bytes) return false;
    if (download.href.startsWith("blob:")) URL.revokeObjectURL(download.href);
    download.href = URL.createObjectURL(new Blob([bytes], {type: "text/plain"}));
    download.download = fileName();
    return true;
  }
  download.addEventListener("click", (e) => {
    if (!offer()) {
      e.preventDefault();
      tell("glidebox: nothing is recorded yet");
    }
  });
  if (recording) download.hidden = false;

  // A recording chosen or dropped: the page starts again and plays it.
  async function playFile(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    try {
      sessionStorage.setItem(kDroppedKey, JSON.stringify({name: file.name, bytes: textOf(bytes)}));
    } catch (e) {
      return tell("glidebox: cannot play " + file.name + " from here (" + e.message +
                  "): put it beside the page and name it with ?play=NAME");
    }
    startAgain((next) => next.delete("play"));
  }
  playButton.addEventListener("click", () => chooser.click());
  chooser.addEventListener("change", () => chooser.files.length && playFile(chooser.files[0]));
  document.addEventListener("dragover", (e) => {
    if (e.dataTransfer && [...e.dataTransfer.types].includes("Files")) e.preventDefault();
  });
  document.addEventListener("drop", (e) => {
    if (!e.dataTransfer || !e.dataTransfer.files.length) return;
    e.preventDefault();
    playFile(e.dataTransfer.files[0]);
  });

  return {
    tell,
    // The program has ended the recording: it is offered as a download.
    recordingEnded() {
      if (!offer()) return;
      download.hidden = false;
      download.textContent = "記録を保存 (Download the recording, " + recordedBytes().length + " bytes)";
    },
    // For the tests and the curious: the recording's text as it is now.
    recordedText: () => {
      const bytes = recordedBytes();
      return bytes ? textOf(bytes) : null;
    },
    recording,
    played,
  };
})();
