// The page around the game (the browser build): starts it on the canvas with the player's
// saved progress, keeps the service worker that lets it play offline, and offers one small
// hook, window.sawline, for tests and benchmarks:
//
//   sawline.started   a promise of the milliseconds from navigation to the first frame drawn
//                     (the start screen)
//   sawline.ended     a promise of the exit code, once the game's loop ends (the last of
//                     ?frames=N, or a failed script step); it never ends in normal play
//   sawline.summary(paths)  the running game's summary, with the headless runner's fields
//                     (frames, scene, time, gameState, analytics, store, logLines, objects for
//                     each path in `paths`); null before the game runs
//   sawline.storage   { syncs, failure }: progress writes to IndexedDB that completed, and the
//                     one failure reported, if any
//   sawline.stats     what ?stats printed at the end (frame timings), once the loop ended
//   sawline.output, sawline.errors   the lines the game printed on stdout and stderr
//
// Query parameters pass the command line's options through, for tests and benchmarks:
// scene, frames, input (a script under content/scripts), dt, seed, stats, uncapped, dpr (the
// cap on the device pixel ratio; default 2) and sw=0 (no service worker).
"use strict";

(function () {
    var params = new URLSearchParams(location.search);
    var game = document.getElementById("game");
    var status = document.getElementById("status");
    var runtime = 0;
    var resolveStarted, resolveEnded;

    var hook = {
        started: new Promise(function (resolve) { resolveStarted = resolve; }),
        ended: new Promise(function (resolve) { resolveEnded = resolve; }),
        output: [],
        errors: [],
        stats: null,
        storage: { syncs: 0, failure: null },
        summary: function (paths) {
            if (!runtime) return null;
            var text = JSON.stringify(paths || []);
            var ptr = Module.ccall("sawline_summary", "number", ["number", "string"],
                                   [runtime, text]);
            var json = Module.UTF8ToString(ptr);
            Module._free(ptr);
            return JSON.parse(json);
        },
    };
    window.sawline = hook;

    // The game's command line: the window game on the canvas, sized to the safe area, with
    // the content and font packed beside the code and the progress on IndexedDB (/data).
    var size = game.getBoundingClientRect();
    var width = Math.max(90, Math.round(size.width));
    var height = Math.max(160, Math.round(size.height));
    var args = ["--content", "/content", "run", "--window", "--font", "/font/sawline.ttf",
                "--store", "/data/progress.db", "--size", width + "x" + height];
    [["scene", "--scene"], ["frames", "--frames"], ["dt", "--dt"], ["seed", "--seed"]]
        .forEach(function (p) {
            if (params.has(p[0])) args.push(p[1], params.get(p[0]));
        });
    if (params.has("input")) args.push("--input", "/content/scripts/" + params.get("input"));
    if (params.has("stats")) args.push("--stats");
    if (params.has("uncapped")) args.push("--uncapped");

    var firstFrame = false;
    window.Module = {
        canvas: document.getElementById("canvas"),
        arguments: args,
        maxPixelRatio: params.has("dpr") ? Number(params.get("dpr")) : 2,
        storage: hook.storage,
        print: function (line) {
            hook.output.push(line);
            if (line.charAt(0) === "{") {
                try {
                    hook.stats = JSON.parse(line);
                } catch (e) {
                    // not the stats line
                }
            }
        },
        printErr: function (line) {
            hook.errors.push(line);
            console.warn(line);
        },
        setStatus: function (text) {
            status.textContent = text ? "Loading" : "";
        },
        postMainLoop: function () {
            if (firstFrame) return;
            firstFrame = true;
            status.textContent = "";
            resolveStarted(performance.now());
        },
        sawlinePage: {
            started: function (r) { runtime = r; },
            ended: function (code) { resolveEnded(code); },
        },
        // The command line ended before the loop started (bad parameters, no WebGL2).
        onExit: function (code) {
            if (code !== 0) status.textContent = "Sawline stopped: " + hook.errors.slice(-1)[0];
            resolveEnded(code);
        },
        onAbort: function (what) {
            status.textContent = "Sawline stopped: " + what;
            resolveEnded(-1);
        },
    };

    // Offline play and installing to the home screen (a secure page only: https or localhost).
    if ("serviceWorker" in navigator && params.get("sw") !== "0") {
        navigator.serviceWorker.register("sw.js").catch(function (e) {
            console.warn("sawline: no offline play: " + e);
        });
    }
})();
