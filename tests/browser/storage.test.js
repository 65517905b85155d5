// Drive C:'s storage in chromium: one tab at a time writes it, with Web Locks and without them
// (the second tab says so and starts by itself once the first ends or closes, and every file
// of both is kept; a tab whose renewals stopped loses the drive and its write fails); every
// storage failure (quota, abort, error, a closed database, no answer) fails the write within
// 2 s with the program's message, the program goes on, and the older file stays in the file
// picker, the panel and after a reload; freeing space lets the same Save succeed; a page that
// is not a secure context says what it goes without; and leaving the page asks first exactly
// while the profile differs from the one last saved or loaded.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const h = require('./harness.js');
const d = require('./drive-helpers.js');

const { VASE } = d;
// Another shape, the one the vase's outline replaces.
const OLDER = d.shapeFile([[60, 40], [100, 200], [50, 320], [0, 345]]);

// Runs script in the replay program on files; its files and shots.
function native(script, files = {}, readOnly = []) {
  const scriptPath = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'clayvane-script-')), 's.replay');
  fs.writeFileSync(scriptPath, script);
  const run = h.nativeReplay(scriptPath, files, readOnly);
  fs.rmSync(path.dirname(scriptPath), { recursive: true, force: true });
  return run;
}

// Opens a tab in context without waiting for the program: with navigator.locks removed before
// the page's scripts run when noLocks, and with more of the page's setup when given.
async function openTab(context, url, { noLocks = false, setup = null, leave = true } = {}) {
  const page = await context.newPage();
  page.clayvaneErrors = [];
  page.on('pageerror', (e) => page.clayvaneErrors.push(e.message));
  // Asked before leaving with a profile not saved: leave, unless the test answers itself.
  if (leave) page.on('dialog', (dialog) => dialog.type() === 'beforeunload' && dialog.accept());
  if (noLocks) await page.evaluateOnNewDocument(() => { delete Navigator.prototype.locks; });
  if (setup) await page.evaluateOnNewDocument(setup);
  await page.goto(url);
  return page;
}
const started = (page, timeout = 15000) => page.waitForFunction(() => (window.clayvanePresents || 0) >= 1 &&
  window.clayvaneRefused !== true, { timeout });
const refused = (page) => page.waitForFunction(() => window.clayvaneRefused === true, { timeout: 10000 });
// Whether only the notice shows.
const noticeOnly = (page) => page.evaluate(() => ({
  program: !document.getElementById('program').hidden,
  notice: document.getElementById('notice').hidden ? '' : document.getElementById('notice').textContent,
}));

// Records each of the program's writes to the storage: whether it was taken and how long it took.
async function recordWrites(page) {
  await page.evaluate(() => {
    const storage = window.ClayvanePage.storage;
    if (storage.recorded) return;
    storage.recorded = [];
    const store = storage.store.bind(storage);
    storage.store = async () => {
      const start = performance.now();
      const ok = await store();
      storage.recorded.push({ ok, ms: performance.now() - start });
      return ok;
    };
  });
}
const writes = (page) => page.evaluate(() => window.ClayvanePage.storage.recorded.splice(0));

// The vase drawn and saved as VASE over an older VASE.POT, with the storage failing: the
// overwrite question is answered Yes, and the canvas then shows the replay program's "Fail to
// write VASE.POT !" (the replay program fails it for a read-only VASE.POT, which it takes for
// absent: it asks nothing) within 2 s of the answer. Then the message's Ok, back and the 3D
// PREVIEW: the program goes on as the replay program does.
const FAILED_SAVE = d.script(d.START, d.DRAW_VASE, d.FILE_MENU, d.saveAs('VASE'));
const AFTER = ['click 320 111', 'press right', 'release', 'click 50 36', 'shot preview.png'];
async function saveFails(page, label) {
  await recordWrites(page);
  const expected = native(FAILED_SAVE + d.lines('shot failed.png', AFTER), { 'VASE.POT': OLDER }, ['VASE.POT']);
  assert.ok(expected.files['failed.png'] && expected.files['preview.png'], expected.stderr);
  const failedShot = await h.decodePng(page, expected.files['failed.png']);
  await h.replayInBrowser(page, FAILED_SAVE, async () => {});
  const [yx, yy] = await h.clientPoint(page, 280, 111);
  const [sx, sy] = await h.clientPoint(page, 50, 44);
  await page.mouse.move(yx, yy);
  await h.settle(page);
  const answered = Date.now();
  await page.mouse.down();
  await new Promise((r) => setTimeout(r, 45));
  await page.mouse.up();
  await page.mouse.move(sx, sy);
  let diff = null;
  while ((diff === null || diff.count > 0) && Date.now() - answered < 2000)
    diff = h.pixelDifference(await h.canvasRgba(page), failedShot);
  assert.strictEqual(diff.count, 0, `${label}: "Fail to write VASE.POT !" is not shown within 2 s: ` +
    JSON.stringify(diff));
  const recorded = await writes(page);
  assert.strictEqual(recorded.length, 1, JSON.stringify(recorded));
  assert.strictEqual(recorded[0].ok, false);
  assert.ok(recorded[0].ms < 2000, `${label}: the write took ${recorded[0].ms} ms`);
  await h.replayInBrowser(page, d.script(AFTER), async (name) => {
    const diff = h.pixelDifference(await h.canvasRgba(page), await h.decodePng(page, expected.files[name]));
    assert.ok(diff.count === 0 || diff.pointerOnly, `${label}: ${name} ${JSON.stringify(diff)}`);
  });
}

// The older files as the panel, the page's folder and the storage hold them, and the
// program's file picker (as the replay program's shows them).
async function olderFilesKept(page, files, label, reader = page) {
  const names = Object.keys(files).sort();
  assert.deepStrictEqual(await d.listed(page), names, label);
  assert.deepStrictEqual(await d.driveNames(page), names, label);
  for (const name of names) assert.ok((await h.driveFile(page, name)).equals(files[name]), `${label}: ${name}`);
  const stored = await d.storedFiles(reader);
  assert.deepStrictEqual(Object.keys(stored), names, label);
  for (const name of names) assert.ok(stored[name].equals(files[name]), `${label}: stored ${name}`);
}
async function pickerShows(page, files, label) {
  const script = d.script(d.START, d.FILE_MENU, d.PICKER, 'shot picker.png', 'press right', 'release');
  const run = await h.replayAndCompare(page, script, files, label);
  assert.deepStrictEqual(run.shots, ['picker.png']);
}

async function reload(page) {
  await page.reload();
  await started(page);
  await page.focus('#canvas');
  await h.settle(page);
}

test('drive C:\'s storage in chromium', async (t) => {
  const { server, url } = await h.servePage();
  const browser = await h.launchBrowser();
  t.after(async () => { await h.closeBrowser(browser); server.close(); });

  for (const noLocks of [false, true]) {
    const how = noLocks ? 'without Web Locks' : 'with Web Locks';
    await t.test(`${how}: one tab runs, the second says so and starts by itself; every file is kept`, async () => {
      const context = await browser.createBrowserContext();
      const one = await openTab(context, url, { noLocks });
      await started(one);
      assert.strictEqual(await one.evaluate(() => !!navigator.locks), !noLocks);
      const two = await openTab(context, url, { noLocks });
      await refused(two);
      const shown = await noticeOnly(two);
      assert.strictEqual(shown.program, false);
      assert.match(shown.notice, /already open in another tab/);
      // The first saves ONE and quits; the second then starts, saves TWO and quits.
      const saveOne = d.script(d.START, d.DRAW_VASE, d.FILE_MENU, d.saveAs('ONE'));
      // The tab driven is the one shown: a hidden tab gets no animation frames.
      await one.bringToFront();
      await one.focus('#canvas');
      await h.replayInBrowser(one, saveOne, async () => {});
      await d.quit(one, h, true);
      await two.bringToFront();
      await started(two);
      await two.focus('#canvas');
      await h.settle(two);
      assert.deepStrictEqual(await d.listed(two), ['ONE.POT']);
      const saveTwo = d.script(d.START, d.DRAW_VASE.slice(0, 5), 'press right', 'release', d.FILE_MENU,
        d.saveAs('TWO'));
      await h.replayInBrowser(two, saveTwo, async () => {});
      await d.quit(two, h, true);
      // A tab opened afterwards has both files, as the replay program wrote them.
      const three = await openTab(context, url, { noLocks });
      await started(three);
      await olderFilesKept(three, { 'ONE.POT': native(saveOne).files['ONE.POT'],
        'TWO.POT': native(saveTwo).files['TWO.POT'] }, how);
      // A tab waiting for the drive starts once the tab that has it is closed.
      const four = await openTab(context, url, { noLocks });
      await refused(four);
      await three.close();
      await four.bringToFront();
      await started(four);
      assert.deepStrictEqual(await d.listed(four), ['ONE.POT', 'TWO.POT']);
      for (const p of [one, two, four]) assert.deepStrictEqual(p.clayvaneErrors, []);
      await context.close();
    });
  }

  await t.test('without Web Locks, a tab whose renewals stopped loses the drive: its write fails and it says so', async () => {
    const context = await browser.createBrowserContext();
    // As in a background tab whose timers are held back: the lease is never renewed.
    const slow = await openTab(context, url, { noLocks: true, setup: () => {
      window.Worker = function () { throw new Error('no workers in this test'); };
      const every = window.setInterval;
      window.setInterval = (fn, ms, ...args) => (ms >= 1000 ? 0 : every(fn, ms, ...args));
    } });
    await started(slow);
    await slow.focus('#canvas');
    await d.upload(slow, { 'VASE.POT': OLDER });
    const other = await openTab(context, url, { noLocks: true });
    await refused(other);
    // The lease runs out and the other tab takes the drive.
    await started(other, 20000);
    assert.deepStrictEqual(await d.listed(other), ['VASE.POT']);
    // The first tab has not noticed: its Save (over VASE.POT) is refused by the storage's own
    // check, and the tab then shows the notice.
    await slow.bringToFront();
    await recordWrites(slow);
    await h.replayInBrowser(slow, FAILED_SAVE, async () => {});
    const [yx, yy] = await h.clientPoint(slow, 280, 111);
    await slow.mouse.move(yx, yy);
    await h.settle(slow);
    await slow.mouse.down();
    await new Promise((r) => setTimeout(r, 45));
    await slow.mouse.up();
    await slow.waitForFunction(() => window.ClayvanePage.storage.recorded.length > 0, { timeout: 2000 });
    const recorded = await writes(slow);
    assert.strictEqual(recorded[0].ok, false);
    assert.ok(recorded[0].ms < 2000, `the write took ${recorded[0].ms} ms`);
    await slow.waitForFunction(() => window.clayvaneRefused === true, { timeout: 2000 });
    assert.strictEqual((await noticeOnly(slow)).program, false);
    assert.deepStrictEqual(Object.keys(await d.storedFiles(other)), ['VASE.POT']);
    assert.ok((await d.storedFiles(other))['VASE.POT'].equals(OLDER));
    // The tab that has the drive goes on saving.
    await other.bringToFront();
    await other.focus('#canvas');
    await h.replayInBrowser(other, d.script(d.START, d.DRAW_VASE, d.FILE_MENU, d.saveAs('TWO')), async () => {});
    assert.deepStrictEqual(Object.keys(await d.storedFiles(other)), ['TWO.POT', 'VASE.POT']);
    await context.close();
  });

  await t.test('a full storage fails the Save within 2 s; the older files stay; freed space lets the same Save succeed', async () => {
    const context = await browser.createBrowserContext();
    const page = await openTab(context, url);
    await started(page);
    await page.focus('#canvas');
    await h.settle(page);
    const older = { 'ONE.POT': VASE.subarray(0, 36), 'VASE.POT': OLDER };
    await d.upload(page, older);
    // The origin's quota a little above what it uses, then filled.
    const session = await page.target().createCDPSession();
    const origin = new URL(url).origin;
    const usage = await page.evaluate(async () => (await navigator.storage.estimate()).usage);
    await session.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: usage + 200 * 1024 });
    const refusedSizes = await page.evaluate(() => new Promise((resolve) => {
      const open = indexedDB.open('filler', 1);
      open.onupgradeneeded = () => open.result.createObjectStore('s');
      open.onsuccess = async () => {
        const db = open.result;
        const put = (key, size) => new Promise((done) => {
          const tx = db.transaction('s', 'readwrite');
          tx.objectStore('s').put(new Uint8Array(size).map((_, i) => (i * 7919 + key.length) % 251), key);
          tx.oncomplete = () => done(true);
          tx.onabort = () => done(false);
        });
        const refusals = [];
        let n = 0;
        for (const size of [16384, 2048, 256, 32, 4, 1]) {
          while (await put('k' + n++, size)) { /* fill */ }
          refusals.push(size);
        }
        db.close();
        resolve(refusals);
      };
    }));
    assert.deepStrictEqual(refusedSizes, [16384, 2048, 256, 32, 4, 1]);
    await saveFails(page, 'quota');
    assert.strictEqual(await d.messageText(page), 'VASE.POT could not be stored: the browser\'s storage for ' +
      'this page is full: delete files you no longer need, or free space on the computer.');
    await olderFilesKept(page, older, 'quota');
    await reload(page);
    await olderFilesKept(page, older, 'quota, reloaded');
    await pickerShows(page, older, 'quota, reloaded');
    // Space freed, the same Save is the replay program's file.
    await page.evaluate(() => new Promise((resolve) => {
      const request = indexedDB.deleteDatabase('filler');
      request.onsuccess = resolve;
      request.onerror = resolve;
    }));
    // Room again: the filler gone and the origin's own quota back (some machines keep
    // refusing writes near an overridden quota for a while after space is freed).
    await session.send('Storage.overrideQuotaForOrigin', { origin });
    await page.waitForFunction(async () => {
      const { usage, quota } = await navigator.storage.estimate();
      return usage + 64 * 1024 < quota;
    }, { timeout: 15000, polling: 100 });
    await reload(page);
    await recordWrites(page);
    await h.replayInBrowser(page, FAILED_SAVE + d.lines('click 280 111'), async () => {});
    assert.deepStrictEqual((await writes(page)).map((w) => w.ok), [true]);
    const saved = native(FAILED_SAVE + d.lines('click 280 111'), { 'VASE.POT': OLDER });
    await olderFilesKept(page, { 'ONE.POT': older['ONE.POT'], 'VASE.POT': saved.files['VASE.POT'] }, 'freed');
    assert.ok(!saved.files['VASE.POT'].equals(OLDER));
    assert.deepStrictEqual(page.clayvaneErrors, []);
    await context.close();
  });

  // The storage failing as it may: each patch of the page's IndexedDB makes every later write
  // fail that way.
  // The kind, the patch, and why the panel says the file could not be stored.
  const failures = [
    ['an aborted transaction', () => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...args) {
        const request = put.apply(this, args);
        this.transaction.abort();
        return request;
      };
    }, 'the browser\'s storage refused it (AbortError)'],
    ['a request that fails', () => {
      // The file's key is taken: the request fails with a ConstraintError.
      IDBObjectStore.prototype.put = IDBObjectStore.prototype.add;
    }, 'the browser\'s storage refused it (ConstraintError)'],
    ['a closed database', () => {
      const transaction = IDBDatabase.prototype.transaction;
      IDBDatabase.prototype.transaction = function (...args) {
        this.close();
        return transaction.apply(this, args);
      };
    }, 'the browser\'s storage was closed'],
    ['a storage that never answers', () => {
      const request = () => ({});
      const store = { get: request, put: request, delete: request, add: request, openCursor: request };
      IDBDatabase.prototype.transaction = () => ({ objectStore: () => store, abort: () => {} });
    }, 'the browser\'s storage did not answer in time'],
  ];
  for (const [kind, patch, why] of failures) {
    await t.test(`${kind} fails the Save within 2 s; the program goes on; the older file stays`, async () => {
      const context = await browser.createBrowserContext();
      const page = await openTab(context, url);
      await started(page);
      await page.focus('#canvas');
      await h.settle(page);
      const older = { 'VASE.POT': OLDER };
      await d.upload(page, older);
      // The storage as another page of the site reads it.
      const reader = await context.newPage();
      await reader.goto(url + 'common.js');
      await page.bringToFront();
      await page.evaluate(patch);
      await saveFails(page, kind);
      assert.strictEqual(await d.messageText(page), `VASE.POT could not be stored: ${why}.`);
      await olderFilesKept(page, older, kind, reader);
      assert.deepStrictEqual(page.clayvaneErrors, []);
      await page.reload();
      await started(page);
      await page.focus('#canvas');
      await h.settle(page);
      await olderFilesKept(page, older, kind + ', reloaded');
      await pickerShows(page, older, kind + ', reloaded');
      await context.close();
    });
  }

  await t.test('the page asks for persistent storage and shows how much it uses', async () => {
    const context = await browser.createBrowserContext();
    const page = await openTab(context, url, { setup: () => {
      window.persistAsked = 0;
      const persist = StorageManager.prototype.persist;
      StorageManager.prototype.persist = function () {
        window.persistAsked++;
        return persist.call(this);
      };
    } });
    await started(page);
    await page.waitForFunction(() => /use .* of the .* the browser allows/.test(
      (document.getElementById('storage-status') || {}).textContent || ''));
    const line = await page.evaluate(() => document.getElementById('storage-status').textContent);
    const persisted = await page.evaluate(() => navigator.storage.persisted());
    assert.strictEqual(await page.evaluate(() => window.persistAsked), 1);
    assert.match(line, persisted ? /kept until you delete it/ : /the browser may clear it/);
    await context.close();
  });

  await t.test('leaving the page asks first exactly while the profile differs from the one last saved or loaded', async () => {
    const context = await browser.createBrowserContext();
    const page = await openTab(context, url, { leave: false });
    await started(page);
    await page.focus('#canvas');
    await h.settle(page);
    await d.upload(page, { 'VASE.POT': VASE });
    const asks = () => page.evaluate(() => typeof window.onbeforeunload === 'function');
    const steps = [
      ['the empty profile at start', d.script(d.START), false],
      ['a vertex drawn', d.script('click 50 28', 'click 405 60'), true],
      ['more vertices', d.script('click 390 80', 'click 385 110'), true],
      ['saved', d.script('press right', 'release', d.FILE_MENU, d.saveAs('NEWER')), false],
      ['changed again', d.script('press right', 'release', 'click 50 28', 'click 430 150'), true],
      ['New', d.script('press right', 'release', d.FILE_MENU, d.NEW), false],
      ['drawn after New', d.script('press right', 'release', 'click 50 28', 'click 430 150'), true],
      ['VASE.POT loaded', d.script('press right', 'release', d.FILE_MENU, d.PICKER, 'click 50 20', 'click 280 111'), false],
      ['a vertex added to it', d.script('press right', 'release', 'click 50 28', 'click 600 300'), true],
    ];
    for (const [label, script, differs] of steps) {
      await h.replayInBrowser(page, script, async () => {});
      assert.strictEqual(await asks(), differs, label);
    }
    // The browser then asks; kept, the page stays as it is.
    const dialogs = [];
    page.on('dialog', async (dialog) => { dialogs.push(dialog.type()); await dialog.dismiss(); });
    await page.evaluate(() => { window.stayed = true; });
    await page.reload({ timeout: 3000 }).catch(() => {});
    assert.deepStrictEqual(dialogs, ['beforeunload']);
    assert.strictEqual(await page.evaluate(() => window.stayed), true);
    // Once the program has ended there is nothing left to save.
    await h.replayInBrowser(page, d.script('press right', 'release'), async () => {});
    await d.quit(page, h);
    assert.strictEqual(await asks(), false, 'after Quit');
    await context.close();
  });
});

test('a page that is not a secure context', async (t) => {
  const { server, url } = await h.servePage();
  // Chromium reaches clayvane.test at 127.0.0.1, but as a plain http address of another
  // computer: no secure context, so no Web Locks, persistent storage or usage figure.
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'clayvane-chromium-'));
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
    '--host-resolver-rules=MAP clayvane.test 127.0.0.1'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const executablePath = process.env.CLAYVANE_CHROMIUM ||
    (fs.existsSync('/usr/lib/chromium/chromium') ? '/usr/lib/chromium/chromium' : '/usr/bin/chromium');
  const browser = await puppeteer.launch({ executablePath, headless: false, args,
    defaultViewport: { width: 1200, height: 800 } });
  t.after(async () => {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
    server.close();
  });
  const address = url.replace('127.0.0.1', 'clayvane.test');

  await t.test('says what it goes without, runs one tab at a time and keeps its files', async () => {
    const context = await browser.createBrowserContext();
    const one = await openTab(context, address);
    await started(one);
    assert.deepStrictEqual(await one.evaluate(() => [window.isSecureContext, !!navigator.locks, !!navigator.storage]),
      [false, false, false]);
    await one.waitForFunction(() => (document.getElementById('storage-status') || {}).textContent);
    assert.match(await one.evaluate(() => document.getElementById('storage-status').textContent),
      /^This page is not a secure context .*: the browser cannot be asked to keep drive C: for good, nor say how much room it uses\. Drive C: keeps its files all the same\.$/);
    assert.strictEqual(await d.upload(one, { 'VASE.POT': VASE }), 'VASE.POT added.');
    const two = await openTab(context, address);
    await refused(two);
    await one.close();
    await started(two);
    assert.deepStrictEqual(await d.listed(two), ['VASE.POT']);
    assert.ok((await h.driveFile(two, 'VASE.POT')).equals(VASE));
    assert.deepStrictEqual(two.clayvaneErrors, []);
    await context.close();
  });
});
