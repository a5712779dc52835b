// The page's service worker: keeps this build's files, so that with the server gone the page
// still starts. A load that reaches the server takes what it serves, so a new build is taken at
// the next load after it is published; this file then differs (its build below), and the new
// build's files replace the old ones in the cache.
'use strict';
var Build = '@VEXAPLOT_BUILD@';    // a hash of the built files, stamped in by the build
var Files = [@VEXAPLOT_FILES@];    // the folder's files besides this one
var CacheName = 'vexaplot-' + Build;
var PageFile = 'index.html';       // what the folder's own address serves
// Pages that started from the cache take all their files from it, so that they never mix builds.
var fromCache = new Set();

self.addEventListener('install', function(event) {
  event.waitUntil(caches.open(CacheName).then(function(cache) {
    return cache.addAll(Files.map(function(name) { return new Request(name, {cache: 'reload'}); }));
  }).then(function() { return self.skipWaiting(); }));
});

self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(name) {
      return name.indexOf('vexaplot-') === 0 && name !== CacheName;
    }).map(function(name) { return caches.delete(name); }));
  }).then(function() { return self.clients.claim(); }));
});

// The file of the folder a request asks for, or '' for anything else.
function folderFile(request) {
  if (request.method !== 'GET') return '';
  var url = new URL(request.url);
  var scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || url.pathname.indexOf(scope.pathname) !== 0) return '';
  var name = url.pathname.slice(scope.pathname.length) || PageFile;
  return Files.indexOf(name) >= 0 ? name : '';
}

function cached(name) {
  return caches.open(CacheName).then(function(cache) { return cache.match(name); }).then(function(response) {
    if (!response) throw new TypeError('not kept for offline use: ' + name);
    return response;
  });
}

self.addEventListener('fetch', function(event) {
  var name = folderFile(event.request);
  if (!name) return;
  var navigation = event.request.mode === 'navigate';
  if (!navigation && fromCache.has(event.clientId)) {
    event.respondWith(cached(name).catch(function() { return fetch(event.request); }));
    return;
  }
  // The server first (revalidated, never a stale copy), the cache when it cannot be reached.
  var init = {cache: 'no-cache', credentials: 'same-origin'};
  event.respondWith(fetch(event.request.url, init).catch(function(error) {
    if (navigation) fromCache.add(event.resultingClientId);
    return cached(name).catch(function() { throw error; });
  }));
});
