// The player's progress in the browser (linked into the page's module, ahead of its code):
// the store and the analytics lines live under /data, an IDBFS mount filled from IndexedDB
// before the game starts. After each frame that changed a file there, and when the page is
// hidden or left, the files go back to IndexedDB; one sync runs at a time, and a change made
// meanwhile is written by the next. A failure is reported once and play goes on.
(function () {
    var root = "/data";
    var state = Module.storage || {};
    state.syncs = 0;
    state.failure = null;
    var usable = true;
    var dirty = false;
    var running = false;
    var again = false;

    function report(what, error) {
        if (state.failure) return;
        state.failure = what + " (" + error + ")";
        err("sawline: " + state.failure + "; play goes on");
    }

    function sync() {
        if (!usable) return;
        if (running) {
            again = true;
            return;
        }
        running = true;
        dirty = false;
        FS.syncfs(false, function (error) {
            running = false;
            if (error) {
                report("progress could not be saved in this browser", error);
            } else {
                state.syncs++;
            }
            if (again) {
                again = false;
                sync();
            }
        });
    }

    function under(path) {
        return typeof path === "string" && (path === root || path.indexOf(root + "/") === 0);
    }

    // Marks /data as changed whenever the game writes, creates, truncates, renames or removes
    // something there (SQLite's database and log, the analytics file, a store moved aside).
    function watch(name, changedPath) {
        var original = FS[name];
        FS[name] = function () {
            var result = original.apply(this, arguments);
            if (changedPath.apply(null, arguments)) dirty = true;
            return result;
        };
    }

    var O_CREAT = 64, O_TRUNC = 512;
    Module.preRun = [].concat(Module.preRun || []);
    Module.preRun.push(function () {
        FS.mkdir(root);
        FS.mount(IDBFS, {}, root);
        addRunDependency("sawline-progress");
        FS.syncfs(true, function (error) {
            if (error) {
                usable = false;
                report("saved progress could not be read in this browser", error);
            }
            watch("write", function (stream) { return stream && under(stream.path); });
            watch("open", function (path, flags) {
                var creates = typeof flags === "number" ? (flags & (O_CREAT | O_TRUNC)) !== 0
                                                        : /[wa+]/.test(String(flags));
                return creates && under(path);
            });
            watch("truncate", function (path) { return under(path); });
            watch("ftruncate", function (fd) {
                var stream = FS.getStream(fd);
                return stream && under(stream.path);
            });
            watch("rename", function (from, to) { return under(from) || under(to); });
            watch("unlink", function (path) { return under(path); });
            watch("mkdir", function (path) { return under(path); });
            watch("rmdir", function (path) { return under(path); });
            removeRunDependency("sawline-progress");
        });

        var pageFrame = Module.postMainLoop;
        Module.postMainLoop = function () {
            if (pageFrame) pageFrame();
            if (dirty) sync();
        };
        function leaving() {
            if (dirty) sync();
        }
        addEventListener("pagehide", leaving);
        document.addEventListener("visibilitychange", function () {
            if (document.visibilityState === "hidden") leaving();
        });
    });
})();
