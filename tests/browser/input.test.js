// Letting go: a release outside the canvas, or the page losing focus, lets go of every button,
// so the 2D SHAPER that waits for the release after a press places its vertex as after a click.
// A move and a press in one frame take the new position; keys typed in a burst all arrive.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const h = require('./harness.js');

const TO_SHAPER = ['mouse on', 'press right', 'release', 'click 50 28', ''].join('\n');
const CLICKED = TO_SHAPER + ['click 405 60', 'shot vertex.png', ''].join('\n');

test('letting go in chromium', async (t) => {
  const { server, url } = await h.servePage();
  const browser = await h.launchBrowser();
  t.after(async () => { await h.closeBrowser(browser); server.close(); });
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'clayvane-input-'));
  fs.writeFileSync(path.join(dir, 's.replay'), CLICKED);
  const native = h.nativeReplay(path.join(dir, 's.replay'));
  fs.rmSync(dir, { recursive: true, force: true });
  assert.ok(native.files['vertex.png']);

  const ways = {
    'a release outside the canvas': (p) => p.evaluate(() => document.body.dispatchEvent(
      new PointerEvent('pointerup', { bubbles: true, pointerType: 'mouse', button: 0, buttons: 0 }))),
    'the page losing focus': (p) => p.evaluate(() => window.dispatchEvent(new Event('blur'))),
  };
  for (const [way, letGo] of Object.entries(ways)) {
    await t.test(`${way} lets go of the button`, async () => {
      const context = await browser.createBrowserContext();
      const page = await h.openPage(context, url);
      try {
        await h.replayInBrowser(page, TO_SHAPER, async () => {});
        const [x, y] = await h.clientPoint(page, 405, 60);
        await page.mouse.move(x, y);
        await h.settle(page);
        await page.mouse.down();
        await h.settle(page, 60);
        const whileHeld = h.pixelDifference(await h.canvasRgba(page),
          await h.decodePng(page, native.files['vertex.png']));
        assert.ok(whileHeld.count > 0, 'no vertex while the button is down');
        await letGo(page);
        await h.settle(page, 60);
        const diff = h.pixelDifference(await h.canvasRgba(page),
          await h.decodePng(page, native.files['vertex.png']));
        assert.ok(diff.count === 0 || diff.pointerOnly,
          `the vertex is placed as after a click: ${JSON.stringify(diff)}`);
        await page.mouse.up();
      } finally {
        await page.close();
        await context.close();
      }
    });
  }
});

// Runs a replay script natively: its shots and files.
function nativeRun(lines) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'clayvane-input-'));
  fs.writeFileSync(path.join(dir, 's.replay'), lines.join('\n') + '\n');
  const run = h.nativeReplay(path.join(dir, 's.replay'));
  fs.rmSync(dir, { recursive: true, force: true });
  return run;
}

// A move and a press that come in one task, as in one frame, are read at the new position:
// each of six clicks made so draws its vertex where the replay's click draws it. Each comes
// just after a move on the way there, in the page's next turn, while the program has that move
// to show: a screen busy with its pointer is where a press taken with its move went astray.
test('a move and a press in the same frame in chromium', async (t) => {
  const { server, url } = await h.servePage();
  const browser = await h.launchBrowser();
  t.after(async () => { await h.closeBrowser(browser); server.close(); });
  const clicks = [[400, 50], [500, 150], [400, 250], [550, 100], [330, 320], [620, 20]];
  const run = nativeRun([TO_SHAPER.trim(), ...clicks.map(([x, y]) => `click ${x} ${y}`),
    'shot clicks.png']);
  assert.ok(run.files['clicks.png'], run.stderr);
  const page = await h.openPage(browser, url);
  try {
    await h.replayInBrowser(page, TO_SHAPER, async () => {});
    for (const [x, y] of clicks) {
      const [cx, cy] = await h.clientPoint(page, x, y);
      const [wx, wy] = await h.clientPoint(page, x - 20, y + 10);
      await page.evaluate((ax, ay, px, py) => new Promise((resolve) => {
        const canvas = document.getElementById('canvas');
        const at = (clientX, clientY) => ({ bubbles: true, pointerType: 'mouse', pointerId: 1,
          isPrimary: true, clientX, clientY });
        canvas.dispatchEvent(new PointerEvent('pointermove', { ...at(ax, ay), buttons: 0 }));
        setTimeout(() => {
          canvas.dispatchEvent(new PointerEvent('pointermove', { ...at(px, py), buttons: 0 }));
          canvas.dispatchEvent(new PointerEvent('pointerdown', { ...at(px, py), button: 0, buttons: 1 }));
          resolve();
        }, 0);
      }), wx, wy, cx, cy);
      await h.settle(page, 45);
      await page.evaluate((px, py) => document.getElementById('canvas').dispatchEvent(
        new PointerEvent('pointerup', { bubbles: true, pointerType: 'mouse', pointerId: 1,
          clientX: px, clientY: py, button: 0, buttons: 0 })), cx, cy);
      await h.settle(page, 45);
    }
    const diff = h.pixelDifference(await h.canvasRgba(page),
      await h.decodePng(page, run.files['clicks.png']));
    assert.ok(diff.count === 0 || diff.pointerOnly, `the vertices: ${JSON.stringify(diff)}`);
    assert.deepStrictEqual(page.clayvaneErrors, []);
  } finally {
    await page.close();
  }
});

// Eight keys typed with no delay between them, in the Save box's field: the field shows all
// eight, in order, within 100 ms of the first key, with no later event to bring them. With a
// mouse the field is reached by clicks, without one by the keyboard pointer; with a mouse a held
// Enter saves at once.
test('keys in a burst in chromium', async (t) => {
  const { server, url } = await h.servePage();
  const browser = await h.launchBrowser();
  t.after(async () => { await h.closeBrowser(browser); server.close(); });
  const keys = (n, key) => Array(n).fill('key ' + key);
  const modes = {
    'with a mouse': { query: '', reach: ['mouse on', 'press right', 'release', 'click 50 28',
      'click 400 100', 'click 450 200 right', 'click 50 20', 'click 50 44'] },
    'without a mouse': { query: '?mouse=off', reach: ['mouse off', 'key o', 'key esc',
      'type ' + '4'.repeat(22), 'type ' + '8'.repeat(15), ...keys(4, 'down'), 'key enter',
      'type ' + '6'.repeat(30), 'key enter', 'key esc', 'type ' + '4'.repeat(30),
      ...keys(8, 'up'), 'key enter', 'type 22', ...keys(4, 'down'), 'key enter'] },
  };
  // The field: 8 cells from column 47 of text row 10.
  const FIELD = { x: 360, y: 70, width: 88, height: 12 };
  for (const [mode, m] of Object.entries(modes)) {
    await t.test(`eight keys reach the Save field in order ${mode}`, async () => {
      const run = nativeRun([...m.reach, 'type ABCDEFGH', 'shot typed.png', 'key enter']);
      assert.ok(run.files['typed.png'], run.stderr);
      assert.ok(run.files['ABCDEFGH.POT'], 'the replay saved the file');
      const page = await h.openPage(browser, url, m.query);
      try {
        await h.replayInBrowser(page, m.reach.join('\n'), async () => {});
        await page.waitForFunction(() => window.ClayvanePage.textFieldOpen === true, { timeout: 5000 });
        // After every picture the page compares the field with the replay's and notes when
        // they first agree; the last key's arrival is noted too. The eight keys go out
        // together, so the page sees one burst, and the time counts from the last of them:
        // a key left waiting for a later event never shows.
        const expected = await h.decodePng(page, run.files['typed.png']);
        await page.evaluate((want, f) => {
          const ctx = document.getElementById('canvas').getContext('2d');
          const matches = () => {
            const got = ctx.getImageData(f.x, f.y, f.width, f.height).data;
            for (let y = 0; y < f.height; y++) {
              for (let x = 0; x < f.width; x++) {
                const i = (y * f.width + x) * 4, j = ((f.y + y) * 640 + f.x + x) * 4;
                if (got[i] !== want[j] || got[i + 1] !== want[j + 1] || got[i + 2] !== want[j + 2])
                  return false;
              }
            }
            return true;
          };
          window.fieldShownMs = undefined;
          window.keysSeen = 0;
          window.lastKeyMs = undefined;
          window.addEventListener('keydown', () => {
            window.keysSeen++;
            window.lastKeyMs = performance.now();
          }, true);
          const presented = Module.onPresent;
          Module.onPresent = () => {
            presented();
            if (window.fieldShownMs === undefined && window.keysSeen === 8 && matches())
              window.fieldShownMs = performance.now();
          };
        }, expected, FIELD);
        const cdp = await page.target().createCDPSession();
        await page.focus('#canvas');
        await Promise.all([...'ABCDEFGH'].flatMap((c) => {
          const key = { key: c, code: 'Key' + c, text: c, unmodifiedText: c,
            windowsVirtualKeyCode: c.charCodeAt(0) };
          return [cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', ...key }),
            cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key })];
        }));
        await page.waitForFunction(() => window.fieldShownMs !== undefined, { timeout: 2000 })
          .catch(() => {});
        const shown = await page.evaluate(() => (window.fieldShownMs === undefined ? null
          : window.fieldShownMs - window.lastKeyMs));
        assert.ok(shown !== null && shown <= 100, 'the field showed the eight keys ' +
          (shown === null ? 'not within 2 s' : `${shown.toFixed(1)} ms after the last key`));
        await cdp.detach();
        if (!m.query) {
          await page.keyboard.down('Enter');
          await page.waitForFunction(() => Module.FS.analyzePath('/CLAYVANE/ABCDEFGH.POT').exists,
            { timeout: 2000 });
          await page.keyboard.up('Enter');
          await h.settle(page);
          assert.deepStrictEqual(await h.driveFile(page, 'ABCDEFGH.POT'), run.files['ABCDEFGH.POT']);
        }
        assert.deepStrictEqual(page.clayvaneErrors, []);
      } finally {
        await page.close();
      }
    });
  }
});

// Tab and Shift+Tab are the page's: they take the focus on from the canvas and back, and the
// program gets no key for them.
test('Tab and Shift+Tab leave the canvas in chromium', async (t) => {
  const { server, url } = await h.servePage();
  const browser = await h.launchBrowser();
  t.after(async () => { await h.closeBrowser(browser); server.close(); });
  const page = await h.openPage(browser, url);
  try {
    await page.evaluate(() => {
      const queue = window.ClayvanePage.queue;
      const push = queue.push;
      window.keysPosted = [];
      queue.push = function (kind, usage, ...rest) {
        if (kind === 3 || kind === 4) window.keysPosted.push(usage);
        return push.call(this, kind, usage, ...rest);
      };
    });
    for (const [keys, gone] of [[['Tab'], 'on'], [['Shift', 'Tab'], 'back']]) {
      await page.focus('#canvas');
      for (const k of keys) await page.keyboard.down(k);
      for (const k of keys.reverse()) await page.keyboard.up(k);
      const focus = await page.evaluate(() => ({
        canvas: document.activeElement === document.getElementById('canvas'),
        panelFirst: document.activeElement === document.querySelector(
          '#panel button, #panel a[href], #panel input, #panel summary, #panel [tabindex]'),
      }));
      assert.strictEqual(focus.canvas, false, `${keys.join('+')} takes the focus ${gone}`);
      if (gone === 'on') assert.ok(focus.panelFirst, 'Tab reaches the panel\'s first control');
    }
    assert.ok(!(await page.evaluate(() => window.keysPosted)).includes(43), 'no Tab for the program');
    assert.deepStrictEqual(page.clayvaneErrors, []);
  } finally {
    await page.close();
  }
});

// With a mouse the boxes read the buttons: Yes is the left and right buttons together, No the
// middle button, Ok the left and middle together. Each box is answered with the pointer away
// from its buttons, and the canvas must show what the replay's shot of the same presses shows.
const BOX_CASES = [
  // The 3D PREVIEW with no vertex drawn: the message that two are needed.
  { name: 'left and middle together close a message', reach: ['click 50 36'],
    answer: ['move 450 250', 'press left middle', 'release'] },
  { name: 'the middle button answers No to Quit', reach: ['click 50 20', 'click 50 68'],
    answer: ['click 450 250 middle'] },
  // No to New keeps the vertex, shown back in the 2D SHAPER.
  { name: 'the middle button answers No to New', reach: ['click 50 28', 'click 400 100',
    'press right', 'release', 'click 50 20', 'click 50 28'],
  answer: ['click 450 250 middle', 'press right', 'release', 'click 50 28'] },
  { name: 'left and right together answer Yes to Quit', reach: ['click 50 20', 'click 50 68'],
    answer: ['move 450 250', 'press left right', 'release'], ends: true },
];

test('the mouse buttons in the boxes in chromium', async (t) => {
  const { server, url } = await h.servePage();
  const browser = await h.launchBrowser();
  t.after(async () => { await h.closeBrowser(browser); server.close(); });
  for (const c of BOX_CASES) {
    await t.test(c.name, async () => {
      const page = await h.openPage(browser, url);
      try {
        const script = ['mouse on', 'press right', 'release', ...c.reach, ...c.answer,
          ...(c.ends ? [] : ['shot answered.png']), ''].join('\n');
        const native = await h.replayAndCompare(page, script, {}, c.name);
        if (c.ends) {
          await page.waitForFunction(() => window.clayvaneStatus !== undefined, { timeout: 5000 });
          assert.strictEqual(await page.evaluate(() => window.clayvaneStatus), native.status);
        } else {
          assert.deepStrictEqual(native.shots, ['answered.png']);
          assert.strictEqual(await page.evaluate(() => window.clayvaneStatus), undefined,
            'the program goes on');
        }
        assert.deepStrictEqual(page.clayvaneErrors, []);
      } finally {
        await page.close();
      }
    });
  }
});

// While a key is held its repeat runs on the program's clock, so the page wakes the program at
// least every 10 ms: at least 80 wake-ups a second (each sleep of the program ends in one),
// counted over more than a second of an arrow key held in the 2D SHAPER without a mouse, where
// the held arrow moves the pointer on as it repeats.
test('a held key wakes the program in chromium', async (t) => {
  const { server, url } = await h.servePage();
  const browser = await h.launchBrowser();
  t.after(async () => { await h.closeBrowser(browser); server.close(); });
  const HOLD_MS = 1400;
  // The counted time leaves out the first and last 100 ms of the hold.
  const EDGE_MS = 100;
  const page = await h.openPage(browser, url, '?mouse=off');
  try {
    await h.replayInBrowser(page, ['mouse off', 'key o', 'key esc', 'type ' + '4'.repeat(26),
      ...Array(9).fill('key left'), 'type ' + '8'.repeat(14), ...Array(6).fill('key up'),
      'key enter', 'type ' + '6'.repeat(30), ''].join('\n'), async () => {});
    await page.evaluate(() => {
      window.sleepsAt = [];
      const slept = Module.onSleep;
      Module.onSleep = (ms) => {
        window.sleepsAt.push(performance.now());
        slept(ms);
      };
    });
    const before = await page.evaluate(() => window.clayvanePresents);
    await page.keyboard.down('ArrowRight');
    const downAt = await page.evaluate(() => performance.now());
    await new Promise((r) => setTimeout(r, HOLD_MS));
    const upAt = await page.evaluate(() => performance.now());
    await page.keyboard.up('ArrowRight');
    const { sleepsAt, presents } = await page.evaluate(() => ({ sleepsAt: window.sleepsAt,
      presents: window.clayvanePresents }));
    const from = downAt + EDGE_MS, to = upAt - EDGE_MS;
    assert.ok(to - from >= 1000, `counted over ${(to - from).toFixed(0)} ms`);
    const counted = sleepsAt.filter((at) => at >= from && at < to);
    const perSecond = counted.length * 1000 / (to - from);
    let longest = 0;
    for (let i = 1; i < counted.length; i++)
      longest = Math.max(longest, counted[i] - counted[i - 1]);
    assert.ok(perSecond >= 80, `${perSecond.toFixed(1)} wake-ups a second while the key is ` +
      `held (the longest gap ${longest.toFixed(1)} ms)`);
    // The key repeated: the pointer was drawn again at each step.
    assert.ok(presents - before >= 4, `${presents - before} pictures while the arrow was held`);
    assert.deepStrictEqual(page.clayvaneErrors, []);
  } finally {
    await page.close();
  }
});
