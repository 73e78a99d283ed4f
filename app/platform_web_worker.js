// The page's service worker: keeps every file of one build of the game in a
// cache of that build's own, so that after one visit the game starts without
// a network. The page itself is taken from the network while there is one,
// so a new build runs on the next visit; it asks for its other files under
// its build's mark (quambrel.js?build=MARK), and each is answered from that
// build's cache or the network, never from another build's. A new worker
// keeps the new build's files, each checked against its hash, then drops the
// older builds' caches. platform_web_page.cmake fills in the mark and files.
'use strict';

const BUILD = '@QUAMBREL_BUILD@';
const CACHE_PREFIX = 'quambrel-';
const CACHE = CACHE_PREFIX + BUILD;
// Names as the page asks for them, relative to this worker, and SHA-256.
const FILES = [
  // @QUAMBREL_FILES@
];
const PAGE = 'index.html';

function hex(buffer)
{
    return Array.from(new Uint8Array(buffer), b => b.toString(16).padStart(2, '0')).join('');
}

// The browser's own cache usually holds the game's files already, fetched by
// the page that registered this worker: they are named by the build's mark,
// so any copy of them there is theirs, and the first visit downloads each
// once. The others (the page, its manifest and icons) keep their names from
// build to build and are asked for again unless unchanged.
async function keep_build()
{
    const cache = await caches.open(CACHE);
    for (const [name, sha] of FILES) {
        const marked = name.includes('?build=');
        const response = await fetch(new Request(name, {cache: marked ? 'force-cache' : 'no-cache'}));
        if (!response.ok) throw new Error(name + ': ' + response.status);
        const digest = await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer());
        if (hex(digest) !== sha) throw new Error(name + ' is not the one of build ' + BUILD);
        await cache.put(name, response);
    }
}

self.addEventListener('install', event => {
    event.waitUntil(keep_build().then(() => self.skipWaiting(), async e => {
        await caches.delete(CACHE);
        throw e;
    }));
});

self.addEventListener('activate', event => {
    event.waitUntil((async () => {
        for (const name of await caches.keys())
            if (name.startsWith(CACHE_PREFIX) && name !== CACHE) await caches.delete(name);
        await self.clients.claim();
    })());
});

async function answer_page(request)
{
    try {
        return await fetch(request);
    } catch (e) {
        const kept = await caches.match(new URL(PAGE, self.registration.scope).href, {cacheName: CACHE});
        if (kept) return kept;
        throw e;
    }
}

async function answer_file(request, build)
{
    const name = CACHE_PREFIX + (build || BUILD);
    if (await caches.has(name)) {
        const kept = await (await caches.open(name)).match(request);
        if (kept) return kept;
    }
    return fetch(request);
}

self.addEventListener('fetch', event => {
    const request = event.request;
    const url = new URL(request.url);
    if (request.method !== 'GET' || url.origin !== self.location.origin) return;
    const scope = new URL(self.registration.scope);
    if (!url.pathname.startsWith(scope.pathname)) return;
    const name = url.pathname.substring(scope.pathname.length);
    if (name === '' || name === PAGE)
        event.respondWith(answer_page(request));
    else if (request.mode !== 'navigate')
        event.respondWith(answer_file(request, url.searchParams.get('build')));
});
