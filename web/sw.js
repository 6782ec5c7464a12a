// The service worker: keeps the game's files in a cache named for this build, so the page
// installs to the home screen and plays with no network. site-files.js (written when the
// site is built) names the build and its files.
"use strict";
importScripts("site-files.js");

var CACHE = "sawline-" + self.SAWLINE_SITE.version;

self.addEventListener("install", function (event) {
    event.waitUntil(caches.open(CACHE)
                        .then(function (cache) { return cache.addAll(self.SAWLINE_SITE.files); })
                        .then(function () { return self.skipWaiting(); }));
});

// A new build's worker takes over at once and drops the caches of earlier builds.
self.addEventListener("activate", function (event) {
    event.waitUntil(caches.keys()
                        .then(function (names) {
                            return Promise.all(names.filter(function (name) {
                                return name.indexOf("sawline-") === 0 && name !== CACHE;
                            }).map(function (name) { return caches.delete(name); }));
                        })
                        .then(function () { return self.clients.claim(); }));
});

// The game's own files come from the cache (the page whatever its query); anything else, and
// a file the cache lacks, from the network.
self.addEventListener("fetch", function (event) {
    var request = event.request;
    if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
    event.respondWith(caches.open(CACHE).then(function (cache) {
        return cache.match(request, { ignoreSearch: true }).then(function (hit) {
            return hit || fetch(request);
        });
    }));
});
