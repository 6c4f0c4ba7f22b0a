// Keeps the game's files so a second visit starts with no network. Files are answered from the cache
// and fetched again in the background (a new build replaces the old one on the visit after).
'use strict';
const CACHE = 'kennelrun-v1';
const FILES = ['./', 'index.html', 'page.js', 'kennelrun.js', 'kennelrun.wasm', 'kennelrun.data',
  'kennelrun.worker.js', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', event => {
  event.waitUntil(caches.open(CACHE).then(cache => cache.addAll(FILES)).then(() => self.skipWaiting()));
});
self.addEventListener('activate', event => { event.waitUntil(self.clients.claim()); });
self.addEventListener('fetch', event => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== location.origin) return;
  event.respondWith(caches.open(CACHE).then(async cache => {
    const key = url.pathname.endsWith('/') ? './' : event.request;
    const cached = await cache.match(key, { ignoreSearch: true });
    const network = fetch(event.request).then(answer => {
      if (answer.ok) cache.put(key, answer.clone());
      return answer;
    });
    if (cached) { network.catch(() => {}); return cached; }
    return network;
  }));
});
