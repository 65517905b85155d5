// Drive C:'s storage: the folder's files in IndexedDB, and one tab at a time that may write
// them. Two tabs writing one store would lose each other's files, so a tab holds the drive's
// lease while its program runs: the Web Lock 'clayvane-3d-drive' where the browser has Web
// Locks; where it has none (plain http from another address than this computer), a record in
// the store itself that names the holder and that the holder renews. There every write checks
// that record in its own transaction, so a tab that has lost the drive (its renewal was late
// and another tab took it) writes nothing. A write that the storage refuses, aborts or does not
// answer in time fails, and the folder then shows the files the storage holds.
'use strict';

(function (page) {
  // The database and store that the folder has always been kept in: files stored by earlier
  // versions of the page are still there.
  const DB_NAME = '/CLAYVANE';
  const DB_VERSION = 21;
  const STORE = 'FILE_DATA';
  // The lease record's key: file keys are absolute paths, which start with '/'. It has no
  // timestamp, so the store's timestamp index (its list of files) never holds it.
  const LEASE_KEY = 'lease';
  const LOCK_NAME = 'clayvane-3d-drive';
  const CHANNEL_NAME = 'clayvane-3d-drive';
  const TEMPORARY_PREFIX = '.clayvane-tmp-';
  // A write, from its request to its answer; the program shows its failure within 2 s.
  const WRITE_MS = 1500;
  const OPEN_MS = 10000;
  // Without Web Locks: the holder renews its record every HEARTBEAT_MS; a record not renewed
  // for LEASE_MS is free. A waiting tab looks again every POLL_MS, and at once when the holder
  // says it let go.
  const HEARTBEAT_MS = 1000;
  const LEASE_MS = 6000;
  const POLL_MS = 1000;

  const holder = Date.now().toString(36) + '-' + Math.random().toString(36).slice(2);
  // mode: 'lock' (Web Locks) or 'record'.
  const lease = { mode: navigator.locks ? 'lock' : 'record', held: false, lost: false,
    released: false, worker: null, timer: 0, unlock: null };
  let folder = null;
  let db = null;
  let opening = null;
  // What the store holds of the folder, as last read or written: name to
  // { timestamp (ms), mode, contents }.
  const stored = new Map();
  // Writes run one after the other, in the order they were asked for.
  let queue = Promise.resolve();
  let channel = null;
  try { channel = new BroadcastChannel(CHANNEL_NAME); } catch (e) { /* none: polling alone */ }

  function openDatabase(timeoutMs) {
    return new Promise((resolve, reject) => {
      let settled = false;
      const settle = (fn, value) => { if (!settled) { settled = true; clearTimeout(timer); fn(value); } };
      const timer = setTimeout(() => settle(reject, new Error('the storage did not open')), timeoutMs);
      let request;
      try {
        request = indexedDB.open(DB_NAME, DB_VERSION);
      } catch (e) {
        settle(reject, e);
        return;
      }
      request.onupgradeneeded = () => {
        const database = request.result;
        const files = database.objectStoreNames.contains(STORE)
          ? request.transaction.objectStore(STORE) : database.createObjectStore(STORE);
        if (!files.indexNames.contains('timestamp')) files.createIndex('timestamp', 'timestamp', { unique: false });
      };
      request.onsuccess = () => {
        const database = request.result;
        if (settled) { database.close(); return; }
        // Another version of the page wants the database: let it have it; this tab's next
        // write opens it again or fails.
        database.onversionchange = () => { database.close(); if (db === database) db = null; };
        database.onclose = () => { if (db === database) db = null; };
        settle(resolve, database);
      };
      request.onerror = (e) => { e.preventDefault(); settle(reject, request.error); };
      request.onblocked = () => { /* the timer fails it unless the other tab closes its own */ };
    });
  }

  function database(timeoutMs) {
    if (db) return Promise.resolve(db);
    if (!opening) {
      opening = openDatabase(timeoutMs).then((connection) => {
        db = connection;
        opening = null;
        return connection;
      }, (error) => {
        opening = null;
        throw error;
      });
    }
    return opening;
  }

  // Runs body(store, tx, finish) in a transaction of the files' store; resolves { ok, reason }
  // once the transaction completes, aborts or is given up at the deadline (reason 'timeout').
  // body calls finish(reason) to abort with that reason. late(ok) is called when a transaction
  // that was given up ends after all.
  function transact(mode, deadline, body, late) {
    return new Promise((resolve) => {
      let answered = false;
      let abortReason = null;
      let pending = null;
      const answer = (ok, reason) => {
        if (answered) return false;
        answered = true;
        clearTimeout(timer);
        resolve({ ok, reason });
        return true;
      };
      const timer = setTimeout(() => {
        if (pending) {
          try { pending.abort(); } catch (e) { /* already committing: late() tells */ }
        }
        answer(false, 'timeout');
      }, Math.max(0, deadline - Date.now()));
      database(Math.max(1, deadline - Date.now())).then((connection) => {
        if (answered) return;
        let tx;
        try {
          tx = connection.transaction([STORE], mode);
        } catch (e) {
          // A closed connection: the next write opens a new one.
          if (db === connection) db = null;
          answer(false, e.name || 'closed');
          return;
        }
        pending = tx;
        tx.oncomplete = () => { if (!answer(true, null) && late) late(true); };
        tx.onabort = () => {
          const reason = abortReason || (tx.error && tx.error.name) || 'AbortError';
          if (!answer(false, reason) && late) late(false);
        };
        const finish = (reason) => {
          if (!abortReason) abortReason = reason;
          try { tx.abort(); } catch (e) { /* ending */ }
        };
        // A request that fails ends the transaction with its own reason.
        tx.onerror = (e) => {
          e.preventDefault();
          finish((e.target && e.target.error && e.target.error.name) || 'Error');
        };
        try {
          body(tx.objectStore(STORE), tx, finish);
        } catch (e) {
          finish(e.name || 'Error');
        }
      }, (error) => answer(false, (error && error.name) || 'closed'));
    });
  }

  // Without Web Locks: checks in the write's own transaction that this tab still holds the
  // record, renews it, and then runs write; otherwise aborts with 'lost'.
  function checkedWrite(store, finish, write) {
    if (lease.mode === 'lock') {
      write();
      return;
    }
    const request = store.get(LEASE_KEY);
    request.onsuccess = () => {
      const record = request.result;
      if (!record || record.holder !== holder) {
        finish('lost');
        return;
      }
      store.put({ holder, expires: Date.now() + LEASE_MS }, LEASE_KEY);
      write();
    };
  }

  function enqueue(job) {
    const run = queue.then(job);
    queue = run.catch(() => {});
    return run;
  }

  // ---- the folder in the page's file system ----

  const FS = () => Module.FS;
  const pathOf = (name) => folder + '/' + name;

  // The folder's files as the program left them: name to { timestamp, mode }.
  function localFiles() {
    const files = new Map();
    for (const name of FS().readdir(folder)) {
      if (name === '.' || name === '..' || name.startsWith(TEMPORARY_PREFIX)) continue;
      const stat = FS().stat(pathOf(name));
      if (FS().isFile(stat.mode)) files.set(name, { timestamp: stat.mtime.getTime(), mode: stat.mode });
    }
    return files;
  }

  function sameBytes(a, b) {
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
    return true;
  }

  // Puts one file of the folder as entry has it, or removes it when entry is absent.
  function placeLocal(name, entry) {
    const path = pathOf(name);
    try { FS().unlink(path); } catch (e) { /* not there */ }
    if (!entry) return;
    FS().writeFile(path, entry.contents);
    FS().chmod(path, entry.mode);
    FS().utime(path, entry.timestamp, entry.timestamp);
  }

  // The folder's changes since the store was last read or written: entries to put (name and
  // entry) and names to delete.
  function folderChanges() {
    const puts = [];
    const deletes = [];
    const files = localFiles();
    for (const [name, file] of files) {
      const known = stored.get(name);
      const contents = FS().readFile(pathOf(name));
      if (known && known.timestamp === file.timestamp && known.mode === file.mode &&
          sameBytes(contents, known.contents)) continue;
      puts.push([name, { timestamp: file.timestamp, mode: file.mode, contents }]);
    }
    for (const name of stored.keys()) if (!files.has(name)) deletes.push(name);
    return { puts, deletes };
  }

  function storedRecord(entry) {
    return { timestamp: new Date(entry.timestamp), mode: entry.mode, contents: entry.contents };
  }

  function filesChanged() {
    if (page.listFiles) page.listFiles();
  }

  // Writes puts and deletes (made at the call) to the store in one transaction with the lease's
  // check. Done: the store and the folder hold them. Not done: the folder gets back what the
  // store holds for those names, the older files.
  function commit(changes, deadline) {
    return enqueue(async () => {
      const { puts, deletes } = changes;
      if (puts.length === 0 && deletes.length === 0) return { ok: true, reason: null };
      const apply = () => {
        for (const [name, entry] of puts) {
          stored.set(name, entry);
          placeIfDifferent(name, entry);
        }
        for (const name of deletes) {
          stored.delete(name);
          placeLocal(name, null);
        }
      };
      const restore = () => {
        for (const [name] of puts) placeLocal(name, stored.get(name));
        for (const name of deletes) placeLocal(name, stored.get(name));
      };
      let result;
      if (!lease.held) {
        result = { ok: false, reason: lease.lost ? 'lost' : 'released' };
      } else {
        result = await transact('readwrite', deadline, (store, tx, finish) => {
          checkedWrite(store, finish, () => {
            for (const [name, entry] of puts) store.put(storedRecord(entry), pathOf(name));
            for (const name of deletes) store.delete(pathOf(name));
          });
        }, (ok) => {
          // The storage answered after the write was given up: the folder follows it.
          if (ok) apply(); else restore();
          filesChanged();
        });
      }
      if (result.ok) apply(); else restore();
      if (result.reason === 'lost') driveLost();
      if (result.ok && page.storageChanged) page.storageChanged();
      return result;
    });
  }

  function placeIfDifferent(name, entry) {
    try {
      const stat = FS().stat(pathOf(name));
      if (stat.mtime.getTime() === entry.timestamp && stat.mode === entry.mode &&
          sameBytes(FS().readFile(pathOf(name)), entry.contents)) return;
    } catch (e) { /* not there */ }
    placeLocal(name, entry);
  }

  const storage = {
    // Mounts folder as a folder of the page's own and fills it with the stored files;
    // resolves true once done, false when the storage cannot be read.
    async load(path, fileSystem) {
      folder = path;
      FS().mkdir(folder);
      FS().mount(fileSystem, {}, folder);
      const records = [];
      const result = await transact('readonly', Date.now() + OPEN_MS, (store) => {
        const cursor = store.openCursor();
        cursor.onsuccess = () => {
          const at = cursor.result;
          if (!at) return;
          records.push([at.key, at.value]);
          at.continue();
        };
      });
      if (!result.ok) {
        page.rejectDriveReady(new Error(result.reason));
        return false;
      }
      for (const [key, value] of records) {
        if (typeof key !== 'string' || !key.startsWith(folder + '/') || !value || !value.timestamp) continue;
        const name = key.slice(folder.length + 1);
        // A temporary file of a write that never ended is no file of the drive.
        if (name.includes('/') || name.startsWith(TEMPORARY_PREFIX) || !FS().isFile(value.mode) || !(value.contents instanceof Uint8Array)) continue;
        const entry = { timestamp: value.timestamp.getTime(), mode: value.mode, contents: value.contents };
        placeLocal(name, entry);
        stored.set(name, entry);
      }
      lease.loaded = true;
      page.resolveDriveReady();
      return true;
    },
    // Stores what the program changed in the folder; resolves true once the storage holds it.
    async store() {
      if (folder === null) return true;
      const changes = folderChanges();
      const result = await commit(changes, Date.now() + WRITE_MS);
      if (!result.ok && page.storageFailed) {
        page.storageFailed(changes.puts.map(([name]) => name).concat(changes.deletes), result.reason);
      }
      return result.ok;
    },
    // Stores a file under name, then puts it in the folder; resolves { ok, reason }.
    put(name, bytes) {
      const now = Date.now();
      const entry = { timestamp: now, mode: 0o100666, contents: bytes.slice() };
      return commit({ puts: [[name, entry]], deletes: [] }, now + WRITE_MS);
    },
    // Removes a file from the store, then from the folder; resolves { ok, reason }.
    remove(name) {
      return commit({ puts: [], deletes: [name] }, Date.now() + WRITE_MS);
    },
    // Whether this tab may write the drive now, and whether its files were loaded.
    holds: () => lease.held,
    loaded: () => lease.loaded === true,
  };
  page.storage = storage;
  page.driveReady = new Promise((resolve, reject) => {
    page.resolveDriveReady = resolve;
    page.rejectDriveReady = reject;
  });
  page.driveReady.catch(() => {});

  // ---- the lease ----

  // Without Web Locks: takes the record when no tab holds it or its holder has not renewed it
  // in time; 'taken' when another tab holds it.
  async function takeRecord() {
    const result = await transact('readwrite', Date.now() + OPEN_MS, (store, tx, finish) => {
      const request = store.get(LEASE_KEY);
      request.onsuccess = () => {
        const record = request.result;
        if (record && record.holder && record.holder !== holder && record.expires >= Date.now()) {
          finish('taken');
          return;
        }
        store.put({ holder, expires: Date.now() + LEASE_MS }, LEASE_KEY);
      };
    });
    if (result.ok) {
      lease.held = true;
      lease.lost = false;
      startHeartbeat();
    }
    return result;
  }

  // Renews the record every HEARTBEAT_MS from a worker, whose timers a background tab does not
  // slow down as it does its own; the worker says 'lost' when another tab has the record.
  function startHeartbeat() {
    stopHeartbeat();
    const code = `'use strict';
      let db = null;
      let timer = 0;
      onmessage = (e) => {
        const s = e.data;
        if (s === 'stop') { clearInterval(timer); if (db) db.close(); close(); return; }
        const open = indexedDB.open(s.name, s.version);
        open.onupgradeneeded = () => { open.transaction.abort(); };
        open.onsuccess = () => {
          db = open.result;
          timer = setInterval(() => {
            let tx;
            try { tx = db.transaction([s.store], 'readwrite'); } catch (err) { return; }
            const store = tx.objectStore(s.store);
            const get = store.get(s.key);
            get.onsuccess = () => {
              const r = get.result;
              if (!r || r.holder !== s.holder) { clearInterval(timer); postMessage('lost'); return; }
              store.put({ holder: s.holder, expires: Date.now() + s.lease }, s.key);
            };
          }, s.every);
        };
      };`;
    const settings = { name: DB_NAME, version: DB_VERSION, store: STORE, key: LEASE_KEY, holder,
      lease: LEASE_MS, every: HEARTBEAT_MS };
    try {
      const url = URL.createObjectURL(new Blob([code], { type: 'text/javascript' }));
      lease.worker = new Worker(url);
      URL.revokeObjectURL(url);
      lease.worker.onmessage = (e) => { if (e.data === 'lost') driveLost(); };
      lease.worker.postMessage(settings);
    } catch (e) {
      lease.worker = null;
      lease.timer = setInterval(() => {
        transact('readwrite', Date.now() + HEARTBEAT_MS, (store, tx, finish) => {
          checkedWrite(store, finish, () => {});
        }).then((result) => { if (result.reason === 'lost') driveLost(); });
      }, HEARTBEAT_MS);
    }
  }

  function stopHeartbeat() {
    if (lease.worker) lease.worker.postMessage('stop');
    lease.worker = null;
    clearInterval(lease.timer);
    lease.timer = 0;
  }

  let onLost = () => {};
  function driveLost() {
    if (lease.lost) return;
    lease.held = false;
    lease.lost = true;
    stopHeartbeat();
    onLost();
  }

  // Lets go of the drive: no write of this tab is taken from now on, and a waiting tab may
  // have it.
  function release() {
    const held = lease.held;
    lease.held = false;
    lease.released = true;
    for (const listener of (page.listeners && page.listeners.driveReleased) || []) listener();
    if (lease.mode === 'lock') {
      if (lease.unlock) lease.unlock();
      lease.unlock = null;
      return;
    }
    stopHeartbeat();
    if (!held) return;
    transact('readwrite', Date.now() + OPEN_MS, (store, tx, finish) => {
      const request = store.get(LEASE_KEY);
      request.onsuccess = () => {
        if (request.result && request.result.holder === holder)
          store.put({ holder: null, expires: 0 }, LEASE_KEY);
      };
    }).then(() => { if (channel) channel.postMessage('released'); });
    if (channel) channel.postMessage('releasing');
  }
  // The page calls this once the program has ended and its files are stored.
  page.releaseDrive = release;
  window.addEventListener('pagehide', (e) => { if (!e.persisted) release(); });

  // Without Web Locks: tries to take the record until got(result) says to stop: at once, every
  // POLL_MS, and whenever another tab says it let go.
  function keepTrying(got) {
    let trying = false;
    let timer = 0;
    const attempt = async () => {
      if (trying || lease.released) return;
      trying = true;
      clearTimeout(timer);
      const result = await takeRecord();
      trying = false;
      if (got(result)) {
        if (channel) channel.removeEventListener('message', attempt);
      } else {
        timer = setTimeout(attempt, POLL_MS);
      }
    };
    if (channel) channel.addEventListener('message', attempt);
    attempt();
  }

  // Calls start when this tab has the drive; refused first when another tab has it (start
  // then follows by itself once that tab lets go). A tab that loses the drive while its
  // program runs is told with refused too, and starts again once the drive is free.
  page.whenDriveIsOurs = function (start, refused) {
    let saidRefused = false;
    const refuse = () => { if (!saidRefused) { saidRefused = true; refused(); } };
    if (lease.mode === 'lock') {
      const holdLock = () => {
        lease.held = true;
        start();
        return new Promise((resolve) => { lease.unlock = resolve; });
      };
      navigator.locks.request(LOCK_NAME, { ifAvailable: true }, (lock) => {
        if (lock) return holdLock();
        refuse();
        navigator.locks.request(LOCK_NAME, holdLock);
        return undefined;
      });
      return;
    }
    onLost = () => {
      saidRefused = false;
      refuse();
      // The program here knows the drive as it was: once the other tab lets go, the page
      // starts again on the drive as it then is.
      keepTrying((result) => {
        if (!result.ok) return false;
        release();
        window.onbeforeunload = null;
        location.reload();
        return true;
      });
    };
    let started = false;
    keepTrying((result) => {
      if (result.ok || result.reason !== 'taken') {
        // A storage that cannot be written yet: the program starts all the same (its writes
        // fail until the record is taken; one that cannot be opened shows when the program
        // mounts its drive) and the record is taken as soon as the storage takes it.
        if (!started) {
          started = true;
          start();
        }
        return result.ok;
      }
      if (started) {
        driveLost();
        return true;
      }
      refuse();
      return false;
    });
  };
})(window.ClayvanePage);
