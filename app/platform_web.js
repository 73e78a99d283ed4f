// The page's half of the browser build's host calls (see platform_web.cpp):
// the packed data folder, the player's folder kept in IndexedDB, the renderer
// choice, downloads, and saving when the page is hidden or left. Runs before
// the game's module starts.

// The packed run-time files: the read-only data folder of an installed game
// (packed there by platform_web.cmake).
var QUAMBREL_DATA_FOLDER = '/usr/share/games/quambrel';

// The packed files stay as they were packed, as an installed game's do:
// read-only from the moment they are all there until the game ends.
Module.preRun = Module.preRun || [];
Module.preRun.push(function() {
  addOnPreMain(function() { quambrelMakeReadOnly(QUAMBREL_DATA_FOLDER); });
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

Module.quambrelLoadUserFolder = function(folder, done) {
  try {
    FS.mount(IDBFS, {}, folder);
  } catch (e) {
    console.error('quambrel: the saved files cannot be kept in this browser: ' + e);
    done();
    return;
  }
  Module.quambrelUserFolder = folder;
  FS.syncfs(true, function(err) {
    if (err) console.error('quambrel: the saved files could not be read from this browser: ' + err);
    else quambrelTakeNewerMirrors();
    done();
  });
};

// IndexedDB commits a write some time after it is asked for, and a page
// being reloaded or closed may be gone before that. So every saved file is
// also copied at once into the page's local storage, and at the next start a
// copy newer than the one in IndexedDB replaces it there.
var QUAMBREL_MIRROR_PREFIX = 'quambrel:';

function quambrelMirror(name, bytes, time) {
  var text = '';
  for (var i = 0; i < bytes.length; i++) text += String.fromCharCode(bytes[i]);
  try {
    localStorage.setItem(QUAMBREL_MIRROR_PREFIX + name, JSON.stringify({time: time, data: btoa(text)}));
  } catch (e) { /* no local storage: IndexedDB alone */ }
}

function quambrelTakeNewerMirrors() {
  var names = [];
  try {
    for (var i = 0; i < localStorage.length; i++) {
      var key = localStorage.key(i);
      if (key.indexOf(QUAMBREL_MIRROR_PREFIX) === 0) names.push(key.substring(QUAMBREL_MIRROR_PREFIX.length));
    }
  } catch (e) { return; }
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
}

Module.quambrelChooseRenderer = function(configured) {
  var asked = new URLSearchParams(window.location.search).get('renderer');
  var opengl = asked === 'software' ? 0 : asked === 'opengl' ? 1 : configured;
  if (opengl && !Module.quambrelHasWebGL()) {
    opengl = 0;
    console.error('quambrel: this browser offers no WebGL; drawing without OpenGL');
    if (Module.quambrelNotice) Module.quambrelNotice('This browser offers no WebGL: the game draws without OpenGL.');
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
  var name = kept.substring(folder.length + 1);
  if (name.indexOf('/') < 0) {
    quambrelMirror(name, FS.readFile(kept), FS.stat(kept).mtime.getTime());
  } else {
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
  if (!folder || kept.indexOf(folder + '/') !== 0) return;
  var name = kept.substring(folder.length + 1);
  if (name.indexOf('/') < 0) {
    try { localStorage.removeItem(QUAMBREL_MIRROR_PREFIX + name); } catch (e) { /* none */ }
  }
  IDBFS.getDB(folder, function(err, db) {
    if (err) return console.error('quambrel: cannot open the saved files in this browser: ' + err);
    var transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    transaction.onerror = function(e) { e.preventDefault(); };
    transaction.objectStore(IDBFS.DB_STORE_NAME).delete(kept);
    if (transaction.commit) transaction.commit();
  });
};

function quambrelKeep(kept) {
  var name = kept.substring(Module.quambrelUserFolder.length + 1);
  IDBFS.getDB(Module.quambrelUserFolder, function(err, db) {
    if (err) return console.error('quambrel: cannot open the saved files in this browser: ' + err);
    var transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    transaction.onerror = function(e) {
      console.error('quambrel: ' + name + ' could not be kept in this browser: ' + transaction.error);
      e.preventDefault();
    };
    IDBFS.loadLocalEntry(kept, function(err, entry) {
      if (err) return console.error('quambrel: ' + name + ': ' + err);
      IDBFS.storeRemoteEntry(transaction.objectStore(IDBFS.DB_STORE_NAME), kept, entry, function() {});
    });
    // Committed now rather than when this task ends: a page being left may
    // not see the end of it.
    if (transaction.commit) transaction.commit();
  });
}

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
