// The file panel and quick input: the program writes nothing but its folder; a .POT file added
// from the computer is listed, is in the program's file picker and loads, and its download
// link gives the same bytes; a long name is offered as an 8.3 one; an existing name is kept
// unless confirmed; and a press and release within one frame is taken by a menu. (What an
// added file must be: uploads.test.js; storage failures: storage.test.js.)
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const h = require('./harness.js');
const { VASE, listed, driveNames, ...d } = require('./drive-helpers.js');

const upload = (page, name, bytes) => d.upload(page, { [name]: bytes });

test('the file panel in chromium', async (t) => {
  const { server, url } = await h.servePage();
  const browser = await h.launchBrowser();
  t.after(async () => { await h.closeBrowser(browser); server.close(); });
  const context = await browser.createBrowserContext();
  const page = await h.openPage(context, url);
  const answers = [];
  page.on('dialog', async (dialog) => {
    const answer = answers.shift();
    if (answer === false) await dialog.dismiss();
    else if (answer === true) await dialog.accept(dialog.type() === 'prompt' ? dialog.defaultValue() : undefined);
    else await dialog.accept(answer);
  });

  await t.test('the program can write nothing but the stored folder', async () => {
    const result = await page.evaluate(() => {
      const tries = {};
      for (const file of ['/X.POT', '/dev/shm/X.POT', '/CLAYVANE/X.POT']) {
        try { Module.FS.writeFile(file, 'x'); tries[file] = 'written'; } catch (e) { tries[file] = 'refused'; }
      }
      Module.FS.unlink('/CLAYVANE/X.POT');
      return { root: Module.FS.readdir('/').sort(), tries };
    });
    assert.deepStrictEqual(result.root, ['.', '..', 'CLAYVANE', 'dev', 'proc']);
    assert.deepStrictEqual(result.tries, { '/X.POT': 'refused', '/dev/shm/X.POT': 'refused',
      '/CLAYVANE/X.POT': 'written' });
  });

  await t.test('a valid shape file is added, listed, and downloads as the same bytes', async () => {
    const message = await upload(page, 'VASE.POT', VASE);
    assert.strictEqual(message, 'VASE.POT added.');
    assert.deepStrictEqual(await listed(page), ['VASE.POT']);
    assert.ok((await h.driveFile(page, 'VASE.POT')).equals(VASE));
    // It is in the program's own folder, where its file picker looks.
    const cwd = await page.evaluate(() => Module.FS.cwd());
    assert.strictEqual(cwd, '/CLAYVANE');

    const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'clayvane-downloads-'));
    const session = await browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads,
      browserContextId: context.id });
    await page.click('#files a[data-file="VASE.POT"]');
    const file = path.join(downloads, 'VASE.POT');
    for (let i = 0; i < 100 && !fs.existsSync(file); i++) await new Promise((r) => setTimeout(r, 50));
    assert.ok(fs.readFileSync(file).equals(VASE));
    fs.rmSync(downloads, { recursive: true, force: true });
  });

  await t.test('a name that is not 8.3 is offered as one; an existing name is kept unless confirmed', async () => {
    answers.push(true);  // take the offered name
    assert.strictEqual(await upload(page, 'my tall vase.pot', VASE), 'MYTALLVA.POT added.');
    assert.deepStrictEqual(await listed(page), ['MYTALLVA.POT', 'VASE.POT']);

    const other = Buffer.from(VASE);
    other[other.length - 1] ^= 1;  // still a valid shape, other bytes
    answers.push(false);  // do not replace
    assert.strictEqual(await upload(page, 'VASE.POT', other), 'VASE.POT: nothing added.');
    assert.ok((await h.driveFile(page, 'VASE.POT')).equals(VASE));
    answers.push(true);  // replace
    assert.strictEqual(await upload(page, 'VASE.POT', other), 'VASE.POT added.');
    assert.ok((await h.driveFile(page, 'VASE.POT')).equals(other));
  });
  await t.test('the added file is in the program\'s file picker and loads', async () => {
    const script = ['mouse on', 'press right', 'release', 'click 50 20', 'click 50 36',
      'shot picker.png', 'click 50 12', 'click 280 111', 'shot loaded.png', ''].join('\n');
    const drive = {};
    for (const name of await driveNames(page)) drive[name] = await h.driveFile(page, name);
    const native = await h.replayAndCompare(page, script, drive, 'picker');
    assert.deepStrictEqual(native.shots, ['picker.png', 'loaded.png']);
  });
  await page.close();
  await context.close();

  await t.test('a press and release within one frame on a menu item is taken', async () => {
    const ctx = await browser.createBrowserContext();
    const p = await h.openPage(ctx, url);
    const [ax, ay] = await h.clientPoint(p, 320, 250);
    await p.mouse.move(ax, ay);
    await p.mouse.down({ button: 'right' });
    await p.mouse.up({ button: 'right' });
    await h.settle(p, 60);
    // Text row 9 (the FILE menu's Quit) is empty in the MAIN MENU.
    const rowHasText = async () => {
      const px = await h.canvasPixels(p);
      for (let y = 64; y < 72; y++) for (let x = 8; x < 40; x++)
        if (px.at(x, y).join() === '255,255,255') return true;
      return false;
    };
    assert.strictEqual(await rowHasText(), false);
    const [fx, fy] = await h.clientPoint(p, 50, 20);
    await p.mouse.move(fx, fy);
    await h.settle(p, 30);
    // Both events in one task: the program sees them in the same frame.
    await p.evaluate((x, y) => {
      const c = document.getElementById('canvas');
      const init = { clientX: x, clientY: y, button: 0, bubbles: true, pointerId: 1,
        pointerType: 'mouse', isPrimary: true };
      c.dispatchEvent(new PointerEvent('pointerdown', { ...init, buttons: 1 }));
      c.dispatchEvent(new PointerEvent('pointerup', { ...init, buttons: 0 }));
    }, fx, fy);
    await h.settle(p, 80);
    assert.strictEqual(await rowHasText(), true, 'the FILE menu is open');
    await p.close();
    await ctx.close();
  });
});
