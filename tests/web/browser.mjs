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

// The running game's summary (the headless runner's fields), with `paths` dumped.
export function summary(page, paths = []) {
    return page.evaluate((p) => window.sawline.summary(p), paths);
}

// The fields of the first component of `type` on the object at `path` in a summary.
export function fields(s, path, type) {
    const object = s.objects[path];
    const component = object && object.components.find((c) => c.type === type);
    if (!component) throw new Error(`no ${type} on ${path}`);
    return component.fields;
}

// Waits until the game has stepped `count` more frames (two animation frames each: the
// browser runs the game's turn in one and paints it before the next).
export async function frames(page, count = 1) {
    await page.evaluate((n) => new Promise((resolve) => {
        const step = (left) => left ? requestAnimationFrame(() => step(left - 1)) : resolve();
        step(n + 1);
    }), count);
}

// Where a game screen point (pixels of the picture, origin bottom-left, y up, as the summary's
// positions of UI objects are) lies on the page, in CSS pixels.
export function pagePoint(page, [x, y]) {
    return page.evaluate(([x, y]) => {
        const canvas = document.getElementById("canvas");
        const box = canvas.getBoundingClientRect();
        const w = canvas.width, h = canvas.height, aspect = 9 / 16;
        let vw = w, vh = Math.round(w / aspect);
        if (w / h > aspect) {
            vh = h;
            vw = Math.round(h * aspect);
        }
        const left = Math.floor((w - vw) / 2), bottom = Math.floor((h - vh) / 2);
        return {
            x: box.left + ((left + x) * box.width) / w,
            y: box.top + ((h - bottom - y) * box.height) / h,
        };
    }, [x, y]);
}

// One finger on the touch screen, through the browser's own touch events.
export class Finger {
    constructor(page, cdp) {
        this.page = page;
        this.cdp = cdp;
    }
    static async on(page) {
        return new Finger(page, await page.context().newCDPSession(page));
    }
    async down(point) {
        this.at = point;
        await this.cdp.send("Input.dispatchTouchEvent",
                            { type: "touchStart", touchPoints: [{ ...point, id: 1 }] });
    }
    // Slides by (dx, dy) CSS pixels over `steps` frames.
    async slide(dx, dy, steps = 8) {
        const from = this.at;
        for (let i = 1; i <= steps; i++) {
            this.at = { x: from.x + (dx * i) / steps, y: from.y + (dy * i) / steps };
            await this.cdp.send("Input.dispatchTouchEvent",
                                { type: "touchMove", touchPoints: [{ ...this.at, id: 1 }] });
            await frames(this.page, 1);
        }
    }
    async up() {
        await this.cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    }
    async tap(point) {
        await this.down(point);
        await frames(this.page, 1);
        await this.up();
    }
}
