// The mesh downloads of the file panel: for a .POT on drive C:, the STL, OBJ and glb files are
// byte for byte what the native clayvane-export writes for the same file and mesh options
// (proportions, size, tolerance or segments, smooth curves); a refusal (a profile that makes no
// solid, a value the exporter refuses) shows the exporter's message and downloads nothing; a
// solid's warnings show as the tool's lines; the page's call takes the panel's choices as plain
// values, and refuses those no panel offers; and a download while the 2D SHAPER holds an unsaved
// profile leaves that profile as it was.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const h = require('./harness.js');
const { shapeFile } = require('./drive-helpers.js');

const VASE = fs.readFileSync(path.resolve(__dirname, '../../examples/SAMPLE.POT'));
// One vertex: a valid shape file whose profile makes no solid.
const ONE = VASE.subarray(0, 12);
// The desktop build's exporter (cmake -S . -B build; cmake --build build).
const EXPORTER = process.env.CLAYVANE_EXPORT ||
  path.resolve(__dirname, '../../build/src/cli/clayvane-export');

// A profile that ends on the axis at its lowest point: the solid stands on a point.
const POINT = shapeFile([[60, 40], [100, 200], [50, 320], [0, 345]]);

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

// The panel's choices, each as the page starts; a case names only what it changes.
const DEFAULTS = { aspect: 'screen', size: 'scale', millimetres: '', sectors: 'tolerance',
  tolerance: '0.05', segments: '18', smooth: false };

// Sets the panel's mesh options by clicking its choices (so that the page opens the matching
// boxes) and typing into the open boxes.
async function setOptions(page, choices) {
  const o = { ...DEFAULTS, ...choices };
  for (const [group, value] of [['aspect', o.aspect], ['size', o.size], ['sectors', o.sectors]]) {
    const radio = `#mesh-options input[name="${group}"][value="${value}"]`;
    if (!(await page.$eval(radio, (input) => input.checked))) await page.click(radio);
  }
  for (const [id, text] of [['size', o.millimetres], ['tolerance', o.tolerance], ['segments', o.segments]]) {
    if (await page.$eval('#' + id, (input) => input.disabled)) continue;
    await page.$eval('#' + id, (input) => { input.value = ''; });
    if (text !== '') await page.type('#' + id, text);
  }
  if (await page.$eval('#smooth', (input) => input.checked) !== o.smooth) await page.click('#smooth');
}

// Clicks the panel's format link of name with the given choices and returns the message and
// the files the browser downloaded (name to bytes), waiting quietMs more for any late one.
async function clickMesh(page, context, name, format, choices = {}, quietMs = 0) {
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'clayvane-downloads-'));
  const session = await page.browser().target().createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads,
    browserContextId: context.id });
  await setOptions(page, choices);
  await page.evaluate(() => { document.getElementById('message').textContent = ''; });
  await page.click(`#files button[data-shape="${name}"][data-format="${format}"]`);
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

// The panel's choices as the page passes them when it starts (STL, the tool's defaults).
const CALL_DEFAULTS = { format: 'stl', aspect: 'screen', sizing: 'scale', size: null,
  sectors: 'tolerance', sectorsValue: '0.05', smooth: false, quiet: false };

// Calls the page's mesh function directly with choices (CALL_DEFAULTS and what the case
// changes; null passes a null pointer); whether it made a file, its bytes, name and warnings or
// the refusal's text, and the drive's files afterwards.
async function callMesh(page, name, choices) {
  const c = { ...CALL_DEFAULTS, ...choices };
  const result = await page.evaluate((shape, o) => {
    const bytes = Module.FS.readFile('/CLAYVANE/' + shape);
    const text = (s) => {
      if (s === null) return 0;
      const b = new TextEncoder().encode(s + '\0');
      const p = Module._malloc(b.length);
      Module.HEAPU8.set(b, p);
      return p;
    };
    const cString = (p) => new TextDecoder().decode(Module.HEAPU8.subarray(p, Module.HEAPU8.indexOf(0, p)));
    const data = Module._malloc(bytes.length);
    Module.HEAPU8.set(bytes, data);
    const texts = [shape, o.format, o.aspect, o.sizing, o.size, o.sectors, o.sectorsValue].map(text);
    const r = Module._clayvane_web_mesh(data, bytes.length, ...texts, o.smooth ? 1 : 0,
      o.quiet ? 1 : 0) >> 2;
    const w = Module.HEAP32;
    const start = w[r + 1] >>> 0;
    const out = Module.HEAPU8.slice(start, start + w[r + 2]);
    const done = w[r] === 1;
    const made = { done, text: done ? '' : new TextDecoder().decode(out),
      bytes: done ? Array.from(out) : [], name: cString(w[r + 3] >>> 0),
      warnings: cString(w[r + 4] >>> 0),
      drive: Module.FS.readdir('/CLAYVANE').filter((n) => n !== '.' && n !== '..').sort() };
    for (const p of [data, ...texts]) Module._free(p);
    return made;
  }, name, c);
  result.bytes = Buffer.from(result.bytes);
  return result;
}

test('mesh downloads in chromium', async (t) => {
  const { server, url } = await h.servePage();
  const browser = await h.launchBrowser();
  t.after(async () => { await h.closeBrowser(browser); server.close(); });
  const context = await browser.createBrowserContext();
  const page = await h.openPage(context, url);
  await upload(page, 'VASE.POT', VASE);
  await upload(page, 'ONE.POT', ONE);
  await upload(page, 'POINT.POT', POINT);

  await t.test('each .POT offers STL, OBJ and glb; the options start as the tool\'s defaults', async () => {
    const links = await page.evaluate(() => Array.from(document.querySelectorAll('#files .mesh'))
      .map((a) => `${a.dataset.shape} ${a.dataset.format} ${a.textContent}`));
    assert.deepStrictEqual(links, ['ONE.POT stl STL', 'ONE.POT obj OBJ', 'ONE.POT glb glb',
      'POINT.POT stl STL', 'POINT.POT obj OBJ', 'POINT.POT glb glb',
      'VASE.POT stl STL', 'VASE.POT obj OBJ', 'VASE.POT glb glb']);
    const state = await page.evaluate(() => {
      const checked = (g) => document.querySelector(`#mesh-options input[name="${g}"]:checked`).value;
      const box = (id) => { const b = document.getElementById(id); return [b.value, b.disabled]; };
      // Every control of the options has a label that names it.
      const unlabelled = Array.from(document.querySelectorAll('#mesh-options input'))
        .filter((i) => i.labels.length === 0 || i.labels[0].textContent.trim() === '').map((i) => i.id || i.value);
      return { aspect: checked('aspect'), size: checked('size'), sectors: checked('sectors'),
        sizeBox: box('size'), tolerance: box('tolerance'), segments: box('segments'),
        smooth: document.getElementById('smooth').checked, unlabelled };
    });
    assert.deepStrictEqual(state, { aspect: 'screen', size: 'scale', sectors: 'tolerance',
      sizeBox: ['', true], tolerance: ['0.05', false], segments: ['18', true], smooth: false,
      unlabelled: [] });
  });

  // The page's choices and the tool's arguments for the same file; [] is the tool's defaults.
  const cases = [
    ['stl', {}, []],
    ['obj', {}, []],
    ['glb', {}, []],
    ['stl', { aspect: 'square' }, ['--aspect', 'square']],
    ['stl', { size: 'height', millimetres: '120' }, ['--height', '120']],
    ['obj', { size: 'width', millimetres: '80' }, ['--width', '80']],
    ['stl', { tolerance: '0.2' }, ['--tolerance', '0.2']],
    ['glb', { sectors: 'segments', segments: '40' }, ['--segments', '40']],
    ['stl', { smooth: true }, ['--smooth']],
    ['obj', { sectors: 'segments', segments: '3' }, ['--segments', '3']],
    ['stl', { sectors: 'segments', segments: '1024' }, ['--segments', '1024']],
    ['glb', { aspect: 'square', size: 'width', millimetres: '80', sectors: 'segments', segments: '40',
      smooth: true }, ['--aspect', 'square', '--width', '80', '--segments', '40', '--smooth']],
  ];
  const defaultFiles = {};
  for (const [format, choices, args] of cases) {
    const label = args.length ? args.join(' ') : 'the defaults';
    await t.test(`${format} with ${label} is clayvane-export's file`, async () => {
      const native = nativeExport('VASE.POT', VASE, ['--format', format, ...args]);
      assert.strictEqual(native.status, 0, native.stderr);
      const expectedName = 'VASE.' + format;
      assert.deepStrictEqual(Object.keys(native.files), [expectedName]);
      // Each option changes the file: a page that dropped it would differ.
      if (args.length === 0) defaultFiles[format] = native.files[expectedName];
      else assert.ok(!native.files[expectedName].equals(defaultFiles[format]), `${label} changes nothing`);
      const got = await clickMesh(page, context, 'VASE.POT', format, choices);
      assert.strictEqual(got.message, expectedName + ' made.');
      assert.deepStrictEqual(Object.keys(got.files), [expectedName], got.message);
      assert.ok(got.files[expectedName].equals(native.files[expectedName]),
        `${expectedName} differs from clayvane-export's (${got.files[expectedName].length} and ` +
        `${native.files[expectedName].length} bytes)`);
      // The stored shape file is untouched.
      assert.ok((await h.driveFile(page, 'VASE.POT')).equals(VASE));
    });
  }

  await t.test('a solid standing on a point is made, with the tool\'s warning line', async () => {
    const native = nativeExport('POINT.POT', POINT, ['--format', 'stl']);
    assert.strictEqual(native.status, 0, native.stderr);
    const warning = 'POINT.POT: stands on a point or an edge: a printer cannot start it';
    assert.ok(native.stderr.split('\n').includes(warning), native.stderr);
    const got = await clickMesh(page, context, 'POINT.POT', 'stl');
    assert.deepStrictEqual(got.message.split('\n'), ['POINT.stl made.', ...native.stderr.trim().split('\n')]);
    assert.deepStrictEqual(Object.keys(got.files), ['POINT.stl']);
    assert.ok(got.files['POINT.stl'].equals(native.files['POINT.stl']));
    // A solid that stands on its foot has no warning.
    assert.strictEqual((await clickMesh(page, context, 'VASE.POT', 'stl')).message, 'VASE.stl made.');
  });

  await t.test('a profile that makes no solid shows the exporter\'s message and downloads nothing', async () => {
    for (const format of ['stl', 'obj', 'glb']) {
      const native = nativeExport('ONE.POT', ONE, ['--format', format]);
      assert.strictEqual(native.status, 1);
      assert.deepStrictEqual(native.files, {});
      const got = await clickMesh(page, context, 'ONE.POT', format, {}, 400);
      assert.strictEqual(got.message, native.stderr.trim());
      assert.deepStrictEqual(got.files, {});
    }
  });

  // What was typed goes to the exporter's value checks: the page shows its message for the file.
  const refused = [
    [{ tolerance: '0' }, ['--tolerance', '0']],
    [{ tolerance: '10.5' }, ['--tolerance', '10.5']],
    [{ tolerance: '1mm' }, ['--tolerance', '1mm']],
    [{ tolerance: '' }, ['--tolerance', '']],
    [{ sectors: 'segments', segments: '2' }, ['--segments', '2']],
    [{ sectors: 'segments', segments: '1025' }, ['--segments', '1025']],
    [{ sectors: 'segments', segments: '4O' }, ['--segments', '4O']],
    [{ sectors: 'segments', segments: '40.5' }, ['--segments', '40.5']],
    [{ sectors: 'segments', segments: '' }, ['--segments', '']],
    [{ size: 'height', millimetres: '-5' }, ['--height', '-5']],
    [{ size: 'height', millimetres: '0' }, ['--height', '0']],
    [{ size: 'width', millimetres: 'wide' }, ['--width', 'wide']],
    [{ size: 'width', millimetres: '1e999' }, ['--width', '1e999']],
  ];
  for (const [choices, args] of refused) {
    await t.test(`${args.join(' ')} shows the exporter's message and downloads nothing`, async () => {
      const native = nativeExport('VASE.POT', VASE, ['--format', 'stl', ...args]);
      assert.strictEqual(native.status, 2, native.stderr);
      const line = native.stderr.split('\n')[0];
      assert.ok(line.startsWith('clayvane-export: '), native.stderr);
      const got = await clickMesh(page, context, 'VASE.POT', 'stl', choices, 300);
      assert.strictEqual(got.message, 'VASE.POT: ' + line.slice('clayvane-export: '.length));
      assert.deepStrictEqual(got.files, {});
    });
  }

  await t.test('an empty size box asks for the millimetres and downloads nothing', async () => {
    const got = await clickMesh(page, context, 'VASE.POT', 'stl', { size: 'height' }, 300);
    assert.strictEqual(got.message, 'Type the height in millimetres.');
    assert.deepStrictEqual(got.files, {});
  });

  // Choices that only a direct call can pass: values no panel offers, and the defaults that
  // the panel always spells out. Each is the tool's file for the same options (args), or the
  // tool's message (args, the tool refusing them) or the page's own (message).
  const calls = [
    [{ size: '0.5' }, ['--scale', '0.5']],
    [{ sectorsValue: null }, []],
    [{ format: 'obj', sectors: 'segments', sectorsValue: '0040' }, ['--format', 'obj', '--segments', '40']],
    [{ format: 'STL' }, ['--format', 'STL']],
    [{ aspect: 'wide' }, ['--aspect', 'wide']],
    [{ size: '0' }, ['--scale', '0']],
    [{ sectorsValue: '0.2 ' }, ['--tolerance', '0.2 ']],
    [{ format: 'wrl' }, null, 'VASE.POT: not a mesh format'],
    [{ format: null }, null, 'VASE.POT: --format takes wrl, stl, obj or glb, not '],
    [{ sizing: 'depth' }, null, 'VASE.POT: the size takes scale, height or width, not depth'],
    [{ sizing: 'height' }, null, 'VASE.POT: --height needs a value'],
    [{ sizing: null, size: '120' }, null, 'VASE.POT: the size takes scale, height or width, not '],
    [{ sectors: 'sides' }, null, 'VASE.POT: the sectors take tolerance or segments, not sides'],
    [{ sectors: 'segments', sectorsValue: null }, null, 'VASE.POT: --segments needs a value'],
  ];
  for (const [choices, args, message] of calls) {
    await t.test(`the page's call with ${JSON.stringify(choices)} is the tool's`, async () => {
      const before = (await callMesh(page, 'VASE.POT', {})).drive;
      const got = await callMesh(page, 'VASE.POT', choices);
      assert.deepStrictEqual(got.drive, before);
      if (message !== undefined) {
        assert.deepStrictEqual({ done: got.done, text: got.text }, { done: false, text: message });
        return;
      }
      const tool = ['--format', 'stl', ...args];
      const native = nativeExport('VASE.POT', VASE, tool);
      if (native.status === 0) {
        const file = Object.keys(native.files)[0];
        assert.deepStrictEqual({ done: got.done, text: got.text, name: got.name },
          { done: true, text: '', name: file });
        assert.ok(got.bytes.equals(native.files[file]), `${file} differs from clayvane-export's`);
      } else {
        assert.strictEqual(native.status, 2, native.stderr);
        const line = native.stderr.split('\n')[0];
        assert.deepStrictEqual({ done: got.done, text: got.text },
          { done: false, text: 'VASE.POT: ' + line.slice('clayvane-export: '.length) });
      }
    });
  }

  await t.test('quiet leaves out the warnings, and only them', async () => {
    const loud = await callMesh(page, 'POINT.POT', {});
    const quiet = await callMesh(page, 'POINT.POT', { quiet: true });
    assert.ok(loud.done && quiet.done, loud.text + quiet.text);
    const native = nativeExport('POINT.POT', POINT, ['--format', 'stl']);
    assert.notStrictEqual(native.stderr.trim(), '');
    assert.strictEqual(loud.warnings, native.stderr.trim());
    assert.strictEqual(quiet.warnings, '');
    assert.ok(quiet.bytes.equals(loud.bytes));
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
      const got = await clickMesh(p, ctx, 'VASE.POT', format);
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
