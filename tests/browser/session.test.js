// Whole sessions in the page, driven by the example replay scripts with real mouse and key
// events: at each shot the canvas shows the very pixels the replay program's shot holds, the
// saved shape and the exported world are byte for byte the replay program's, Quit ends in the
// ended page, and after a reload the stored files are still listed.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const h = require('./harness.js');

const EXAMPLES = path.resolve(__dirname, '../../examples');
// The desktop build's exporter (cmake -S . -B build; cmake --build build).
const EXPORTER = process.env.CLAYVANE_EXPORT ||
  path.resolve(__dirname, '../../build/src/cli/clayvane-export');

// The world clayvane-export writes for a shape file's bytes.
function exportedWorld(potBytes) {
  assert.ok(fs.existsSync(EXPORTER), `no native exporter at ${EXPORTER}: build the desktop program first`);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'clayvane-world-'));
  fs.writeFileSync(path.join(dir, 'VASE.POT'), potBytes);
  const run = spawnSync(EXPORTER, ['--stdout', 'VASE.POT'], { cwd: dir });
  fs.rmSync(dir, { recursive: true, force: true });
  assert.strictEqual(run.status, 0, String(run.stderr));
  return run.stdout;
}

// Clicks the panel's download link of a file and returns the downloaded bytes.
async function download(page, context, name) {
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'clayvane-downloads-'));
  const session = await page.browser().target().createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads,
    browserContextId: context.id });
  await page.click(`#files a[data-file="${name}"]`);
  const file = path.join(downloads, name);
  for (let i = 0; i < 100 && !fs.existsSync(file); i++) await new Promise((r) => setTimeout(r, 50));
  const bytes = fs.existsSync(file) ? fs.readFileSync(file) : Buffer.alloc(0);
  fs.rmSync(downloads, { recursive: true, force: true });
  await session.detach();
  return bytes;
}
const LOAD_VASE = ['mouse on', 'press right', 'release', 'click 50 20', 'click 50 36',
  'shot picker.png', 'click 50 12', 'click 280 111', 'shot loaded.png', ''].join('\n');

// browser is a browser or a browser context: each context has a drive of its own.
async function runExample(browser, url, scriptName, query) {
  const scriptPath = path.join(EXAMPLES, scriptName);
  const script = fs.readFileSync(scriptPath, 'utf8');
  const native = h.nativeReplay(scriptPath);
  assert.strictEqual(native.status, 0, native.stderr);
  const page = await h.openPage(browser, url, query);
  try {
    return await checkSession(page, native, script, scriptName);
  } catch (error) {
    await page.close();
    throw error;
  }
}

async function checkSession(page, native, script, scriptName) {
  const shots = [];
  await h.replayInBrowser(page, script, async (name) => {
    const canvas = await h.canvasRgba(page);
    const expected = await h.decodePng(page, native.files[name]);
    const diff = h.pixelDifference(canvas, expected);
    // The replay program takes its shot while the software pointer is off the page, where the
    // page shows it: at most the pointer's box may differ, and only in the pointer's colours.
    assert.ok(diff.count === 0 || diff.pointerOnly,
      `${scriptName}: ${name} differs beyond the pointer: ${JSON.stringify(diff)}`);
    shots.push(name);
  });
  assert.ok(shots.length >= 2);
  await page.waitForFunction(() => window.clayvaneStatus !== undefined, { timeout: 5000 });
  assert.strictEqual(await page.evaluate(() => window.clayvaneStatus), 0);
  const notice = await page.evaluate(() => document.getElementById('notice').textContent);
  assert.match(notice, /CLAYVANE 3D has ended/);
  assert.ok(await page.evaluate(() => !!document.getElementById('again')));
  for (const name of ['VASE.POT', 'VASE.WRL'])
    assert.ok((await h.driveFile(page, name)).equals(native.files[name]), `${name} differs`);
  assert.deepStrictEqual(page.clayvaneErrors, []);
  return page;
}

test('sessions in chromium', async (t) => {
  const { server, url } = await h.servePage();
  const browser = await h.launchBrowser();
  t.after(async () => { await h.closeBrowser(browser); server.close(); });

  await t.test('a click session draws, previews, turns, saves and exports as the replay does', async () => {
    const context = await browser.createBrowserContext();
    const page = await runExample(context, url, 'vase.replay', '');
    // An ended program lets go of the drive: another tab may start it.
    const other = await h.openPage(context, url);
    assert.strictEqual(await other.evaluate(() => window.clayvaneRefused === true), false);
    await other.close();
    // The ended page's link starts the program again, at its About panel.
    await Promise.all([page.waitForNavigation(), page.click('#again')]);
    await page.waitForFunction(() => (window.clayvanePresents || 0) >= 1, { timeout: 10000 });
    await h.settle(page, 50);
    const px = await h.canvasPixels(page);
    assert.deepStrictEqual(px.at(125, 45), [170, 170, 170], 'the About panel is up again');
    await page.close();
    await context.close();
  });

  const keyboardContext = await browser.createBrowserContext();
  await t.test('the same with the keyboard alone under ?mouse=off', async () => {
    const page = await runExample(keyboardContext, url, 'vase-keyboard.replay', '?mouse=off');
    await page.close();
  });

  await t.test('after a reload the saved files are still there and listed', async () => {
    const page = await h.openPage(keyboardContext, url);
    const listed = await page.evaluate(() =>
      Array.from(document.querySelectorAll('#files a[data-file]')).map((a) => a.dataset.file));
    assert.deepStrictEqual(listed, ['VASE.POT', 'VASE.WRL']);
    const native = h.nativeReplay(path.join(EXAMPLES, 'vase-keyboard.replay'));
    assert.ok((await h.driveFile(page, 'VASE.WRL')).equals(native.files['VASE.WRL']));
    assert.ok((await h.driveFile(page, 'VASE.POT')).equals(native.files['VASE.POT']));
    // The world Export WRL made, as the panel's link downloads it, is clayvane-export's world
    // of the saved shape file.
    const world = await download(page, keyboardContext, 'VASE.WRL');
    assert.ok(world.length > 0, 'the world downloads');
    assert.ok(world.equals(exportedWorld(native.files['VASE.POT'])), 'the world is clayvane-export\'s');
    // FILE, Load, the file VASE, Yes: the stored profile comes back on the screen.
    const load = h.replayAndCompare(page, LOAD_VASE, { 'VASE.POT': native.files['VASE.POT'] }, 'load');
    assert.deepStrictEqual((await load).shots, ['picker.png', 'loaded.png']);
    await page.close();
  });
});
