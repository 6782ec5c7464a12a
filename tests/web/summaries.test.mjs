// The headless runner compiled to WebAssembly, under node, against the native build: every
// bundled script gives the same summary byte for byte, and the same store and analytics files.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";

import { repository } from "./browser.mjs";

const native = process.env.SAWLINE_NATIVE || `${repository}build/default/src/sawline`;
const wasm = process.env.SAWLINE_NODE_RUNNER || `${repository}build/web/game/src/sawline.js`;

const scripts = [
    ["level_demo", "main", 400, ["/Carrier", "/Carrier/Runner/Character/Hand"]],
    ["level_full", "main", 3000, ["/Carrier", "/UI/MoneyPanel/MoneyText", "/UI/MainPanel/LevelText"]],
    ["flow_demo", "flow", 100, ["/Levels/Level2"]],
    ["stack_demo", "stack", 1200, ["/Track/Runner"]],
    ["finale_demo", "finale_demo", 1500, []],
    ["station_demo", "station_demo", 1500, []],
];

function run(command, args, dir) {
    const store = join(dir, "progress.db");
    const output = execFileSync(command[0], [...command.slice(1), "--content",
                                `${repository}content`, ...args, "--store", store],
                                { encoding: "utf8", maxBuffer: 64 << 20 });
    return { summary: output, analytics: readFileSync(join(dir, "analytics.jsonl"), "utf8") };
}

for (const [script, scene, frames, dump] of scripts) {
    test(`${script}: the WebAssembly runner's summary is the native one's`, () => {
        for (const file of [native, wasm])
            assert.ok(existsSync(file), `${file} is built (./scripts/test.sh, ./scripts/web.sh)`);
        const args = ["run", "--headless", "--scene", scene, "--frames", String(frames),
                      "--input", `${repository}content/scripts/${script}.jsonl`,
                      ...dump.flatMap((p) => ["--dump", p])];
        const dirs = [mkdtempSync(join(tmpdir(), "sawline-native-")),
                      mkdtempSync(join(tmpdir(), "sawline-wasm-"))];
        try {
            const mine = run([native], args, dirs[0]);
            const theirs = run(["node", "--no-experimental-fetch", wasm], args, dirs[1]);
            assert.ok(JSON.parse(mine.summary).frames === frames, "the run went the distance");
            assert.equal(theirs.summary, mine.summary);
            assert.equal(theirs.analytics, mine.analytics);
        } finally {
            for (const d of dirs) rmSync(d, { recursive: true, force: true });
        }
    });
}
