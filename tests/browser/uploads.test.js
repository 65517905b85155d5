// Files added to drive C: from the computer, and the panel's list: a file is taken only when
// the program's Load would load it with every vertex on a pixel of the drawing half, and then
// as the bytes Load reads; only an 8.3 name ending in .POT is stored; each refusal says why and
// stores nothing; several files dropped at once each get their answer; the drop zone lights up
// under a dragged file; a file added before the program is ready waits for it; the panel of an
// ended program stores nothing; Delete asks, then removes the file from the list, the file
// picker and the storage; and the list is links and buttons with names a screen reader reads.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const h = require('./harness.js');
const d = require('./drive-helpers.js');

const { VASE, shapeFile } = d;
const EXPORTER = process.env.CLAYVANE_EXPORT ||
  path.resolve(__dirname, '../../build/src/cli/clayvane-export');

// Thirteen vertices, the most Load reads, all on the drawing half.
const THIRTEEN = shapeFile(Array.from({ length: 13 }, (_, i) => [20 + 10 * i, 30 + 20 * i]));
// What clayvane-export writes for the vase as a binary STL and as an OBJ.
function exported(format) {
  const dir = fs.mkdtempSync(path.join(require('node:os').tmpdir(), 'clayvane-export-'));
  fs.writeFileSync(path.join(dir, 'VASE.POT'), VASE);
  const run = spawnSync(EXPORTER, ['--format', format, 'VASE.POT'], { cwd: dir });
  assert.strictEqual(run.status, 0, String(run.stderr));
  const bytes = fs.readFileSync(path.join(dir, 'VASE.' + format));
  fs.rmSync(dir, { recursive: true, force: true });
  return bytes;
}

const NOT_PIXEL = 'is not a pixel of the drawing half (whole x from 0 to 319, y from 0 to 349)';
const wholeVertices = (n) => `not a shape file: Load takes 12 bytes a vertex, and ${n} bytes are not whole vertices`;

test('files added to drive C:', async (t) => {
  const { server, url } = await h.servePage();
  const browser = await h.launchBrowser();
  t.after(async () => { await h.closeBrowser(browser); server.close(); });
  const context = await browser.createBrowserContext();
  const page = await h.openPage(context, url);
  const dialogs = d.answerDialogs(page);
  const wasm = fs.readFileSync(path.join(h.PAGE_DIR, 'clayvane.wasm')).subarray(0, 4096);
  const png = await page.screenshot({ type: 'png' });

  // Files the program's Load would not load onto its drawing half: name, bytes, the reason
  // (a pattern where the bytes come from elsewhere).
  const badContent = [
    ['EMPTY.POT', Buffer.alloc(0), 'the file is empty'],
    ['SHORT.POT', VASE.subarray(0, 18), wholeVertices(18)],
    ['ALMOST.POT', THIRTEEN.subarray(0, 150), wholeVertices(150)],
    ['RIGHT.POT', shapeFile([[60, 40], [320, 100]]), `not a shape file: vertex 2 (x 320, y 100) ${NOT_PIXEL}`],
    ['BELOW.POT', shapeFile([[60, 40], [100, 200], [50, 350]]), `not a shape file: vertex 3 (x 50, y 350) ${NOT_PIXEL}`],
    ['LEFT.POT', shapeFile([[-1, 40]]), `not a shape file: vertex 1 (x -1, y 40) ${NOT_PIXEL}`],
    ['HALF.POT', shapeFile([[60, 40], [60.5, 100]]), `not a shape file: vertex 2 (x 60.5, y 100) ${NOT_PIXEL}`],
    ['SCREEN.PNG', png, /^not a shape file: vertex \d+ \(x [^,]+, y [^)]+\) is not a pixel of the drawing half/],
    ['VASE.STL', exported('stl'), /^not a shape file: vertex \d+ \(x [^,]+, y [^)]+\) is not a pixel of the drawing half/],
    ['VASE.OBJ', exported('obj'), /^not a shape file: vertex \d+ \(x [^,]+, y [^)]+\) is not a pixel of the drawing half/],
    ['PROGRAM.WSM', wasm, /^not a shape file: vertex \d+ \(x [^,]+, y [^)]+\) is not a pixel of the drawing half/],
  ];
  for (const [name, bytes, reason] of badContent) {
    await t.test(`${name} (${bytes.length} bytes) is refused with its reason and nothing is stored`, async () => {
      assert.ok(bytes.length >= 156 || typeof reason === 'string');
      const message = await d.upload(page, { [name]: bytes });
      const prefix = name + ' is refused: ';
      assert.ok(message.startsWith(prefix), message);
      const why = message.slice(prefix.length, -1);
      if (typeof reason === 'string') assert.strictEqual(why, reason);
      else assert.match(why, reason);
      assert.deepStrictEqual(dialogs.seen.splice(0), [], 'no name is asked for a refused file');
      assert.deepStrictEqual(await d.driveNames(page), []);
      assert.deepStrictEqual(await d.storedFiles(page), {});
    });
  }

  // A good shape under a name that is not a shape file's name on drive C:: the name offered,
  // what is typed (null: cancelled), and the answer.
  const names = [
    ['vase.txt', 'VASE.POT', 'NOEXT', 'NOEXT is refused: a shape file\'s name on drive C: ends in .POT.'],
    ['vase.txt', 'VASE.POT', 'VASE.TXT', 'VASE.TXT is refused: a shape file\'s name on drive C: ends in .POT.'],
    ['plain', 'PLAIN.POT', 'PLAIN', 'PLAIN is refused: a shape file\'s name on drive C: ends in .POT.'],
    ['vase.txt', 'VASE.POT', 'toolongname.pot', 'TOOLONGNAME.POT is refused: the name before .POT has 1 to 8 characters.'],
    ['vase.txt', 'VASE.POT', '.POT', '.POT is refused: the name before .POT has 1 to 8 characters.'],
    ['vase.txt', 'VASE.POT', 'MY VASE.POT', 'MY VASE.POT is refused: the name holds a character that drive C: names ' +
      'do not: letters, digits and ( ) { } @ # $ % ^ & ! - _ ~ ` \' only.'],
    ['vase.txt', 'VASE.POT', 'A.B.POT', 'A.B.POT is refused: the name holds a character that drive C: names ' +
      'do not: letters, digits and ( ) { } @ # $ % ^ & ! - _ ~ ` \' only.'],
    ['vase.txt', 'VASE.POT', '', 'vase.txt is refused: no name was given.'],
    ['my tall vase.pot', 'MYTALLVA.POT', null, 'my tall vase.pot: nothing added.'],
  ];
  for (const [file, offered, typed, answer] of names) {
    await t.test(`${file} named ${JSON.stringify(typed)} is refused and nothing is stored`, async () => {
      dialogs.answers.push(typed === null ? false : typed);
      assert.strictEqual(await d.upload(page, { [file]: VASE }), answer);
      assert.deepStrictEqual(dialogs.seen.splice(0).map((s) => [s.type, s.offered]), [['prompt', offered]]);
      assert.deepStrictEqual(await d.driveNames(page), []);
      assert.deepStrictEqual(await d.storedFiles(page), {});
    });
  }

  // Good shapes: the file, the name typed when one is asked for (undefined: the offered one),
  // the name stored, the answer, and the bytes stored (what Load reads).
  const padded = Buffer.concat([THIRTEEN, Buffer.alloc(1024 * 1024, 0xa5)]);
  const good = [
    ['vase.pot', VASE, null, 'VASE.POT', 'VASE.POT added.', VASE],
    ['TWO.POT', VASE.subarray(0, 24), null, 'TWO.POT', 'TWO.POT added.', VASE.subarray(0, 24)],
    ['FULL.POT', THIRTEEN, null, 'FULL.POT', 'FULL.POT added.', THIRTEEN],
    ['LONGER.POT', Buffer.concat([THIRTEEN, Buffer.from([1])]), null, 'LONGER.POT',
      'LONGER.POT added: its first 156 of 157 bytes, all that Load reads.', THIRTEEN],
    ['big shape.pot', padded, undefined, 'BIGSHAPE.POT',
      `BIGSHAPE.POT added: its first 156 of ${padded.length} bytes, all that Load reads.`, THIRTEEN],
    ['vase.txt', VASE, 'shelf.pot', 'SHELF.POT', 'SHELF.POT added.', VASE],
  ];
  const kept = {};
  for (const [file, bytes, typed, name, answer, storedBytes] of good) {
    await t.test(`${file} (${bytes.length} bytes) is stored as ${name} with the bytes Load reads`, async () => {
      if (typed !== null) dialogs.answers.push(typed === undefined ? true : typed);
      assert.strictEqual(await d.upload(page, { [file]: bytes }), answer);
      assert.strictEqual(dialogs.seen.splice(0).length, typed === null ? 0 : 1);
      kept[name] = storedBytes;
      assert.deepStrictEqual(await d.listed(page), Object.keys(kept).sort());
      assert.ok((await h.driveFile(page, name)).equals(storedBytes));
      assert.deepStrictEqual(await d.storedFiles(page), Object.fromEntries(
        Object.keys(kept).sort().map((n) => [n, Buffer.from(kept[n])])));
    });
  }

  await t.test('the stored part of a long file loads as the whole file does in the replay program', async () => {
    // BIGSHAPE.POT is the first in the picker: the browser loads its 156 stored bytes, the
    // replay program the whole 1 MB file.
    const script = d.script(d.START, d.FILE_MENU, d.PICKER, 'click 50 12', 'click 280 111',
      'press right', 'release', 'click 50 28', 'shot loaded.png');
    const native = await h.replayAndCompare(page, script, { 'BIGSHAPE.POT': padded }, 'long file');
    assert.deepStrictEqual(native.shots, ['loaded.png']);
    await page.reload();
    await page.waitForFunction(() => (window.clayvanePresents || 0) >= 1);
    await h.settle(page);
  });

  await t.test('files dropped together each get their answer', async () => {
    dialogs.answers.push(false);  // do not replace VASE.POT
    const message = await d.drop(page, { 'A.POT': VASE.subarray(0, 36), 'SCREEN.PNG': png,
      'VASE.POT': THIRTEEN, 'B.POT': THIRTEEN.subarray(0, 48) });
    const lines = message.split('\n');
    assert.strictEqual(lines.length, 4, message);
    assert.strictEqual(lines[0], 'A.POT added.');
    assert.match(lines[1], /^SCREEN\.PNG is refused: not a shape file: vertex 1 /);
    assert.strictEqual(lines[2], 'VASE.POT: nothing added.');
    assert.strictEqual(lines[3], 'B.POT added.');
    assert.deepStrictEqual(dialogs.seen.splice(0).map((s) => s.message), ['VASE.POT exists on drive C:. Replace it?']);
    const stored = await d.storedFiles(page);
    assert.ok(stored['A.POT'].equals(VASE.subarray(0, 36)));
    assert.ok(stored['B.POT'].equals(THIRTEEN.subarray(0, 48)));
    assert.ok(stored['VASE.POT'].equals(VASE));
  });

  await t.test('the drop zone lights up while a file is dragged over the page', async () => {
    const states = await page.evaluate(() => {
      const zone = document.getElementById('dropzone');
      const data = new DataTransfer();
      data.items.add(new File([new Uint8Array(12)], 'X.POT'));
      const fire = (type, target) => target.dispatchEvent(new DragEvent(type,
        { dataTransfer: data, bubbles: true, cancelable: true }));
      const out = [zone.classList.contains('dragging')];
      fire('dragenter', document.getElementById('panel'));
      fire('dragover', document.getElementById('panel'));
      out.push(zone.classList.contains('dragging'));
      fire('dragleave', document.getElementById('panel'));
      out.push(zone.classList.contains('dragging'));
      // Text dragged over the page is no file.
      const text = new DataTransfer();
      text.setData('text/plain', 'vase');
      document.getElementById('panel').dispatchEvent(new DragEvent('dragenter',
        { dataTransfer: text, bubbles: true, cancelable: true }));
      out.push(zone.classList.contains('dragging'));
      return out;
    });
    assert.deepStrictEqual(states, [false, true, false, false]);
  });

  await t.test('the list is links and buttons named for a screen reader, with each file\'s size and date', async () => {
    const tree = await page.accessibility.snapshot({ interestingOnly: false });
    const find = (node, test, out = []) => {
      if (test(node)) out.push(node);
      for (const child of node.children || []) find(child, test, out);
      return out;
    };
    const [list] = find(tree, (n) => n.role === 'list' && n.name === 'Files on drive C:');
    assert.ok(list, 'the file list is a list named "Files on drive C:"');
    const items = (list.children || []).filter((n) => n.role === 'listitem');
    const names = await d.listed(page);
    assert.strictEqual(items.length, names.length);
    const controls = find(list, (n) => n.role === 'link' || n.role === 'button').map((n) => `${n.role} ${n.name}`);
    const expected = names.flatMap((name) => [`link Download ${name}`,
      ...['STL', 'OBJ', 'glb'].map((f) => `button ${name} as ${f}`), `button Delete ${name}`]);
    assert.deepStrictEqual(controls, expected);
    const info = await page.evaluate(() => Array.from(document.querySelectorAll('#files li'))
      .map((li) => [li.querySelector('a').dataset.file, li.querySelector('.file-info').textContent,
        li.querySelector('time').dateTime]));
    const stored = await d.storedFiles(page);
    for (const [name, text, when] of info) {
      assert.match(text, new RegExp(`^${stored[name].length} bytes, saved \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d$`));
      assert.ok(Math.abs(Date.parse(when) - Date.now()) < 10 * 60 * 1000, when);
    }
  });

  await t.test('Delete asks, then removes the file from the list, the file picker and the storage', async () => {
    const before = await d.listed(page);
    dialogs.answers.push(false);
    await page.click('#files button[data-delete="A.POT"]');
    await page.waitForFunction(() => document.getElementById('message').textContent === 'Nothing deleted.');
    assert.deepStrictEqual(dialogs.seen.splice(0).map((s) => [s.type, s.message]),
      [['confirm', 'Delete A.POT from drive C:? It cannot be brought back.']]);
    assert.deepStrictEqual(await d.listed(page), before);
    dialogs.answers.push(true);
    await page.click('#files button[data-delete="A.POT"]');
    await page.waitForFunction(() => document.getElementById('message').textContent === 'A.POT deleted.');
    dialogs.seen.splice(0);
    const after = before.filter((n) => n !== 'A.POT');
    assert.deepStrictEqual(await d.listed(page), after);
    assert.deepStrictEqual(await d.driveNames(page), after);
    assert.deepStrictEqual(Object.keys(await d.storedFiles(page)), after);
    // The program's file picker lists the rest, as the replay program's does for those files.
    const drive = {};
    for (const name of after) drive[name] = await h.driveFile(page, name);
    const script = d.script(d.START, d.FILE_MENU, d.PICKER, 'shot picker.png', 'press right', 'release');
    const native = await h.replayAndCompare(page, script, drive, 'picker after Delete');
    assert.deepStrictEqual(native.shots, ['picker.png']);
  });

  await t.test('a file the program saved over is gone for the program once deleted', async () => {
    await page.reload();
    await page.waitForFunction(() => (window.clayvanePresents || 0) >= 1);
    await page.focus('#canvas');
    await h.settle(page);
    // Saved over B.POT (the overwrite answered Yes), then deleted in the panel.
    await h.replayInBrowser(page, d.script(d.START, d.DRAW_VASE, d.FILE_MENU, d.saveAs('B'), 'click 280 111'),
      async () => {});
    assert.ok(!(await h.driveFile(page, 'B.POT')).equals(THIRTEEN.subarray(0, 48)));
    dialogs.answers.push(true);
    await page.click('#files button[data-delete="B.POT"]');
    await page.waitForFunction(() => document.getElementById('message').textContent === 'B.POT deleted.');
    dialogs.seen.splice(0);
    assert.deepStrictEqual(await page.evaluate(() => {
      const found = Module.FS.analyzePath('/CLAYVANE/B.POT');
      let opened = false;
      try { Module.FS.close(Module.FS.open('/CLAYVANE/B.POT', 'r')); opened = true; } catch (e) { /* gone */ }
      return { exists: found.exists, opened };
    }), { exists: false, opened: false });
    assert.ok(!('B.POT' in (await d.storedFiles(page))));
  });

  await t.test('the panel of an ended program stores and deletes nothing', async () => {
    await page.reload();
    await page.waitForFunction(() => (window.clayvanePresents || 0) >= 1);
    await h.replayInBrowser(page, d.script(d.START), async () => {});
    await d.quit(page, h);
    const before = await d.storedFiles(page);
    assert.strictEqual(await d.upload(page, { 'LATE.POT': VASE }),
      'LATE.POT is not added: CLAYVANE 3D has ended in this tab.');
    dialogs.answers.push(true);
    await page.evaluate(() => document.querySelector('#files button[data-delete="VASE.POT"]').click());
    await page.waitForFunction(() => document.getElementById('message').textContent.startsWith('VASE.POT'));
    assert.strictEqual(await d.messageText(page), 'VASE.POT is not deleted: CLAYVANE 3D has ended in this tab.');
    assert.deepStrictEqual(await d.storedFiles(page), before);
  });
  assert.deepStrictEqual(page.clayvaneErrors, []);
  await page.close();
  await context.close();

  await t.test('a file added before the program is ready waits for it', async () => {
    const ctx = await browser.createBrowserContext();
    const p = await ctx.newPage();
    const errors = [];
    p.on('pageerror', (e) => errors.push(e.message));
    // The program's code is held back until the file has been given to the panel.
    let letGo;
    const held = new Promise((resolve) => { letGo = resolve; });
    await p.setRequestInterception(true);
    p.on('request', async (request) => {
      if (request.url().endsWith('/clayvane.wasm')) await held;
      request.continue();
    });
    await p.goto(url);
    await p.waitForSelector('#upload');
    await p.waitForFunction(() => window.Module !== undefined);
    const dir = fs.mkdtempSync(path.join(require('node:os').tmpdir(), 'clayvane-early-'));
    fs.writeFileSync(path.join(dir, 'EARLY.POT'), VASE);
    await (await p.$('#upload')).uploadFile(path.join(dir, 'EARLY.POT'));
    await p.waitForFunction(() => document.getElementById('message').textContent !== '');
    assert.strictEqual(await d.messageText(p), 'Waiting for CLAYVANE 3D to start, then adding EARLY.POT.');
    letGo();
    await p.waitForFunction(() => document.getElementById('message').textContent === 'EARLY.POT added.',
      { timeout: 10000 });
    assert.ok((await h.driveFile(p, 'EARLY.POT')).equals(VASE));
    assert.deepStrictEqual(errors, []);
    fs.rmSync(dir, { recursive: true, force: true });
    await p.close();
    await ctx.close();
  });
});
