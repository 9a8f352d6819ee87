// The page's folder served over HTTP on this machine's loopback, as any static
// web server serves dist/web/, and the command line the browser scripts share:
// --page DIR (the folder, default the current one) and --chromium PATH.
import fs from "node:fs";
import http from "node:http";
import path from "node:path";

// The value after `name` among the arguments, or `fallback`.
export function option(args, name, fallback) {
  const at = args.indexOf(name);
  return at >= 0 ? args[at + 1] : fallback;
}

export function pageFolder(args) {
  return path.resolve(option(args, "--page", "."));
}

const kTypes = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm", ".png": "image/png"};

// Serves `pageDir` at /, with index.html for /, and each folder of `more` at
// its prefix ({"/expected/": folder}); nothing outside them. Resolves to the
// listening server, on a free port of 127.0.0.1.
export function servePage(pageDir, more = {}) {
  const roots = [["/", pageDir], ...Object.entries(more)].sort((a, b) => b[0].length - a[0].length);
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, "http://localhost").pathname;
    const [prefix, root] = roots.find(([prefix]) => url.startsWith(prefix));
    const file = path.join(root, url === "/" ? "index.html" : url.slice(prefix.length));
    if (!file.startsWith(root + path.sep)) return response.writeHead(403).end();
    fs.readFile(file, (error, data) => {
      if (error) return response.writeHead(404).end();
      response.writeHead(200, {"Content-Type": kTypes[path.extname(file)] || "application/octet-stream"}).end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}
