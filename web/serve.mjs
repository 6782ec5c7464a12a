// Serves the built site (build/web/site) over HTTP, gzip-compressed where the browser takes it,
// as a static host would. Used by ./scripts/web.sh --serve, the browser tests and the benchmark.
//
//   node web/serve.mjs [SITE_DIR] [--host 127.0.0.1] [--port 8080]
//
// A service worker (offline play) and installing to the home screen need a secure page:
// http://127.0.0.1 or http://localhost counts as one; any other address needs https.
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";
import { gzipSync } from "node:zlib";
import { fileURLToPath } from "node:url";

const TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
};

// Starts serving `root`; resolves to { url, server, close() } once it listens. Port 0 picks a
// free one.
export async function serveSite(root, { host = "127.0.0.1", port = 0 } = {}) {
    const base = resolve(root);
    const compressed = new Map();  // path -> gzip bytes, made once per file and modification
    const server = createServer(async (req, res) => {
        try {
            const url = new URL(req.url, "http://x");
            let path = decodeURIComponent(url.pathname);
            if (path.endsWith("/")) path += "index.html";
            const file = normalize(join(base, path));
            if (file !== base && !file.startsWith(base + sep)) {
                res.writeHead(403).end("outside the site\n");
                return;
            }
            const info = await stat(file).catch(() => null);
            if (!info || !info.isFile()) {
                res.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
                return;
            }
            // Every load asks whether a file changed; an unchanged one costs no download.
            const gzip = /\bgzip\b/.test(req.headers["accept-encoding"] || "");
            const tag = `"${info.size}-${Math.floor(info.mtimeMs)}${gzip ? "-gzip" : ""}"`;
            const headers = {
                "Content-Type": TYPES[extname(file)] || "application/octet-stream",
                "Cache-Control": "no-cache",
                ETag: tag,
            };
            if (req.headers["if-none-match"] === tag) {
                res.writeHead(304, headers).end();
                return;
            }
            let body = await readFile(file);
            if (gzip) {
                const key = file + ":" + info.mtimeMs;
                if (!compressed.has(key)) compressed.set(key, gzipSync(body, { level: 9 }));
                body = compressed.get(key);
                headers["Content-Encoding"] = "gzip";
            }
            headers["Content-Length"] = body.length;
            res.writeHead(200, headers);
            res.end(req.method === "HEAD" ? undefined : body);
        } catch (e) {
            res.writeHead(500, { "Content-Type": "text/plain" }).end(String(e) + "\n");
        }
    });
    await new Promise((ok, fail) => {
        server.once("error", fail);
        server.listen(port, host, ok);
    });
    const address = server.address();
    return {
        url: `http://${host}:${address.port}/`,
        server,
        close: () => new Promise((ok) => server.close(ok)),
    };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
    const args = process.argv.slice(2);
    const option = (name, fallback) => {
        const i = args.indexOf(name);
        if (i < 0) return fallback;
        const value = args[i + 1];
        args.splice(i, 2);
        if (value === undefined) {
            console.error(`serve.mjs: ${name} needs a value`);
            process.exit(1);
        }
        return value;
    };
    const host = option("--host", "127.0.0.1");
    const port = Number(option("--port", "8080"));
    if (!Number.isInteger(port) || port < 0 || port > 65535) {
        console.error("serve.mjs: --port must be a port number, 0 to 65535");
        process.exit(1);
    }
    const root = args[0] || fileURLToPath(new URL("../build/web/site", import.meta.url));
    const info = await stat(join(root, "index.html")).catch(() => null);
    if (!info) {
        console.error(`serve.mjs: no site in ${root} (build it with ./scripts/web.sh)`);
        process.exit(1);
    }
    const site = await serveSite(root, { host, port }).catch((e) => {
        console.error(`serve.mjs: cannot listen on ${host}:${port} (${e.message})`);
        process.exit(1);
    });
    console.log(`Sawline: ${site.url} (Ctrl+C stops)`);
}
