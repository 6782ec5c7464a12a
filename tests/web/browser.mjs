// Debian's chromium, headless, driven by playwright-core; the site served from the build. Shared
// by the browser tests and the benchmark (scripts/web_bench).
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

import { serveSite } from "../../web/serve.mjs";

export const repository = fileURLToPath(new URL("../..", import.meta.url));
export const siteDir = process.env.SAWLINE_WEB_SITE || `${repository}build/web/site`;

// A phone: 390 x 844 points at three device pixels each, touch, a mobile browser.
export const phone = {
    viewport: { width: 390, height: 844 },
    deviceScaleFactor: 3,
    isMobile: true,
    hasTouch: true,
};

function chromiumPath() {
    try {
        return execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();
    } catch {
        throw new Error("no chromium on PATH (./scripts/web.sh installs Debian's)");
    }
}

// The machine's network is closed: nothing reaches out for updates, sync or field trials.
export async function launch() {
    const args = [
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--no-first-run",
        "--disable-quic",
        "--enable-unsafe-swiftshader",  // WebGL2 on the CPU, where there is no GPU
        "--use-angle=swiftshader",
    ];
    if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
    return chromium.launch({ executablePath: chromiumPath(), headless: true, args });
}

export async function startSite() {
    if (!existsSync(`${siteDir}/index.html`))
        throw new Error(`no site in ${siteDir}: build it with ./scripts/web.sh`);
    return serveSite(siteDir);
}

// Opens the game in `context` (query: the page's parameters) and waits for its first frame.
// Every console error and page error lands in `problems`.
export async function openGame(context, url, query = "", problems = []) {
    const page = await context.newPage();
    page.on("console", (m) => {
        if (m.type() === "error") problems.push(`console: ${m.text()}`);
    });
    page.on("pageerror", (e) => problems.push(`page: ${e.message}`));
    const loaded = Date.now();
    await page.goto(url + (query ? `?${query}` : ""));
    const startScreenMs = await page.evaluate(() => window.sawline.started);
    return { page, startScreenMs, wallMs: Date.now() - loaded };
}
