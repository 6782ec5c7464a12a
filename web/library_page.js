// JavaScript library functions of the page's module that replace Emscripten's own.
mergeInto(LibraryManager.library, {
    // The device pixel ratio, capped (Module.maxPixelRatio, from the page): a phone's 3x
    // screen would otherwise make the canvas draw nine pixels for each one of the picture's
    // points, which costs a phone's GPU more than it shows.
    emscripten_get_device_pixel_ratio: function () {
        var ratio = (typeof devicePixelRatio == "number" && devicePixelRatio) || 1.0;
        var cap = Number(Module["maxPixelRatio"]) || 2;
        return Math.max(1, Math.min(ratio, cap));
    },
});
