// Serves a folder as a plain static web server does: files by path, gzip for what the browser
// accepts it for, nothing else. `node serve.mjs FOLDER [PORT]` serves it until stopped, on
// localhost only; the browser test starts it itself (startServer) on a free port.
import { createServer } from "node:http";
import { readdir, readFile, stat } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";
import { gzipSync } from "node:zlib";
import { fileURLToPath } from "node:url";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".png": "image/png",
};

// Every file of the folder and its subfolders, as absolute paths.
async function filesUnder(folder) {
  const found = [];
  for (const entry of await readdir(folder, { withFileTypes: true })) {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) found.push(...(await filesUnder(path)));
    else if (entry.isFile()) found.push(path);
  }
  return found;
}

// Starts serving `folder` on 127.0.0.1:`port` (0: any free port). Resolves to the server, whose
// `sentBytes` counts the bytes of every body sent, as sent. The files are gzipped before it
// listens, as a static server serves precompressed files: compressing 5 MB at level 9 on the
// first request would hold the page's downloads up by a third of a second that no real server
// costs it.
export async function startServer(folder, port = 0) {
  const root = resolve(folder);
  const packed = new Map(); // path -> gzipped body, made once
  for (const file of await filesUnder(root)) packed.set(file, gzipSync(await readFile(file), { level: 9 }));
  const server = createServer(async (request, response) => {
    try {
      const path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
      const file = normalize(join(root, path.endsWith("/") ? path + "index.html" : path));
      if (file !== root && !file.startsWith(root + sep)) throw Object.assign(new Error(), { code: "ENOENT" });
      if (!(await stat(file)).isFile()) throw Object.assign(new Error(), { code: "ENOENT" });
      let body = await readFile(file);
      const headers = {
        "Content-Type": types[extname(file)] || "application/octet-stream",
        "Cache-Control": "no-cache",
        Vary: "Accept-Encoding",
      };
      if (/\bgzip\b/.test(request.headers["accept-encoding"] || "")) {
        if (!packed.has(file)) packed.set(file, gzipSync(body, { level: 9 }));
        const gz = packed.get(file);
        if (gz.length < body.length) {
          body = gz;
          headers["Content-Encoding"] = "gzip";
        }
      }
      headers["Content-Length"] = body.length;
      response.writeHead(200, headers);
      server.sentBytes += body.length;
      response.end(request.method === "HEAD" ? undefined : body);
    } catch (error) {
      const missing = error.code === "ENOENT" || error.code === "EISDIR";
      response.writeHead(missing ? 404 : 500, { "Content-Type": "text/plain" });
      response.end(missing ? "not found\n" : "server error\n");
    }
  });
  server.sentBytes = 0;
  return new Promise((resolveStart, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => resolveStart(server));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [folder, port = "8080"] = process.argv.slice(2);
  if (!folder) {
    console.error("usage: node serve.mjs FOLDER [PORT]");
    process.exit(2);
  }
  const server = await startServer(folder, Number(port));
  console.log(`Serving ${folder} at http://localhost:${server.address().port}/ (Ctrl-C stops)`);
}
