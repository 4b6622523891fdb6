// Keeps the game playable offline: every file of this version is cached when
// the worker installs; a new version (a new worker, as its name list changes)
// fills its own cache and removes the old one when it takes over. The sharp
// picture set, which only dense screens fetch, is kept once it was fetched.
const CACHE = 'dentist-@VERSION@';
const FILES = [@FILES@];
const KEPT_WHEN_FETCHED = [@OPTIONAL@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('dentist-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

function keptWhenFetched(request) {
  const url = new URL(request.url);
  return url.origin === self.location.origin &&
    KEPT_WHEN_FETCHED.some((f) => url.pathname === new URL(f, self.registration.scope).pathname);
}

// The cached copy first (the address's options do not matter), else the network.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(
    caches.open(CACHE).then((c) => c.match(event.request, { ignoreSearch: true }).then((hit) => {
      if (hit) return hit;
      return fetch(event.request).then((res) => {
        if (res.ok && keptWhenFetched(event.request)) c.put(event.request, res.clone());
        return res;
      });
    })));
});
