// The mesh downloads of the file panel: for a .POT on drive C:, the STL, OBJ and glb files are
// byte for byte what the native clayvane-export writes for the same file and segment count;
// a profile that makes no solid shows the exporter's message and downloads nothing; and a
// download while the 2D SHAPER holds an unsaved profile leaves that profile as it was.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const h = require('./harness.js');

const VASE = fs.readFileSync(path.resolve(__dirname, '../../examples/SAMPLE.POT'));
// One vertex: a valid shape file whose profile makes no solid.
const ONE = VASE.subarray(0, 12);
// The desktop build's exporter (cmake -S . -B build; cmake --build build).
const EXPORTER = process.env.CLAYVANE_EXPORT ||
  path.resolve(__dirname, '../../build/src/cli/clayvane-export');

// Runs clayvane-export with args on a directory holding name; its status, stderr and files.
function nativeExport(name, bytes, args) {
  assert.ok(fs.existsSync(EXPORTER), `no native exporter at ${EXPORTER}: build the desktop program first`);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'clayvane-export-'));
  fs.writeFileSync(path.join(dir, name), bytes);
  const run = spawnSync(EXPORTER, [...args, name], { cwd: dir });
  const files = {};
  for (const file of fs.readdirSync(dir))
    if (file !== name) files[file] = fs.readFileSync(path.join(dir, file));
  fs.rmSync(dir, { recursive: true, force: true });
  return { status: run.status, stderr: String(run.stderr), files };
}

async function upload(page, name, bytes) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'clayvane-upload-'));
  fs.writeFileSync(path.join(dir, name), bytes);
  const input = await page.$('#upload');
  await input.uploadFile(path.join(dir, name));
  await page.waitForFunction((n) => document.getElementById('message').textContent === n + ' added.',
    { timeout: 5000 }, name);
  fs.rmSync(dir, { recursive: true, force: true });
}

// Clicks the panel's format link of name with the given segments and returns the message and
// the files the browser downloaded (name to bytes), waiting quietMs more for any late one.
async function clickMesh(page, context, name, format, segments, quietMs = 0) {
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'clayvane-downloads-'));
  const session = await page.browser().target().createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads,
    browserContextId: context.id });
  await page.$eval('#segments', (input, n) => { input.value = String(n); }, segments);
  await page.evaluate(() => { document.getElementById('message').textContent = ''; });
  await page.click(`#files a[data-shape="${name}"][data-format="${format}"]`);
  await page.waitForFunction(() => document.getElementById('message').textContent !== '',
    { timeout: 10000 });
  const message = await page.evaluate(() => document.getElementById('message').textContent);
  const done = () => fs.readdirSync(downloads).filter((f) => !f.endsWith('.crdownload'));
  if (quietMs > 0) await new Promise((r) => setTimeout(r, quietMs));
  else for (let i = 0; i < 200 && done().length === 0; i++) await new Promise((r) => setTimeout(r, 25));
  // Wait until no download is still being written.
  for (let i = 0; i < 200 && fs.readdirSync(downloads).some((f) => f.endsWith('.crdownload')); i++)
    await new Promise((r) => setTimeout(r, 25));
  const files = {};
  for (const file of fs.readdirSync(downloads)) files[file] = fs.readFileSync(path.join(downloads, file));
  fs.rmSync(downloads, { recursive: true, force: true });
  await session.detach();
  return { message, files };
}

test('mesh downloads in chromium', async (t) => {
  const { server, url } = await h.servePage();
  const browser = await h.launchBrowser();
  t.after(async () => { await h.closeBrowser(browser); server.close(); });
  const context = await browser.createBrowserContext();
  const page = await h.openPage(context, url);
  await upload(page, 'VASE.POT', VASE);
  await upload(page, 'ONE.POT', ONE);

  await t.test('each .POT offers STL, OBJ and glb, with 18 segments by default', async () => {
    const links = await page.evaluate(() => Array.from(document.querySelectorAll('#files a.mesh'))
      .map((a) => `${a.dataset.shape} ${a.dataset.format} ${a.textContent}`));
    assert.deepStrictEqual(links, ['ONE.POT stl STL', 'ONE.POT obj OBJ', 'ONE.POT glb glb',
      'VASE.POT stl STL', 'VASE.POT obj OBJ', 'VASE.POT glb glb']);
    assert.strictEqual(await page.$eval('#segments', (i) => i.value), '18');
  });

  const cases = [['stl', 18], ['obj', 18], ['glb', 18], ['stl', 3], ['obj', 1024], ['glb', 64]];
  for (const [format, segments] of cases) {
    await t.test(`${format} with ${segments} segments is clayvane-export's file`, async () => {
      const args = ['--format', format];
      if (segments !== 18) args.push('--segments', String(segments));
      const native = nativeExport('VASE.POT', VASE, args);
      assert.strictEqual(native.status, 0, native.stderr);
      const expectedName = 'VASE.' + format;
      assert.deepStrictEqual(Object.keys(native.files), [expectedName]);
      const got = await clickMesh(page, context, 'VASE.POT', format, segments);
      assert.deepStrictEqual(Object.keys(got.files), [expectedName], got.message);
      assert.ok(got.files[expectedName].equals(native.files[expectedName]),
        `${expectedName} differs from clayvane-export's (${got.files[expectedName].length} and ` +
        `${native.files[expectedName].length} bytes)`);
      // The stored shape file is untouched.
      assert.ok((await h.driveFile(page, 'VASE.POT')).equals(VASE));
    });
  }

  await t.test('a profile that makes no solid shows the exporter\'s message and downloads nothing', async () => {
    for (const format of ['stl', 'obj', 'glb']) {
      const native = nativeExport('ONE.POT', ONE, ['--format', format]);
      assert.strictEqual(native.status, 1);
      assert.deepStrictEqual(native.files, {});
      const got = await clickMesh(page, context, 'ONE.POT', format, 18, 400);
      assert.strictEqual(got.message, native.stderr.trim());
      assert.deepStrictEqual(got.files, {});
    }
  });

  await t.test('a segment count outside 3 to 1024 downloads nothing', async () => {
    for (const segments of [2, 1025]) {
      const got = await clickMesh(page, context, 'VASE.POT', 'stl', segments, 300);
      assert.match(got.message, /from 3 to 1024/);
      assert.deepStrictEqual(got.files, {});
    }
  });
  assert.deepStrictEqual(page.clayvaneErrors, []);
  await page.close();
  await context.close();

  await t.test('a download while the 2D SHAPER is open leaves its profile as it was', async () => {
    const ctx = await browser.createBrowserContext();
    const p = await h.openPage(ctx, url);
    await upload(p, 'VASE.POT', VASE);
    // Into the 2D SHAPER, three vertices drawn and not saved.
    const start = ['mouse on', 'press right', 'release', 'click 50 28', 'click 405 60',
      'click 390 80', 'click 385 110', ''].join('\n');
    const more = ['click 430 150', 'click 470 200', 'shot drawn.png', ''].join('\n');
    await h.replayInBrowser(p, start, async () => {});
    await h.settle(p, 40);
    const before = await h.canvasRgba(p);
    for (const format of ['stl', 'obj', 'glb']) {
      const got = await clickMesh(p, ctx, 'VASE.POT', format, 18);
      assert.deepStrictEqual(Object.keys(got.files), ['VASE.' + format], got.message);
    }
    await p.focus('#canvas');
    await h.settle(p, 40);
    const after = await h.canvasRgba(p);
    assert.deepStrictEqual(h.pixelDifference(after, before).count, 0);
    // Drawing goes on from the same three vertices: the canvas then shows what the replay
    // program shows for the whole session, which never downloaded anything.
    const scriptPath = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'clayvane-script-')), 's.replay');
    fs.writeFileSync(scriptPath, start + more);
    const native = h.nativeReplay(scriptPath, { 'VASE.POT': VASE });
    fs.rmSync(path.dirname(scriptPath), { recursive: true, force: true });
    assert.ok(native.files['drawn.png'], native.stderr);
    let shots = 0;
    await h.replayInBrowser(p, more, async (name) => {
      const diff = h.pixelDifference(await h.canvasRgba(p), await h.decodePng(p, native.files[name]));
      assert.ok(diff.count === 0 || diff.pointerOnly, `${name}: ${JSON.stringify(diff)}`);
      shots++;
    });
    assert.strictEqual(shots, 1);
    // The pictures before and after hold different profiles: the comparison can fail.
    assert.notStrictEqual(h.pixelDifference(await h.canvasRgba(p), before).count, 0);
    assert.deepStrictEqual(p.clayvaneErrors, []);
    await p.close();
    await ctx.close();
  });
});
