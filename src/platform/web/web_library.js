// The browser side of the web backend, linked into the program with --js-library: the canvas,
// the event queue the page fills (Module.clayvaneQueue, four numbers an event), the sleeps
// through which the program hands the browser its turn, and the stored folder: a folder of the
// page's memory file system whose files the page's storage (ClayvanePage.storage, lease.js)
// loads from IndexedDB and writes back.
mergeInto(LibraryManager.library, {
  $ClayvaneWeb: {
    frame: 0,
    ctx: null,
    image: null,
  },

  clayvane_js_present__deps: ['$ClayvaneWeb'],
  clayvane_js_present: function (pixels) {
    var web = ClayvaneWeb;
    if (!web.ctx) {
      web.ctx = Module['canvas'].getContext('2d', { alpha: false });
      web.image = web.ctx.createImageData(640, 350);
    }
    web.image.data.set(HEAPU8.subarray(pixels, pixels + 640 * 350 * 4));
    web.ctx.putImageData(web.image, 0, 0);
    if (Module['onPresent']) Module['onPresent']();
  },

  clayvane_js_display_size: function (width, height) {
    var display = Module['display'];
    HEAP32[width >> 2] = display ? display.width : 0;
    HEAP32[height >> 2] = display ? display.height : 0;
  },

  clayvane_js_display_changed: function () {
    var changed = Module['clayvaneDisplayChanged'] ? 1 : 0;
    Module['clayvaneDisplayChanged'] = false;
    return changed;
  },

  clayvane_js_present_display__deps: ['$ClayvaneWeb'],
  clayvane_js_present_display: function (pixels, width, height) {
    var web = ClayvaneWeb;
    var display = Module['display'];
    if (!web.displayContext) web.displayContext = display.getContext('2d', { alpha: false });
    if (!web.displayImage || web.displayImage.width !== width ||
        web.displayImage.height !== height) {
      web.displayImage = web.displayContext.createImageData(width, height);
    }
    web.displayImage.data.set(HEAPU8.subarray(pixels, pixels + width * height * 4));
    web.displayContext.putImageData(web.displayImage, 0, 0);
  },

  clayvane_js_wait__deps: ['$ClayvaneWeb'],
  clayvane_js_wait: function (ms, wantFrame) {
    return Asyncify.handleSleep(function (wakeUp) {
      var done = false;
      var timer = 0;
      var finish = function () {
        if (done) return;
        done = true;
        clearTimeout(timer);
        Module['clayvaneWake'] = null;
        Module['clayvaneUntimed'] = false;
        wakeUp();
      };
      if (Module['clayvaneQueue'].length > 0) ms = 0;
      // An untimed sleep: the program waits for input with nothing due before it.
      Module['clayvaneUntimed'] = ms < 0;
      if (Module['onSleep']) Module['onSleep'](ms);
      if (ms >= 0) timer = setTimeout(finish, ms);
      Module['clayvaneWake'] = finish;
      if (wantFrame) {
        requestAnimationFrame(function () {
          ClayvaneWeb.frame++;
          finish();
        });
      }
    });
  },

  clayvane_js_frame__deps: ['$ClayvaneWeb'],
  clayvane_js_frame: function () {
    return ClayvaneWeb.frame;
  },

  clayvane_js_take_events: function (out, max) {
    var queue = Module['clayvaneQueue'];
    var count = Math.min(max, queue.length >> 2);
    for (var i = 0; i < count * 4; i++) HEAP32[(out >> 2) + i] = queue[i] | 0;
    queue.splice(0, count * 4);
    return count;
  },

  // The page's storage: Module.clayvaneStorage, or the page's own.
  $ClayvaneStorage: function () {
    return Module['clayvaneStorage'] || window['ClayvanePage']['storage'];
  },

  // The stored folder's file system: the memory file system, whose FS.syncfs(false) (as the
  // page calls it when the program ends or the tab closes) stores what changed.
  $ClayvaneDriveFS__deps: ['$MEMFS', '$ClayvaneStorage'],
  $ClayvaneDriveFS: {
    mount: function (mount) {
      return MEMFS.mount(mount);
    },
    syncfs: function (mount, populate, done) {
      // The folder is loaded once, when it is mounted.
      if (populate) {
        done(null);
        return;
      }
      ClayvaneStorage().store().then(function (stored) {
        done(stored ? null : new Error('the storage did not take the folder'));
      });
    },
  },

  // Stores what the program changed in the folder and waits (at most about 1.5 s); 1 when the
  // storage holds it. When not, the page has put the folder back as the storage holds it.
  clayvane_js_sync__deps: ['$ClayvaneStorage'],
  clayvane_js_sync: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      ClayvaneStorage().store().then(function (stored) {
        wakeUp(stored ? 1 : 0);
      }, function () {
        wakeUp(0);
      });
    });
  },

  // fsync of a file on the stored folder would write the whole folder to IndexedDB while the
  // temporary file of a write is in it, before its rename; the folder is written once the file
  // has its name (clayvane_js_sync after every completed write) instead.
  fd_sync__sig: 'ii',
  fd_sync: function (fd) {
    try {
      SYSCALLS.getStreamFromFD(fd);
    } catch (error) {
      return {{{ cDefine('EBADF') }}};
    }
    return 0;
  },
  fd_sync__deps: ['$SYSCALLS'],

  clayvane_js_mount__deps: ['$ClayvaneStorage', '$ClayvaneDriveFS'],
  clayvane_js_mount: function (path) {
    var folder = UTF8ToString(path);
    return Asyncify.handleSleep(function (wakeUp) {
      // A rename over a file leaves the file it replaced in the file system's name table,
      // where it comes back once the new file is removed: listed nowhere, yet found by name.
      // Every write of the program ends in such a rename.
      var rename = FS.rename;
      FS.rename = function (oldPath, newPath) {
        var replaced = null;
        try {
          replaced = FS.lookupPath(newPath).node;
        } catch (error) { /* nothing there */ }
        rename(oldPath, newPath);
        if (replaced && FS.lookupPath(newPath).node !== replaced) FS.hashRemoveNode(replaced);
      };
      var loaded;
      try {
        loaded = ClayvaneStorage().load(folder, ClayvaneDriveFS);
      } catch (error) {
        setTimeout(function () { wakeUp(0); }, 0);
        return;
      }
      // Nothing but the stored folder is the program's to write: the page's own empty folders
      // go, and the rest of the file system becomes read-only.
      ['/tmp', '/home/web_user', '/home'].forEach(function (empty) {
        try { FS.rmdir(empty); } catch (error) { /* not there */ }
      });
      ['/', '/dev', '/dev/shm', '/dev/shm/tmp'].forEach(function (other) {
        try { FS.chmod(other, 365 /* 0555 */); } catch (error) { /* not there */ }
      });
      loaded.then(function (done) {
        wakeUp(done ? 1 : 0);
      }, function () {
        wakeUp(0);
      });
    });
  },

  clayvane_js_mouse_off: function () {
    return new URLSearchParams(location.search).get('mouse') === 'off' ? 1 : 0;
  },

  clayvane_js_ended: function (status) {
    if (Module['onEnded']) Module['onEnded'](status);
  },

  clayvane_js_files_changed: function () {
    if (Module['onFilesChanged']) Module['onFilesChanged']();
  },
});
