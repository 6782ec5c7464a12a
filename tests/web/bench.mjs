// The browser build's benchmark (scripts/web_bench.sh): headless Chromium with a phone's
// viewport (390 x 844, three device pixels per point, touch) and software WebGL (SwiftShader).
//
//   download    bytes on the wire for a first visit (gzip-compressed, as served), per file
//   startScreen milliseconds from navigation to the first frame drawn: a first visit (no
//               cache) and a return visit served by the service worker; the median of `runs`
//   level       `--stats` of the bundled level (the demo script: start, fire held, a swipe)
//               at real frame times, paced by the browser's animation frames: at the page's
//               pixel-ratio cap (2, a 780 x 1688 canvas) and at 1 (390 x 844)
//
//   node tests/web/bench.mjs [FRAMES] [RUNS]
import { launch, openGame, phone, startSite } from "./browser.mjs";

const frames = Number(process.argv[2] || 600);
const runs = Number(process.argv[3] || 3);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const site = await startSite();
const browser = await launch();
const report = { viewport: "390x844@3", frames };
try {
    // First visits: every file from the network, compressed as a host would send it.
    const first = [];
    for (let i = 0; i < runs; i++) {
        const context = await browser.newContext(phone);
        const page = await context.newPage();
        const cdp = await context.newCDPSession(page);
        await cdp.send("Network.enable");
        const urls = new Map(), bytes = new Map();
        cdp.on("Network.responseReceived", (e) => urls.set(e.requestId, e.response.url));
        cdp.on("Network.loadingFinished", (e) => bytes.set(e.requestId, e.encodedDataLength));
        const start = Date.now();
        await page.goto(`${site.url}?sw=0`);
        first.push(await page.evaluate(() => window.sawline.started));
        if (i === 0) {
            const files = {};
            for (const [id, n] of bytes) files[new URL(urls.get(id) || "x:/?").pathname] = n;
            const total = Object.values(files).reduce((a, b) => a + b, 0);
            report.download = { bytes: total, megabytes: +(total / 1e6).toFixed(2), files };
            report.firstVisitWallMs = Date.now() - start;
        }
        await context.close();
    }

    // Return visits: the service worker serves every file from its cache.
    const again = [];
    {
        const context = await browser.newContext(phone);
        const { page } = await openGame(context, site.url);
        await page.evaluate(() => navigator.serviceWorker.ready);
        for (let i = 0; i < runs; i++) {
            await page.reload();
            again.push(await page.evaluate(() => window.sawline.started));
        }
        await context.close();
    }
    report.startScreenMs = { firstVisit: Math.round(median(first)),
                             returnVisit: Math.round(median(again)) };

    for (const [label, query] of [["level", ""], ["levelAtPixelRatio1", "&dpr=1"]]) {
        const context = await browser.newContext(phone);
        const { page } = await openGame(
            context, site.url, `sw=0&input=level_demo.jsonl&frames=${frames}&stats${query}`);
        await page.evaluate(() => window.sawline.ended);
        const stats = await page.evaluate(() => window.sawline.stats);
        report[label] = {
            size: stats.size,
            fps: +stats.fps.toFixed(1),
            workFps: +stats.workFps.toFixed(1),
            frameMs: stats.frameMs,
            simulationMs: stats.simulationMs,
            renderMs: stats.renderMs,
            drawCallsPerFrame: +stats.drawCallsPerFrame.toFixed(1),
            renderer: stats.renderer,
        };
        await context.close();
    }
} finally {
    await browser.close();
    await site.close();
}
console.log(JSON.stringify(report, null, 2));
