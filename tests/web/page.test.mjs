// The game in a real browser: Debian's chromium, headless, with a phone's viewport and touch,
// on the site ./scripts/web.sh builds.
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { after, before, test } from "node:test";

import {
    Finger, fields, frames, launch, openGame, pagePoint, phone, startSite, summary,
} from "./browser.mjs";
import { decodePng, share } from "./png.mjs";

const CARRIER = "/Carrier";
const RUNNER = "/Carrier/Runner";
const HAND = "/Carrier/Runner/Character/Hand";

let site, browser;
before(async () => {
    site = await startSite();
    browser = await launch();
});
after(async () => {
    await browser?.close();
    await site?.close();
});

// A screenshot, also kept in $SAWLINE_SHOTS (when set) as NAME.png for a person to look at.
async function screenshot(page, name) {
    const png = await page.screenshot();
    if (process.env.SAWLINE_SHOTS) writeFileSync(`${process.env.SAWLINE_SHOTS}/${name}.png`, png);
    return png;
}

async function uiPoint(page, path) {
    const s = await summary(page, [path]);
    assert.ok(s.objects[path], `the scene has ${path}`);
    return pagePoint(page, s.objects[path].position);
}

async function until(page, what, check, timeout = 20000) {
    const end = Date.now() + timeout;
    for (;;) {
        const s = await summary(page, [CARRIER, RUNNER, HAND]);
        if (check(s)) return s;
        if (Date.now() > end) assert.fail(`timed out waiting for ${what}`);
        await frames(page, 2);
    }
}

test("a thumb plays it: a tap starts the run, a hold fires, a swipe steers", async () => {
    const context = await browser.newContext(phone);
    const problems = [];
    const { page } = await openGame(context, site.url, "sw=0", problems);

    // The canvas fills the phone's screen at the capped pixel ratio (3 on this phone, 2 drawn).
    const canvas = await page.evaluate(() => {
        const c = document.getElementById("canvas");
        return { width: c.width, height: c.height, css: c.getBoundingClientRect().width };
    });
    assert.deepEqual(canvas, { width: 780, height: 1688, css: 390 });

    let s = await summary(page, [CARRIER]);
    assert.equal(s.gameState, "None");
    assert.equal(fields(s, CARRIER, "RoadFollower").speed, 0);

    const finger = await Finger.on(page);
    await finger.tap(await uiPoint(page, "/UI/StartPanel"));
    s = await until(page, "the run to start",
                    (x) => x.gameState === "OnStart" &&
                           fields(x, CARRIER, "RoadFollower").travelledDistance > 1);
    assert.equal(fields(s, CARRIER, "RoadFollower").speed, 13);
    assert.equal(await page.evaluate(() => Module.SDL2.audioContext.state), "running",
                 "the sound plays through Web Audio from the first touch");

    // Hold low on the road (no button there): the gun fires, saw after saw, until its pool
    // of six recycles its oldest. Then swipe right with the same finger.
    const recycling = (x) => fields(x, HAND, "ObjectPool").fireBool;
    await frames(page, 30);
    assert.equal(recycling(await summary(page, [HAND])), false, "no fire without a hold");
    await finger.down({ x: 195, y: 560 });
    s = await until(page, "six saws fired", recycling);

    // The picture while firing: sky above, the grey road in the middle, the orange runner
    // low in the middle.
    const shot = decodePng(await screenshot(page, "firing"));
    const top = (844 - 390 * 16 / 9) / 2 / 844;  // the 9:16 picture's bars
    const row = (f) => top + f * (1 - 2 * top);
    const grey = ([r, g, b]) => Math.abs(r - g) < 20 && Math.abs(g - b) < 25 && r > 40 && r < 150;
    const road = share(shot, [0.25, row(0.45), 0.75, row(0.55)], grey);
    const runner = share(shot, [0.40, row(0.50), 0.60, row(0.66)],
                         ([r, g, b]) => r > 180 && g > 80 && g < 190 && b < 110);
    const sky = share(shot, [0.0, row(0.0), 1.0, row(0.08)],
                      ([r, g, b]) => b > 180 && b > r + 30);
    assert.ok(road > 0.4, `the road fills the middle of the picture (${road.toFixed(2)})`);
    assert.ok(runner > 0.03, `the runner shows low in the middle (${runner.toFixed(3)})`);
    assert.ok(sky > 0.2, `the sky shows at the top (${sky.toFixed(2)})`);

    const before = s.objects[RUNNER].localPosition[0];
    await finger.slide(120, 0, 10);
    s = await until(page, "the runner to move right",
                    (x) => x.objects[RUNNER].localPosition[0] > before + 0.5);
    await finger.up();

    assert.deepEqual(problems, []);
    await context.close();
});

test("progress survives closing the tab and reloading; a new browser starts fresh", async () => {
    const context = await browser.newContext(phone);
    const problems = [];
    let { page } = await openGame(context, site.url, "sw=0&dpr=1", problems);
    let s = await summary(page);
    assert.equal(s.store.LEVEL, 0);
    assert.equal(s.store.moneyValue, undefined, "a first visit has spent nothing");

    // A purchase, and the tab closed in the next frame.
    const finger = await Finger.on(page);
    await finger.tap(await uiPoint(page, "/UI/UpdatePanel/FireRateButton"));
    s = await until(page, "the purchase", (x) => x.store.moneyValue !== undefined);
    const bought = s.store;
    assert.ok(bought.moneyValue < 500, "the purchase cost money");
    await page.close();

    ({ page } = await openGame(context, site.url, "sw=0&dpr=1", problems));
    s = await summary(page);
    assert.deepEqual(s.store, bought, "the purchase was kept");
    await page.close();

    // A won level (the flow scene's script: start, win, next level), then a reload.
    ({ page } = await openGame(context, site.url, "sw=0&dpr=1&scene=flow&input=flow_demo.jsonl&frames=100&dt=0.0166667",
                               problems));
    assert.equal(await page.evaluate(() => window.sawline.ended), 0);
    const level = (await summary(page)).store.LEVEL;
    assert.ok(level > 0, "the script advanced the level");
    await page.reload();
    await page.evaluate(() => window.sawline.started);
    s = await summary(page);
    assert.equal(s.store.LEVEL, level, "the level was kept");
    assert.equal(s.store.moneyValue, bought.moneyValue, "and the money");
    assert.equal(await page.evaluate(() => window.sawline.storage.failure), null);
    await context.close();

    const fresh = await browser.newContext(phone);
    ({ page } = await openGame(fresh, site.url, "sw=0&dpr=1", problems));
    s = await summary(page);
    assert.equal(s.store.LEVEL, 0);
    assert.equal(s.store.moneyValue, undefined, "another browser keeps its own progress");
    assert.deepEqual(problems, []);
    await fresh.close();
});

test("a browser that refuses storage says so once, and the game plays on", async () => {
    const context = await browser.newContext(phone);
    await context.addInitScript(() => {
        indexedDB.open = () => {
            throw new Error("storage refused");
        };
    });
    const problems = [];
    const { page } = await openGame(context, site.url, "sw=0&dpr=1", problems);
    const finger = await Finger.on(page);
    await finger.tap(await uiPoint(page, "/UI/UpdatePanel/FireRateButton"));
    const s = await until(page, "the purchase", (x) => x.store.moneyValue !== undefined);
    assert.ok(s.store.moneyValue < 500, "the purchase holds for this visit");
    await frames(page, 10);
    const errors = await page.evaluate(() => window.sawline.errors);
    assert.equal(errors.filter((e) => /progress/.test(e)).length, 1, errors.join("\n"));
    assert.match(await page.evaluate(() => window.sawline.storage.failure), /storage refused/);
    assert.deepEqual(problems, []);
    await context.close();
});

test("a gate hit vibrates the phone through navigator.vibrate", async () => {
    const context = await browser.newContext(phone);
    await context.addInitScript(() => {
        window.vibrations = [];
        navigator.vibrate = (pattern) => {
            window.vibrations.push(pattern);
            return true;
        };
    });
    const problems = [];
    // The demo: a tap on start, the screen held (saws hit the first gates), a swipe.
    const { page } = await openGame(
        context, site.url, "sw=0&dpr=1&input=level_demo.jsonl&dt=0.0166667&frames=400", problems);
    assert.equal(await page.evaluate(() => window.sawline.ended), 0);
    const vibrations = await page.evaluate(() => window.vibrations);
    const s = await summary(page);
    assert.ok(vibrations.length > 0, "the phone vibrated");
    for (const pattern of vibrations)
        assert.ok(Array.isArray(pattern) && pattern.every((ms) => ms > 0 && ms < 100),
                  `a short pattern: ${JSON.stringify(pattern)}`);
    assert.equal(s.store.hapticOff, 0, "with haptics on");
    assert.deepEqual(problems, []);
    await context.close();
});

test("it installs: a manifest with icons, and the service worker serves it offline", async () => {
    const context = await browser.newContext(phone);
    const problems = [];
    const { page } = await openGame(context, site.url, "dpr=1", problems);
    const manifest = await page.evaluate(async () => {
        const link = document.querySelector("link[rel=manifest]").href;
        const m = await (await fetch(link)).json();
        for (const icon of m.icons) {
            const image = new Image();
            image.src = new URL(icon.src, link).href;
            await image.decode();
            icon.drawn = `${image.naturalWidth}x${image.naturalHeight}`;
        }
        return m;
    });
    assert.equal(manifest.display, "standalone");
    assert.equal(manifest.orientation, "portrait");
    assert.equal(manifest.name, "Sawline");
    assert.ok(manifest.icons.some((i) => i.purpose === "maskable"));
    for (const icon of manifest.icons) assert.equal(icon.drawn, icon.sizes, icon.src);

    await page.evaluate(async () => {
        await navigator.serviceWorker.ready;
        if (!navigator.serviceWorker.controller)
            await new Promise((ok) => navigator.serviceWorker.addEventListener("controllerchange", ok));
    });
    await context.setOffline(true);
    await page.reload();
    await page.evaluate(() => window.sawline.started);
    const s = await summary(page);
    assert.equal(s.scene, "main");
    assert.ok(s.frames > 0);
    assert.deepEqual(problems, []);
    await context.close();
});

test("a desktop browser plays with the mouse; a hidden page steps no frame", async () => {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    const problems = [];
    const { page } = await openGame(context, site.url, "sw=0", problems);
    const start = await uiPoint(page, "/UI/StartPanel");
    await page.mouse.click(start.x, start.y);
    await until(page, "the run to start", (x) => x.gameState === "OnStart");
    await page.mouse.move(640, 560);  // on the road, below the runner
    await page.mouse.down();
    await until(page, "six saws fired", (x) => fields(x, HAND, "ObjectPool").fireBool);
    await page.mouse.up();

    // The page hidden (another tab, the phone locked): the game waits where it was.
    const hide = (hidden) => page.evaluate((h) => {
        Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
        Object.defineProperty(document, "visibilityState", {
            configurable: true, get: () => (h ? "hidden" : "visible"),
        });
        document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
    await hide(true);
    await frames(page, 2);
    const away = await summary(page);
    await page.waitForTimeout(500);
    assert.equal((await summary(page)).frames, away.frames, "no frame while hidden");
    await hide(false);
    await frames(page, 5);
    assert.ok((await summary(page)).frames > away.frames, "the game goes on when shown again");
    assert.deepEqual(problems, []);
    await context.close();
});

test("on a 120 Hz screen the game still steps the 60 frames a second it asks for", async () => {
    const context = await browser.newContext(phone);
    await context.addInitScript(() => {
        // Animation frames every 8.3 ms, as a 120 Hz display gives them.
        window.requestAnimationFrame = (callback) =>
            setTimeout(() => callback(performance.now()), 1000 / 120);
    });
    const problems = [];
    const { page } = await openGame(context, site.url, "sw=0&dpr=1", problems);
    const count = () => page.evaluate(() => [window.sawline.summary().frames, performance.now()]);
    const [f0, t0] = await count();
    await page.waitForTimeout(2000);
    const [f1, t1] = await count();
    const rate = ((f1 - f0) * 1000) / (t1 - t0);
    assert.ok(rate > 45 && rate < 70, `${rate.toFixed(1)} frames a second`);
    assert.deepEqual(problems, []);
    await context.close();
});
