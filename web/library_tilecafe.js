// The page's side of the game's storage and screen, linked into tilecafe.js (--js-library).
//
// Saves: the data folder lives in memory (MEMFS) while the game runs. Every change to a file in it
// is written at once, as the change itself, to a journal in localStorage (synchronous, so it holds
// when the tab closes a moment later); at the end of the frame the files that changed are written
// whole to IndexedDB in one transaction, which also records the last journal entry it covers, and
// the entries it covers are dropped. At the next start the IndexedDB copy is read and the journal
// entries after it are replayed on top. The IndexedDB records keep emscripten's IDBFS layout (one
// record per path: timestamp, mode, contents), so saves written by earlier builds load as they are.
// Without IndexedDB (some private windows) the game plays on in memory and the page says so.

mergeInto(LibraryManager.library, {
  $TCStore__deps: ['$FS', '$MEMFS', '$PATH', '$PATH_FS'],
  $TCStore: {
    DB_VERSION: 21,
    STORE: 'FILE_DATA',
    META: 'tilecafe:journal',
    dir: '',
    db: null,
    kept: false,
    prefix: '',
    journal: null,      // localStorage, or null when it cannot be used
    seq: 0,             // number of the last journal entry (written or not)
    pending: [],        // changes not yet in the journal
    queued: false,
    quiet: 0,           // > 0 while the store itself writes files (loading, replaying)
    dirty: {},          // paths to write to IndexedDB
    flushing: false,
    retryAt: 0,
    retryDelay: 0,
    failures: 0,

    log: function(level, text) {
      if (Module['_tilecafe_page_log']) Module.ccall('tilecafe_page_log', null, ['number', 'string'], [level, text]);
      else console.warn(text);
    },

    under: function(path) {
      return typeof path == 'string' && (path === TCStore.dir || path.indexOf(TCStore.dir + '/') === 0);
    },

    base64: function(bytes) {
      var out = '';
      for (var i = 0; i < bytes.length; i += 8192) out += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
      return btoa(out);
    },

    bytes: function(text) {
      var s = atob(text), out = new Uint8Array(s.length);
      for (var i = 0; i < s.length; ++i) out[i] = s.charCodeAt(i);
      return out;
    },

    // One change: into the pending journal entry, and its paths onto the list for IndexedDB.
    note: function(op, paths) {
      if (!TCStore.kept) return;
      for (var i = 0; i < paths.length; ++i) TCStore.dirty[paths[i]] = true;
      if (TCStore.quiet || !TCStore.journal) return;
      TCStore.pending.push(op);
      // A change the game does not commit itself (another library's file) still goes in before
      // the browser does anything else.
      if (!TCStore.queued) {
        TCStore.queued = true;
        Promise.resolve().then(TCStore.commit);
      }
    },

    // The pending changes become one journal entry, now. Every entry takes the next number even
    // when it cannot be written, so that a replay stops at the gap instead of skipping a change.
    commit: function() {
      TCStore.queued = false;
      if (!TCStore.pending.length) return;
      var entry = JSON.stringify(TCStore.compact(TCStore.pending));
      TCStore.pending = [];
      var n = ++TCStore.seq;
      try {
        TCStore.journal.setItem(TCStore.prefix + n, entry);
      } catch (e) {
        TCStore.log(1, 'saves: a change could not be mirrored at once (' + e.name + '); it is written with the next save');
        TCStore.flush(true);
      }
    },

    // An entry keeps only what lasts: changes to a file that the entry later deletes (SQLite's rollback
    // journal lives for one transaction) leave only the deletion, and bytes written again later in
    // the entry (SQLite's header page, at every commit) only their last writing. A rename carries the
    // file on, so changes before one are kept.
    compact: function(ops) {
      var gone = {}, later = {}, out = [];
      var length = function(op) { var b = op[3]; return b.length / 4 * 3 - (b.endsWith('==') ? 2 : b.endsWith('=') ? 1 : 0); };
      for (var i = ops.length - 1; i >= 0; --i) {
        var op = ops[i], kind = op[0], path = op[1];
        if (kind === 'r') {
          delete gone[path]; delete gone[op[2]];
          delete later[path]; delete later[op[2]];
        } else if ((kind === 'w' || kind === 't' || kind === 'o') && gone[path]) {
          continue;
        } else if (kind === 'u') {
          gone[path] = true;
        } else if (kind === 'w') {
          var from = op[2], to = from + length(op), spans = later[path] || (later[path] = []);
          if (spans.some(function(s) { return s[0] <= from && to <= s[1]; })) continue;
          spans.push([from, to]);
        }
        out.push(op);
      }
      return out.reverse();
    },

    // Files written whole to IndexedDB, with the number of the last journal entry they hold.
    flush: function(force) {
      if (!TCStore.kept || !TCStore.db || TCStore.flushing) return;
      if (!force && Date.now() < TCStore.retryAt) return;
      TCStore.commit();
      var paths = Object.keys(TCStore.dirty);
      if (!paths.length) return;
      var upTo = TCStore.seq;
      TCStore.dirty = {};
      TCStore.flushing = true;
      var failed = function(error) {
        if (!TCStore.flushing) return;
        TCStore.flushing = false;
        for (var i = 0; i < paths.length; ++i) TCStore.dirty[paths[i]] = true;
        TCStore.failures++;
        TCStore.retryDelay = Math.min(30000, Math.max(500, TCStore.retryDelay * 2));
        TCStore.retryAt = Date.now() + TCStore.retryDelay;
        TCStore.log(1, 'saves: the browser refused a save (' + (error && (error.name || error.message) || error) +
                    '); trying again in ' + (TCStore.retryDelay / 1000) + ' s');
        if (TCStore.failures === 3 && Module['onStorageTrouble']) Module['onStorageTrouble']();
      };
      try {
        var tx = TCStore.db.transaction([TCStore.STORE], 'readwrite');
        var store = tx.objectStore(TCStore.STORE);
        paths.sort().forEach(function(path) {
          var node = null;
          try { node = FS.lookupPath(path, {follow: false}).node; } catch (e) {}
          if (node && FS.isFile(node.mode)) {
            // put() copies the bytes before it returns.
            store.put({'timestamp': new Date(node.timestamp), 'mode': node.mode,
                       'contents': MEMFS.getFileDataAsTypedArray(node)}, path);
          } else if (node && FS.isDir(node.mode)) {
            store.put({'timestamp': new Date(node.timestamp), 'mode': node.mode}, path);
          } else {
            store.delete(path);
            store.delete(IDBKeyRange.bound(path + '/', path + '/\uffff'));
          }
        });
        store.put({'seq': upTo}, TCStore.META);
        tx.oncomplete = function() {
          TCStore.flushing = false;
          TCStore.retryDelay = 0;
          TCStore.retryAt = 0;
          if (TCStore.failures >= 3 && Module['onStorageRecovered']) Module['onStorageRecovered']();
          TCStore.failures = 0;
          TCStore.drop(function(n) { return n <= upTo; });
        };
        tx.onerror = function(e) { e.preventDefault(); failed(tx.error || e.target.error); };
        tx.onabort = function() { failed(tx.error || 'aborted'); };
      } catch (e) {
        failed(e);
      }
    },

    entries: function() {
      var out = [];
      if (!TCStore.journal) return out;
      for (var i = 0; i < TCStore.journal.length; ++i) {
        var key = TCStore.journal.key(i);
        if (key && key.indexOf(TCStore.prefix) === 0) {
          var n = +key.substring(TCStore.prefix.length);
          if (n > 0) out.push(n);
        }
      }
      return out.sort(function(a, b) { return a - b; });
    },

    drop: function(which) {
      TCStore.entries().forEach(function(n) {
        if (which(n)) {
          try { TCStore.journal.removeItem(TCStore.prefix + n); } catch (e) {}
        }
      });
    },

    // A journal entry's changes, in order, on the files read from IndexedDB.
    replay: function(ops) {
      ops.forEach(function(op) {
        var kind = op[0], path = op[1];
        try {
          if (kind === 'w') {
            var stream = FS.open(path, FS.analyzePath(path).exists ? 'r+' : 'w');
            var data = TCStore.bytes(op[3]);
            FS.write(stream, data, 0, data.length, op[2]);
            FS.close(stream);
          } else if (kind === 'o') {
            if (!FS.analyzePath(path).exists) FS.writeFile(path, new Uint8Array(0));
            else if (op[2]) FS.truncate(path, 0);
          } else if (kind === 't') {
            FS.truncate(path, op[2]);
          } else if (kind === 'r') {
            if (FS.analyzePath(path).exists) FS.rename(path, op[2]);
          } else if (kind === 'u') {
            if (FS.analyzePath(path).exists) FS.unlink(path);
          } else if (kind === 'd') {
            if (FS.analyzePath(path).exists) FS.rmdir(path);
          } else if (kind === 'm') {
            if (!FS.analyzePath(path).exists) FS.mkdir(path);
          }
        } catch (e) {
          TCStore.log(1, 'saves: a kept change to ' + path + ' could not be replayed (' + e + ')');
        }
      });
    },

    // Every path below `path` (itself included), for a renamed folder.
    tree: function(path, out) {
      out.push(path);
      try {
        var node = FS.lookupPath(path, {follow: false}).node;
        if (FS.isDir(node.mode)) {
          FS.readdir(path).forEach(function(name) {
            if (name !== '.' && name !== '..') TCStore.tree(path + '/' + name, out);
          });
        }
      } catch (e) {}
      return out;
    },

    pathOf: function(target) {
      if (typeof target == 'string') return PATH_FS.resolve(target);
      try { return FS.getPath(target); } catch (e) { return ''; }
    },

    // Watches every change to the folder, whoever makes it.
    watch: function() {
      var write = FS.write, open = FS.open, truncate = FS.truncate, rename = FS.rename;
      var unlink = FS.unlink, rmdir = FS.rmdir, mkdir = FS.mkdir;
      FS.write = function(stream, buffer, offset, length, position, canOwn) {
        var written = write(stream, buffer, offset, length, position, canOwn);
        var path = TCStore.pathOf(stream.node);
        if (written > 0 && TCStore.under(path)) {
          var at = typeof position == 'number' ? position : stream.position - written;
          var bytes = new Uint8Array(buffer.buffer, buffer.byteOffset + offset, written);  // HEAP8 is signed
          TCStore.note(['w', path, at, TCStore.base64(bytes)], [path]);
        }
        return written;
      };
      FS.open = function(path, flags, mode, fdStart, fdEnd) {
        var stream = open(path, flags, mode, fdStart, fdEnd);
        var f = typeof flags == 'string' ? FS.modeStringToFlags(flags) : flags;
        if (f & ({{{ cDefine('O_CREAT') }}} | {{{ cDefine('O_TRUNC') }}})) {
          var p = TCStore.pathOf(stream.node);
          if (TCStore.under(p)) TCStore.note(['o', p, (f & {{{ cDefine('O_TRUNC') }}}) ? 1 : 0], [p]);
        }
        return stream;
      };
      FS.truncate = function(path, len) {
        truncate(path, len);
        var p = TCStore.pathOf(path);
        if (TCStore.under(p)) TCStore.note(['t', p, len], [p]);
      };
      FS.rename = function(from, to) {
        var a = TCStore.pathOf(from), b = TCStore.pathOf(to);
        var before = TCStore.under(a) ? TCStore.tree(a, []) : [];
        rename(from, to);
        if (TCStore.under(a) || TCStore.under(b)) {
          var after = TCStore.under(b) ? TCStore.tree(b, []) : [];
          TCStore.note(['r', a, b], before.concat(after));
        }
      };
      FS.unlink = function(path) {
        unlink(path);
        var p = TCStore.pathOf(path);
        if (TCStore.under(p)) TCStore.note(['u', p], [p]);
      };
      FS.rmdir = function(path) {
        rmdir(path);
        var p = TCStore.pathOf(path);
        if (TCStore.under(p)) TCStore.note(['d', p], [p]);
      };
      FS.mkdir = function(path, mode) {
        var node = mkdir(path, mode);
        var p = TCStore.pathOf(path);
        if (TCStore.under(p)) TCStore.note(['m', p], [p]);
        return node;
      };
    },

    openJournal: function() {
      try {
        var ls = window.localStorage;
        var probe = TCStore.prefix + 'probe';
        ls.setItem(probe, '1');
        ls.removeItem(probe);
        return ls;
      } catch (e) {
        TCStore.log(1, 'saves: no localStorage here (' + e.name + '); changes reach the browser at the end of each frame');
        return null;
      }
    },

    // Reads the IndexedDB copy into the folder and the journal on top; `done(kept)`.
    load: function(done) {
      var idb = null;
      try { idb = window.indexedDB; } catch (e) {}
      var finished = false;
      var memory = function(why) {
        if (finished) return;
        finished = true;
        TCStore.log(1, 'saves: the browser keeps nothing in this window (' + why + '); playing on in memory');
        TCStore.kept = false;
        done(false);
      };
      if (!idb) return memory('no IndexedDB');
      var req;
      try {
        req = idb.open(TCStore.dir, TCStore.DB_VERSION);
      } catch (e) {
        return memory(e.name || String(e));
      }
      req.onupgradeneeded = function(e) {
        var db = e.target.result, tx = e.target.transaction;
        var store = db.objectStoreNames.contains(TCStore.STORE) ? tx.objectStore(TCStore.STORE)
                                                               : db.createObjectStore(TCStore.STORE);
        if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', {unique: false});
      };
      req.onerror = function(e) {
        e.preventDefault();
        memory((req.error && req.error.name) || 'IndexedDB failed');
      };
      req.onblocked = function() { TCStore.log(1, 'saves: waiting for another page to let go of the saves'); };
      req.onsuccess = function() {
        if (finished) return;
        var db = req.result;
        db.onversionchange = function() { db.close(); };
        var records = [], upTo = 0;
        try {
          var tx = db.transaction([TCStore.STORE], 'readonly');
          var cursor = tx.objectStore(TCStore.STORE).openCursor();
          cursor.onsuccess = function(e) {
            var c = e.target.result;
            if (!c) return;
            if (c.key === TCStore.META) upTo = (c.value && c.value['seq']) | 0;
            else if (TCStore.under(c.key) && c.value && c.value['mode']) records.push([c.key, c.value]);
            c.continue();
          };
          tx.oncomplete = function() {
            if (finished) return;
            finished = true;
            TCStore.db = db;
            TCStore.kept = true;
            TCStore.restore(records, upTo);
            done(true);
          };
          tx.onerror = function(e) { e.preventDefault(); memory((tx.error && tx.error.name) || 'unreadable saves'); };
        } catch (e) {
          memory(e.name || String(e));
        }
      };
    },

    restore: function(records, upTo) {
      TCStore.quiet++;
      records.sort(function(a, b) { return a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0; });
      records.forEach(function(r) {
        var path = r[0], entry = r[1];
        try {
          if (FS.isDir(entry['mode'])) {
            FS.mkdirTree(path, entry['mode']);
          } else if (FS.isFile(entry['mode'])) {
            FS.mkdirTree(PATH.dirname(path));
            FS.writeFile(path, entry['contents'] || new Uint8Array(0), {canOwn: true});
          } else {
            return;
          }
          FS.chmod(path, entry['mode']);
          var t = entry['timestamp'] ? entry['timestamp'].getTime() : Date.now();
          FS.utime(path, t, t);
        } catch (e) {
          TCStore.log(1, 'saves: ' + path + ' could not be read back (' + e + ')');
        }
      });
      TCStore.quiet--;
      TCStore.journal = TCStore.openJournal();
      TCStore.watch();
      // The journal's entries after the IndexedDB copy, in order up to the first gap.
      var numbers = TCStore.entries(), next = upTo + 1, replayed = 0;
      TCStore.quiet++;
      for (var i = 0; i < numbers.length; ++i) {
        if (numbers[i] <= upTo) continue;
        if (numbers[i] !== next) {
          TCStore.log(1, 'saves: a change between ' + (next - 1) + ' and ' + numbers[i] + ' was never mirrored; later ones are dropped');
          break;
        }
        var ops = null;
        try { ops = JSON.parse(TCStore.journal.getItem(TCStore.prefix + numbers[i])); } catch (e) {}
        if (!ops) break;
        TCStore.replay(ops);
        ++replayed;
        ++next;
      }
      TCStore.quiet--;
      TCStore.seq = Math.max(upTo, next - 1);
      var last = TCStore.seq;
      // Entries at or below the copy are in it; entries past a gap can never be applied.
      TCStore.drop(function(n) { return n <= upTo || n > last; });
      if (replayed) {
        TCStore.log(0, 'saves: ' + replayed + ' change(s) from the last visit replayed');
        TCStore.flush(true);
      }
    },

    // One tab plays: two would each save from their own copy and undo each other's progress. The
    // first tab holds a lock across the browser's tabs for as long as it lives (the browser lets go
    // when it closes); another tab shows the page's message and never reads or writes the saves.
    // Without the Web Locks API (a page served over plain HTTP to another machine) tabs ask each
    // other over a broadcast channel instead.
    mount: function(dir) {
      TCStore.dir = dir;
      TCStore.prefix = 'tilecafe-journal:' + dir + ':';
      try { FS.mkdirTree(dir); } catch (e) {}
      var name = 'tilecafe-saves:' + dir;
      var start = function() {
        TCStore.load(function(kept) {
          if (!kept && Module['onStorageUnavailable']) Module['onStorageUnavailable']();
          if (kept && Module['onStorageKept']) Module['onStorageKept']();
          Module.ccall('tilecafe_storage_mounted', null, ['number'], [kept ? 1 : 0]);
        });
        // A hidden page may never come back: its changes go to IndexedDB now.
        document.addEventListener('visibilitychange', function() {
          if (document.visibilityState === 'hidden') TCStore.flush(true);
        });
        window.addEventListener('pagehide', function() { TCStore.commit(); TCStore.flush(true); });
      };
      var elsewhere = function() {
        console.warn('the game is open in another tab; this one leaves the saves alone');
        if (Module['onGameOpenElsewhere']) Module['onGameOpenElsewhere']();
      };
      if (navigator.locks && navigator.locks.request) {
        navigator.locks.request(name, {ifAvailable: true}, function(lock) {
          if (!lock) { elsewhere(); return; }
          start();
          return new Promise(function() {});
        });
      } else if (typeof BroadcastChannel !== 'undefined') {
        var channel = new BroadcastChannel(name);
        var playing = false, answered = false;
        channel.onmessage = function(e) {
          if (e.data === 'who plays?' && playing) channel.postMessage('playing');
          if (e.data === 'playing') answered = true;
        };
        channel.postMessage('who plays?');
        setTimeout(function() {
          if (answered) { channel.close(); elsewhere(); return; }
          playing = true;
          start();
        }, 300);
      } else {
        start();
      }
    }
  },

  tilecafe_storage_mount__deps: ['$TCStore'],
  tilecafe_storage_mount: function(path) { TCStore.mount(UTF8ToString(path)); },
  tilecafe_storage_commit__deps: ['$TCStore'],
  // The game's writes of one task (a frame, a driver command) go into the journal as one entry, when
  // the task ends: before the browser does anything else, so before any close of the tab.
  tilecafe_storage_commit: function() {
    if (TCStore.pending.length && !TCStore.queued) {
      TCStore.queued = true;
      Promise.resolve().then(TCStore.commit);
    }
  },
  tilecafe_storage_flush__deps: ['$TCStore'],
  tilecafe_storage_flush: function() { TCStore.flush(false); },

  // Music is rendered by a worker of the page (web/synth_worker.js): the game's own synthesiser, off
  // the thread that runs its frames. Without one (no Worker, a worker that failed) the game renders the
  // track itself, as before.
  $TCSynth__deps: ['$TCStore', 'malloc'],
  $TCSynth: {
    worker: null,
    failed: false,
    refused: {},
    pending: {},

    answer: function(name, samples, rate, channels) {
      delete TCSynth.pending[name];
      if (samples) Module['musicRendered'] = (Module['musicRendered'] || 0) + 1;
      var at = 0, count = 0;
      if (samples && samples.length) {
        at = _malloc(samples.length * 2);
        if (at) {
          HEAP16.set(samples, at >> 1);
          count = samples.length;
        }
      }
      Module.ccall('tilecafe_synth_done', null, ['string', 'number', 'number', 'number', 'number'],
                   [name, at, count, rate || 0, channels || 0]);
    },

    giveUp: function(why) {
      if (TCSynth.failed) return;
      TCSynth.failed = true;
      Module['musicWorker'] = 'failed';
      TCStore.log(1, 'music: the page renders it itself (' + why + ')');
      try { TCSynth.worker.terminate(); } catch (e) {}
      Object.keys(TCSynth.pending).forEach(function(name) { TCSynth.answer(name, null, 0, 0); });
    },

    start: function() {
      var music;
      try {
        music = FS.readFile('/content/audio/music.json', {encoding: 'utf8'});
        var url = Module['locateFile'] ? Module['locateFile']('synth_worker.js', '') : 'synth_worker.js';
        TCSynth.worker = new Worker(url);
      } catch (e) {
        TCSynth.failed = true;
        return false;
      }
      TCSynth.worker.onmessage = function(e) {
        var d = e.data;
        if (d.failed) return TCSynth.giveUp(d.failed);
        if (!d.samples) TCSynth.refused[d.name] = true;
        TCSynth.answer(d.name, d.samples, d.rate, d.channels);
      };
      TCSynth.worker.onerror = function(e) {
        if (e.preventDefault) e.preventDefault();
        TCSynth.giveUp(e.message || 'the worker failed');
      };
      TCSynth.worker.postMessage({music: music});
      Module['musicWorker'] = 'running';
      return true;
    }
  },

  tilecafe_synth_request__deps: ['$TCSynth'],
  tilecafe_synth_request: function(name) {
    name = UTF8ToString(name);
    if (TCSynth.failed || TCSynth.refused[name] || typeof Worker == 'undefined') return 0;
    if (!TCSynth.worker && !TCSynth.start()) return 0;
    TCSynth.pending[name] = true;
    TCSynth.worker.postMessage({render: name});
    return 1;
  },

  // The game redraws only what changed since the last frame, so the canvas keeps its pixels.
  tilecafe_keep_drawing_buffer__deps: ['$EGL'],
  tilecafe_keep_drawing_buffer: function() { EGL.contextAttributes.preserveDrawingBuffer = true; },

  // The backing store follows the screen's pixel density up to 2: past that the picture looks the
  // same at arm's length and costs a phone more than twice the pixels to draw.
  emscripten_get_device_pixel_ratio: function() {
    var ratio = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
    return Math.min(ratio, 2.0);
  }
});
