// The page's folder served over HTTP on this machine's loopback, as
// scripts/serve-web.sh serves dist/web/ (it runs this file), and the command
// line the browser scripts share: --page DIR (the folder, default the current
// one) and --chromium PATH.
//
// A file is sent as its NAME.br or NAME.gz beside it when the browser takes
// that encoding, with Content-Encoding and Vary saying so; every answer says
// Cache-Control: no-cache (the names stay the same from build to build, so the
// browser asks again each time) and carries an ETag, which a request that has
// the file already gets a 304 for.
//
//   node page_server.mjs [--page DIR] [--port PORT]   serves until stopped
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import {fileURLToPath} from "node:url";

// The value after `name` among the arguments, or `fallback`.
export function option(args, name, fallback) {
  const at = args.indexOf(name);
  return at >= 0 ? args[at + 1] : fallback;
}

export function pageFolder(args) {
  return path.resolve(option(args, "--page", "."));
}

const kTypes = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".wasm": "application/wasm",
  ".png": "image/png", ".svg": "image/svg+xml", ".webmanifest": "application/manifest+json",
  ".txt": "text/plain; charset=utf-8",
};
const kEncodings = [["br", ".br"], ["gzip", ".gz"]];

// The encodings a request's Accept-Encoding takes (those without q=0).
function accepted(header) {
  return new Set((header || "").split(",").map((part) => part.trim().split(";")).filter(([, q]) => !/^\s*q=0(\.0*)?\s*$/.test(q || ""))
                   .map(([name]) => name.trim().toLowerCase()));
}

// Serves `pageDir` at /, with index.html for a folder, and each folder of
// `more` at its prefix ({"/expected/": folder}); nothing outside them.
// `plain`: as a plain static server, never compressed and with no caching
// headers, and as an older one that knows no WebAssembly type (the page then
// compiles the program whole instead of as it arrives). `log`: told each request (method, path, status, encoding). Resolves
// to the listening server, on `port` (default a free one) of 127.0.0.1.
export function servePage(pageDir, more = {}, {plain = false, port = 0, log = null} = {}) {
  const roots = [["/", pageDir], ...Object.entries(more)].sort((a, b) => b[0].length - a[0].length);
  const server = http.createServer((request, response) => {
    let url;
    try {
      url = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    } catch (e) {
      return response.writeHead(400).end();
    }
    if (url.includes("\0")) return response.writeHead(400).end();
    const [prefix, root] = roots.find(([prefix]) => url.startsWith(prefix));
    let file = path.join(root, url.slice(prefix.length));
    if (url.endsWith("/")) file = path.join(file, "index.html");
    if (file !== root && !file.startsWith(root + path.sep)) return response.writeHead(403).end();
    if (request.method !== "GET" && request.method !== "HEAD") return response.writeHead(405, {Allow: "GET, HEAD"}).end();
    const type = plain && path.extname(file) === ".wasm" ? null : kTypes[path.extname(file)];
    const headers = {"Content-Type": type || "application/octet-stream"};
    let sent = file, encoding = null;
    if (!plain) {
      headers["Cache-Control"] = "no-cache";
      headers.Vary = "Accept-Encoding";
      const takes = accepted(request.headers["accept-encoding"]);
      for (const [name, ending] of kEncodings) {
        if (takes.has(name) && fs.existsSync(file + ending)) {
          [sent, encoding] = [file + ending, name];
          headers["Content-Encoding"] = name;
          break;
        }
      }
    }
    fs.stat(sent, (error, stat) => {
      if (error || !stat.isFile()) {
        log?.({method: request.method, url, status: 404});
        return response.writeHead(404).end();
      }
      if (!plain) {
        headers.ETag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}${encoding ? "-" + encoding : ""}"`;
        if (request.headers["if-none-match"] === headers.ETag) {
          log?.({method: request.method, url, status: 304, encoding});
          return response.writeHead(304, headers).end();
        }
      }
      headers["Content-Length"] = stat.size;
      log?.({method: request.method, url, status: 200, encoding});
      response.writeHead(200, headers);
      if (request.method === "HEAD") return response.end();
      fs.createReadStream(sent).pipe(response);
    });
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => resolve(server));
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const server = await servePage(pageFolder(args), {}, {port: Number(option(args, "--port", "8000"))});
  console.log(`glidebox: open http://localhost:${server.address().port}/ in your browser (Ctrl+C here stops the server)`);
}
