// The page's half of the browser build's host calls (see platform_web.cpp):
// the packed data folder, the player's folder kept in IndexedDB, the renderer
// choice, downloads, and saving when the page is hidden or left. Runs before
// the game's module starts.

// The packed run-time files: the read-only data folder of an installed game
// (packed there by platform_web.cmake).
var QUAMBREL_DATA_FOLDER = '/usr/share/games/quambrel';

// The packed files stay as they were packed, as an installed game's do:
// read-only from the moment they are all there (the pictures packed for the
// download unpacked, by platform_web.cpp) until the game ends.
Module.preRun = Module.preRun || [];
Module.preRun.push(function() {
  addOnPreMain(function() {
    var began = performance.now();
    Module['_quambrel_unpack_data']();
    Module.quambrelUnpackMs = performance.now() - began; // for bench/web_figures.js
    quambrelMakeReadOnly(QUAMBREL_DATA_FOLDER);
  });
});

function quambrelMakeReadOnly(path) {
  var mode = FS.stat(path).mode;
  if (FS.isDir(mode)) {
    FS.readdir(path).forEach(function(name) {
      if (name !== '.' && name !== '..') quambrelMakeReadOnly(path + '/' + name);
    });
    FS.chmod(path, 0o555);
  } else {
    FS.chmod(path, 0o444);
  }
}

// The player's folder: the game names it (from HOME or XDG_DATA_HOME, as on
// the desktop) and has made it; the browser keeps a lasting copy of it in
// IndexedDB, mounted there and loaded before the game reads its files.
Module.quambrelUserFolder = null;

// Nothing is written into the browser before the stored files were read,
// from IndexedDB or, failing that, from the local-storage copies; one tab
// at a time reads and writes them (quambrelTakePlayerLock).
Module.quambrelStoredFilesRead = false;
// 0 when IndexedDB could not be mounted or read: the local-storage copies alone.
Module.quambrelIndexedDB = 1;

Module.quambrelLoadUserFolder = function(folder, done) {
  quambrelTakePlayerLock(function() { quambrelReadUserFolder(folder, done); });
};

function quambrelReadUserFolder(folder, done) {
  Module.quambrelUserFolder = folder;
  // IndexedDB that cannot be read is not written either: what it holds and
  // could not be read stays for a later visit.
  function fromCopies(why) {
    console.error(why);
    Module.quambrelIndexedDB = 0;
    Module.quambrelStoredFilesRead = quambrelTakeNewerMirrors();
    if (!Module.quambrelStoredFilesRead) {
      quambrelStorageLine(quambrelTr('The saved settings and scores could not be read in this browser: nothing is saved this time.'));
    }
    done();
  }
  // Emscripten's IndexedDB file system stops the whole game where there is
  // no IndexedDB.
  var hasIndexedDB = false;
  try { hasIndexedDB = !!window.indexedDB; } catch (e) { /* refused to this page */ }
  try {
    if (!hasIndexedDB) throw new Error('this browser offers no IndexedDB');
    FS.mount(IDBFS, {}, folder);
  } catch (e) {
    fromCopies('quambrel: the saved files cannot be kept in this browser: ' + e);
    return;
  }
  FS.syncfs(true, function(err) {
    if (err) {
      fromCopies('quambrel: the saved files could not be read from this browser: ' + err);
      return;
    }
    quambrelTakeNewerMirrors();
    Module.quambrelStoredFilesRead = true;
    done();
  });
}

// IndexedDB commits a write some time after it is asked for, and a page
// being reloaded or closed may be gone before that. So every saved file is
// also copied at once into the page's local storage, and at the next start a
// copy newer than the one in IndexedDB replaces it there.
var QUAMBREL_MIRROR_PREFIX = 'quambrel:';

// Returns 0, or 1 when local storage is full: the save then fails.
function quambrelMirror(name, bytes, time) {
  var text = '';
  for (var i = 0; i < bytes.length; i++) text += String.fromCharCode(bytes[i]);
  try {
    localStorage.setItem(QUAMBREL_MIRROR_PREFIX + name, JSON.stringify({time: time, data: btoa(text)}));
  } catch (e) {
    if (e && (e.name === 'QuotaExceededError' || e.code === 22)) return 1;
    /* no local storage: IndexedDB alone */
  }
  return 0;
}

// Returns false when local storage cannot be read.
function quambrelTakeNewerMirrors() {
  var names = [];
  try {
    for (var i = 0; i < localStorage.length; i++) {
      var key = localStorage.key(i);
      if (key.indexOf(QUAMBREL_MIRROR_PREFIX) === 0) names.push(key.substring(QUAMBREL_MIRROR_PREFIX.length));
    }
  } catch (e) { return false; }
  names.forEach(function(name) {
    var mirror;
    try { mirror = JSON.parse(localStorage.getItem(QUAMBREL_MIRROR_PREFIX + name)); } catch (e) { return; }
    if (!mirror || typeof mirror.data !== 'string' || name.indexOf('/') >= 0) return;
    var kept = Module.quambrelUserFolder + '/' + name;
    var keptTime = -1;
    try { keptTime = FS.stat(kept).mtime.getTime(); } catch (e) { /* not in IndexedDB */ }
    if (mirror.time <= keptTime) return;
    var text = atob(mirror.data), bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    FS.writeFile(kept, bytes);
    FS.utime(kept, mirror.time, mirror.time);
    quambrelKeep(kept);
  });
  return true;
}

Module.quambrelChooseRenderer = function(configured) {
  var asked = new URLSearchParams(window.location.search).get('renderer');
  var opengl = asked === 'software' ? 0 : asked === 'opengl' ? 1 : configured;
  if (opengl && !Module.quambrelHasWebGL()) {
    opengl = 0;
    console.error('quambrel: this browser offers no WebGL; drawing without OpenGL');
    if (Module.quambrelNotice) Module.quambrelNotice(quambrelTr('This browser offers no WebGL: the game draws without OpenGL.'));
  }
  Module.quambrelRenderer = opengl ? 'opengl' : 'software';
  return opengl;
};

Module.quambrelHasWebGL = function() {
  try {
    var canvas = document.createElement('canvas');
    return !!(window.WebGLRenderingContext && canvas.getContext('webgl'));
  } catch (e) {
    return false;
  }
};

// Writes one saved file into IndexedDB at once, in a transaction begun in
// this very call, so that it also completes when the page is being left.
// Files in the player's folder itself (the saves) are also copied into local
// storage; replays, in its replays folder, are not: local storage holds only
// about 5 MB, eighty-one replays of up to some 30 KB each would take half of
// it in its text form, and a replay is written when a game ends, not as the
// page is left, so IndexedDB has time to commit it.
Module.quambrelFileSaved = function(path) {
  var kept = FS.lookupPath(path).path;
  var folder = Module.quambrelUserFolder;
  if (!folder || kept.indexOf(folder + '/') !== 0) return;
  quambrelKeepRefusedAgain(kept);
  var name = kept.substring(folder.length + 1);
  // A file of the folder itself was copied into local storage by
  // quambrelMayKeep, before it took the place of the old one.
  if (name.indexOf('/') >= 0) {
    // The folders between, so that the next start finds the file's folder.
    var parts = name.split('/');
    for (var i = 1; i < parts.length; i++) quambrelKeep(folder + '/' + parts.slice(0, i).join('/'));
  }
  quambrelKeep(kept);
};

// Drops a removed file from IndexedDB and from local storage.
Module.quambrelFileRemoved = function(path) {
  var folder = Module.quambrelUserFolder;
  var slash = path.lastIndexOf('/'), kept;
  try { kept = FS.lookupPath(path.substring(0, slash)).path + path.substring(slash); } catch (e) { return; }
  if (!folder || kept.indexOf(folder + '/') !== 0 || !Module.quambrelStoredFilesRead) return;
  var name = kept.substring(folder.length + 1);
  if (name.indexOf('/') < 0) {
    try { localStorage.removeItem(QUAMBREL_MIRROR_PREFIX + name); } catch (e) { /* none */ }
  }
  if (!Module.quambrelIndexedDB) return;
  IDBFS.getDB(folder, function(err, db) {
    if (err) return console.error('quambrel: cannot open the saved files in this browser: ' + err);
    var transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    transaction.onerror = function(e) { e.preventDefault(); };
    transaction.objectStore(IDBFS.DB_STORE_NAME).delete(kept);
    if (transaction.commit) transaction.commit();
  });
};

// A file IndexedDB refused (a transaction that aborted or failed: a full
// store) is named on the page at once and written again at the next save.
function quambrelKeep(kept) {
  if (!Module.quambrelIndexedDB) return;
  var name = kept.substring(Module.quambrelUserFolder.length + 1);
  var ended = false;
  quambrelKeeping++;
  function end(error) {
    if (ended) return;
    ended = true;
    if (error) {
      console.error('quambrel: ' + name + ' could not be kept in this browser: ' + error);
      quambrelRefused[kept] = true;
      quambrelStorageLine(quambrelTr('This browser did not keep /s (/s); it is written again at the next save.',
                                      name, String(error.name || error)));
    }
    if (--quambrelKeeping === 0) {
      // Every refused file kept since: the line goes.
      if (!Object.keys(quambrelRefused).length) quambrelStorageLine(null);
      quambrelAllKept();
    }
  }
  IDBFS.getDB(Module.quambrelUserFolder, function(err, db) {
    if (err) return end(err);
    var transaction;
    try {
      transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    } catch (e) {
      return end(e);
    }
    var failed = null;
    transaction.onerror = function(e) {
      failed = failed || transaction.error || e.target.error;
      e.preventDefault();
    };
    transaction.onabort = function() { end(failed || transaction.error || 'aborted'); };
    transaction.oncomplete = function() { end(failed); };
    IDBFS.loadLocalEntry(kept, function(err, entry) {
      if (err) {
        failed = err;
        return transaction.abort();
      }
      IDBFS.storeRemoteEntry(transaction.objectStore(IDBFS.DB_STORE_NAME), kept, entry, function(err) {
        if (err) failed = failed || err;
      });
    });
    // Committed now rather than when this task ends: a page being left may
    // not see the end of it.
    if (transaction.commit) transaction.commit();
  });
}

var quambrelRefused = {}; // paths of the files IndexedDB refused
var quambrelKeeping = 0;  // transactions begun and not yet ended
var quambrelKeptWaiters = [];

function quambrelKeepRefusedAgain(except) {
  var again = Object.keys(quambrelRefused);
  quambrelRefused = {};
  again.forEach(function(path) {
    if (path !== except && FS.analyzePath(path).exists) quambrelKeep(path);
  });
}

// Calls then once every transaction begun has ended.
function quambrelWhenKept(then) {
  if (quambrelKeeping === 0) then();
  else quambrelKeptWaiters.push(then);
}

function quambrelAllKept() {
  var waiters = quambrelKeptWaiters;
  quambrelKeptWaiters = [];
  waiters.forEach(function(then) { then(); });
}

// null takes a refusal's line away again.
function quambrelStorageLine(text) {
  if (Module.quambrelStorageLine) Module.quambrelStorageLine(text);
}

// Asked before a saved file takes the place of the old one: 0 when it may,
// 1 when nothing may be written yet (or any more, in a tab that gave way to
// another), 2 when local storage is full. A file of the player's folder
// itself is copied into local storage here, so that a full one fails the save.
Module.quambrelMayKeep = function(from, to) {
  var folder = Module.quambrelUserFolder;
  var kept;
  try { kept = FS.lookupPath(to.substring(0, to.lastIndexOf('/'))).path + to.substring(to.lastIndexOf('/')); } catch (e) { return 0; }
  if (!folder || kept.indexOf(folder + '/') !== 0) return 0;
  if (!Module.quambrelStoredFilesRead || Module.quambrelStopped) return 1;
  var name = kept.substring(folder.length + 1);
  if (name.indexOf('/') >= 0) return 0;
  return quambrelMirror(name, FS.readFile(from), FS.stat(from).mtime.getTime()) ? 2 : 0;
};

Module.quambrelOfferFile = function(path) {
  var blob = new Blob([FS.readFile(path)], {type: 'application/octet-stream'});
  var link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = path.split('/').pop();
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
};

Module.quambrelGameEnded = function() {
  Module.quambrelEnded = true;
  if (Module.quambrelOnEnd) Module.quambrelOnEnd();
};

// A player closes a tab rather than choosing Exit.
(function() {
  function saveNow() {
    if (!Module.quambrelEnded && Module['_quambrel_save_now'] && runtimeInitialized) Module['_quambrel_save_now']();
  }
  document.addEventListener('visibilitychange', function() {
    if (document.visibilityState === 'hidden') saveNow();
  });
  window.addEventListener('pagehide', saveNow);
})();

// One tab plays at a time: it holds the player's lock (the Web Locks API)
// while it runs. A tab opened beside it waits, before it has read any saved
// file, and offers to play here; taking over asks the first tab to save and
// stop, and reads the files once it has let go of the lock.
var QUAMBREL_LOCK = 'quambrel-player';
var QUAMBREL_TAKE_OVER_WAIT = 5000; // milliseconds before a tab that does not answer is overruled

function quambrelTakePlayerLock(then) {
  if (!navigator.locks || !window.BroadcastChannel) return then();
  navigator.locks.request(QUAMBREL_LOCK, {ifAvailable: true}, function(lock) {
    if (!lock) {
      quambrelWaitForOtherTab(then);
      return null;
    }
    return quambrelHoldLock(then);
  }).catch(quambrelLockTaken);
}

// A tab that did not answer in time had the lock taken from it.
function quambrelLockTaken() {
  quambrelGiveWay(false);
}

function quambrelHoldLock(then) {
  var channel = new BroadcastChannel(QUAMBREL_LOCK);
  var held = new Promise(function(release) {
    channel.onmessage = function(e) {
      if (e.data !== 'take over') return;
      channel.close();
      quambrelGiveWay(true);
      quambrelWhenKept(release);
    };
  });
  then();
  return held;
}

function quambrelWaitForOtherTab(then) {
  if (Module.quambrelOtherTab) Module.quambrelOtherTab(function takeOver() {
    var waiting = new AbortController();
    var overrule = setTimeout(function() {
      waiting.abort();
      navigator.locks.request(QUAMBREL_LOCK, {steal: true}, granted).catch(quambrelLockTaken);
    }, QUAMBREL_TAKE_OVER_WAIT);
    function granted() {
      clearTimeout(overrule);
      if (Module.quambrelOtherTab) Module.quambrelOtherTab(null);
      return quambrelHoldLock(then);
    }
    navigator.locks.request(QUAMBREL_LOCK, {signal: waiting.signal}, granted).catch(function() {
      if (!waiting.signal.aborted) quambrelLockTaken();
    });
    new BroadcastChannel(QUAMBREL_LOCK).postMessage('take over');
  });
}

// The tab another one took over: its files saved (unless the lock was taken
// from it), no more frames and no more writes.
function quambrelGiveWay(save) {
  if (Module.quambrelStopped) return;
  if (save && !Module.quambrelEnded && Module['_quambrel_save_now'] && runtimeInitialized) Module['_quambrel_save_now']();
  Module.quambrelStopped = true;
  Module.quambrelEnded = true;
  try {
    if (typeof SDL2 !== 'undefined' && SDL2.audioContext) SDL2.audioContext.suspend();
  } catch (e) { /* no sound */ }
  if (Module.quambrelOnGivenWay) Module.quambrelOnGivenWay();
}

// After one visit, the game starts without a network: once its files are
// all loaded, the service worker (service-worker.js) keeps them.
Module.preRun.push(function() { addOnPreMain(quambrelKeepForOffline); });

function quambrelKeepForOffline() {
  if (!('serviceWorker' in navigator)) return;
  navigator.serviceWorker.register('service-worker.js').catch(function(e) {
    console.error('quambrel: this browser cannot keep the game for play without a network: ' + e);
  });
}

// A game shared by a link: the page's own address with #replay= and the
// replay's code, handed to the system's share sheet where the browser has
// one (phones), else copied, the page's line saying so. Returns SHARE_SHEET
// (2), SHARE_COPIED (1, the copy still under way) or SHARE_FAILED (0).
Module.quambrelShareLink = function(code) {
  return window.location.href.split('#')[0] + '#replay=' + code;
};
Module.quambrelShare = function(code) {
  var link = Module.quambrelShareLink(code);
  if (navigator.share) {
    navigator.share({url: link}).catch(function(e) { console.error('quambrel: the link was not shared: ' + e); });
    return 2;
  }
  if (!navigator.clipboard || !navigator.clipboard.writeText) {
    Module.quambrelNotice(quambrelTr('This browser cannot copy the link.'));
    return 0;
  }
  navigator.clipboard.writeText(link).then(function() {
    Module.quambrelNotice(quambrelTr('Link copied: paste it to share this game.'));
  }, function(e) {
    console.error('quambrel: the link could not be copied: ' + e);
    Module.quambrelNotice(quambrelTr('This browser cannot copy the link.'));
  });
  return 1;
};

// A link whose replay the game refuses: its one line on the page.
Module.quambrelRefused = function(line) {
  document.getElementById('loading').hidden = true;
  var message = document.getElementById('message');
  message.textContent = line;
  message.style.display = 'block';
};
