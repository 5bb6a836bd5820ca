// Keeps one build of the page for play without a network. Each build has its own cache, named by the
// build's version, and the page asks for the game's files by versioned names, so a page only ever
// gets files of its own build. A new build's worker fills its cache, takes over at once and deletes
// the older caches. web/finish_site.py fills in the version and the files.
'use strict';
const VERSION = '%TILECAFE_VERSION%';
const FILES = "%TILECAFE_FILES%";
const CACHE = 'tilecafe-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // The game's files go by their versioned names, as the page asks for them (and as the browser's
    // HTTP cache may already hold them from this very load); the page itself is asked for afresh.
    await Promise.all(FILES.map(async (file) => {
      const url = file === 'index.html' ? './' : file + '?v=' + VERSION;
      const answer = await fetch(new Request(url, {cache: file === 'index.html' ? 'no-cache' : 'default'}));
      if (!answer.ok) throw new Error(file + ': HTTP ' + answer.status);
      await cache.put(file, answer);
    }));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('tilecafe-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// How long a start waits for the network's copy of the page before it takes the kept one.
const PAGE_WAIT_MS = 2500;

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;  // a collector, an ad check: the network's business
  const scope = new URL(self.registration.scope);
  if (!url.pathname.startsWith(scope.pathname)) return;
  let file = url.pathname.substring(scope.pathname.length);
  if (request.mode === 'navigate' && file === '') file = 'index.html';
  if (!FILES.includes(file)) return;
  if (file === 'index.html') {
    event.respondWith(page(request));
  } else if (url.searchParams.get('v') === VERSION || !url.searchParams.has('v')) {
    event.respondWith(caches.open(CACHE).then((cache) => cache.match(file)).then((kept) => kept || fetch(request)));
  }
  // A file of another build (a page newer than this worker): straight from the network.
});

// The page from the network when it answers soon, so that a new build is played on the very next
// load; else (offline, a slow network) the kept one.
async function page(request) {
  const cache = await caches.open(CACHE);
  const kept = await cache.match('index.html');
  const fresh = fetch(request).then((answer) => (answer.ok ? answer : Promise.reject(new Error('HTTP ' + answer.status))));
  if (!kept) return fresh;
  return new Promise((resolve) => {
    const timer = setTimeout(() => resolve(kept), PAGE_WAIT_MS);
    fresh.then((answer) => { clearTimeout(timer); resolve(answer); }, () => { clearTimeout(timer); resolve(kept); });
  });
}

// The page asks which build this worker keeps.
self.addEventListener('message', (event) => {
  if (event.data === 'version' && event.source) event.source.postMessage({version: VERSION});
});
