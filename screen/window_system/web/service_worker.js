// The page's offline copy: the page's files kept in a cache named after the
// build, so that a reload without the network plays. A new build (its name
// changes with every file's contents) fills a cache of its own at install and
// removes the older ones once it takes over; a page that is open meanwhile
// goes on with the files it has, and the next load gets the new ones.
"use strict";

const kCache = "glidebox-@GLIDEBOX_BUILD@";
const kFiles = [@GLIDEBOX_FILES@];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
                      .then((names) => Promise.all(names.filter((name) => name.startsWith("glidebox-") && name !== kCache)
                                                       .map((name) => caches.delete(name))))
                      .then(() => self.clients.claim()));
});

// The page's own files from the cache, the rest (the licence texts) from the
// network, kept for the next time the network is gone.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== self.location.origin) return;
  event.respondWith(caches.open(kCache).then(async (cache) => {
    const kept = await cache.match(request, {ignoreSearch: true});
    if (kept) return kept;
    try {
      const response = await fetch(request);
      if (response.ok) cache.put(request, response.clone());
      return response;
    } catch (error) {
      return (await cache.match(request, {ignoreSearch: true})) || Response.error();
    }
  }));
});
