// Touch on a 390 x 844 phone with touch: taps, long presses and two-finger taps on the canvas,
// the touch bar's buttons and keys, and naming a file with no physical keyboard. What the canvas
// shows is compared with the replay program's shots of the same input made with the mouse and
// the keys (only the software pointer may differ, as the replay takes its shots without it).
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const h = require('./harness.js');

const PHONE = { width: 390, height: 844, hasTouch: true, isMobile: true, deviceScaleFactor: 2 };
const BLUE = [0, 0, 170];
const LIGHT_GREY = [170, 170, 170];

// Opens the page on a phone with touch and waits for its first picture.
async function openPhone(context, url, query = '') {
  const page = await h.openPage(context, url, query, PHONE);
  page.cdp = await page.target().createCDPSession();
  return page;
}

// The client position of the centre of page pixel (x, y): touch positions keep their fractions.
function pixelCentre(page, x, y) {
  return page.evaluate((px, py) => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return [r.left + (px + 0.5) * r.width / 640, r.top + (py + 0.5) * r.height / 350];
  }, x, y);
}

function touch(page, type, points) {
  return page.cdp.send('Input.dispatchTouchEvent',
    { type, touchPoints: points.map(([x, y], id) => ({ x, y, id })) });
}

// Fingers down on page pixels, then lifted; settled after.
async function tap(page, ...pixels) {
  const points = [];
  for (const [x, y] of pixels) points.push(await pixelCentre(page, x, y));
  await touch(page, 'touchStart', points);
  await touch(page, 'touchEnd', []);
  await h.settle(page);
}

// A finger held on a page pixel until the canvas shows what until accepts (the long press has
// acted), then lifted.
async function longPress(page, x, y, until) {
  await touch(page, 'touchStart', [await pixelCentre(page, x, y)]);
  await page.waitForFunction(until, { timeout: 3000, polling: 10 });
  await touch(page, 'touchEnd', []);
  await h.settle(page);
}

// A tap on the touch bar's button that sends label.
async function tapBar(page, label) {
  const button = await page.$(`#touchbar button[data-send="${label}"]`);
  assert.ok(button, `the touch bar has ${label}`);
  const box = await button.boundingBox();
  assert.ok(box && box.width > 0, `${label} is shown`);
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  await h.settle(page);
}

// In the page: whether the canvas shows the MAIN MENU's strip and no About panel.
function mainMenuShown() {
  const c = document.getElementById('canvas').getContext('2d');
  const at = (x, y) => Array.from(c.getImageData(x, y, 1, 1).data.slice(0, 3)).join(',');
  return at(50, 200) === '0,0,170' && at(125, 100) !== '170,170,170';
}

// Runs a replay script natively: its shots and files.
function native(script) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'clayvane-touch-'));
  fs.writeFileSync(path.join(dir, 's.replay'), script.join('\n') + '\n');
  const run = h.nativeReplay(path.join(dir, 's.replay'));
  fs.rmSync(dir, { recursive: true, force: true });
  return run;
}

// The canvas is the replay's shot, but for the software pointer.
async function expectShot(page, run, name) {
  assert.ok(run.files[name], `the replay wrote ${name}: ${run.stderr}`);
  const diff = h.pixelDifference(await h.canvasRgba(page), await h.decodePng(page, run.files[name]));
  assert.ok(diff.count === 0 || diff.pointerOnly, `${name}: ${JSON.stringify(diff)}`);
}

test('touch on a phone in chromium', async (t) => {
  const { server, url } = await h.servePage();
  const browser = await h.launchBrowser();
  t.after(async () => { await h.closeBrowser(browser); server.close(); });
  const fresh = async (query = '') => {
    const context = await browser.createBrowserContext();
    const page = await openPhone(context, url, query);
    return { page, close: async () => { await page.close(); await context.close(); } };
  };

  await t.test('the touch bar shows under the picture on a coarse pointer', async () => {
    const { page, close } = await fresh();
    try {
      const got = await page.evaluate(() => {
        const bar = document.getElementById('touchbar');
        const frame = document.getElementById('frame');
        return { shown: !bar.hidden, after: frame.nextElementSibling === bar,
          below: bar.getBoundingClientRect().top >= frame.getBoundingClientRect().bottom,
          rotations: !bar.querySelector('.rotate').hidden, text: !document.getElementById('touchtext').hidden,
          action: getComputedStyle(document.getElementById('canvas')).touchAction };
      });
      assert.deepStrictEqual(got, { shown: true, after: true, below: true, rotations: false,
        text: false, action: 'none' });
    } finally {
      await close();
    }
  });

  const leaveAbout = {
    'the touch bar\'s Back': (page) => tapBar(page, 'Back'),
    'a long press': (page) => longPress(page, 320, 250, mainMenuShown),
    'a two-finger tap': (page) => tap(page, [300, 250], [400, 250]),
  };
  for (const [way, leave] of Object.entries(leaveAbout)) {
    await t.test(`${way} leaves the About panel`, async () => {
      const { page, close } = await fresh();
      try {
        const px = await h.canvasPixels(page);
        assert.deepStrictEqual(px.at(125, 100), LIGHT_GREY, 'About first');
        await leave(page);
        await page.waitForFunction(mainMenuShown, { timeout: 2000 });
        assert.deepStrictEqual((await h.canvasPixels(page)).at(50, 200), BLUE);
        assert.deepStrictEqual(page.clayvaneErrors, []);
      } finally {
        await close();
      }
    });
  }

  // Four taps right of the axis, one left of it (confined to column 321, as a click is), a long
  // press back to the MAIN MENU, then the 3D PREVIEW turned by the bar's keys as by the keys.
  await t.test('taps draw where they are made, a long press goes back, the bar turns the 3D PREVIEW', async () => {
    const taps = [[400, 50], [500, 150], [400, 250], [550, 100], [100, 300]];
    const turns = ['X', 'x', 'Y', 'y', 'Z', 'z'];
    const run = native(['mouse on', 'press right', 'release', 'click 50 28',
      ...taps.map(([x, y]) => `click ${x} ${y}`), 'shot taps.png',
      'click 450 200 right', 'shot back.png', 'click 50 36', 'shot preview.png',
      ...turns.flatMap((k, i) => [`key ${k}`, `shot turn${i}.png`]), 'key esc', 'shot left.png']);
    const { page, close } = await fresh();
    try {
      await tapBar(page, 'Back');
      await tap(page, [50, 28]);
      for (const pixel of taps) await tap(page, pixel);
      await expectShot(page, run, 'taps.png');
      await longPress(page, 450, 200, mainMenuShown);
      await expectShot(page, run, 'back.png');

      const rotationsShown = () => page.evaluate(() => !document.querySelector('#touchbar .rotate').hidden);
      assert.strictEqual(await rotationsShown(), false, 'no rotation keys outside the 3D PREVIEW');
      await tap(page, [50, 36]);
      await expectShot(page, run, 'preview.png');
      assert.strictEqual(await rotationsShown(), true, 'the rotation keys in the 3D PREVIEW');
      for (const [i, k] of turns.entries()) {
        await tapBar(page, k);
        await expectShot(page, run, `turn${i}.png`);
      }
      await tapBar(page, 'Esc');
      await expectShot(page, run, 'left.png');
      assert.strictEqual(await rotationsShown(), false, 'the rotation keys go with the 3D PREVIEW');
      assert.deepStrictEqual(page.clayvaneErrors, []);
    } finally {
      await close();
    }
  });

  // The boxes read buttons with a mouse (Yes left and right, No middle, Ok left and middle) and
  // Y, T and O without: the bar's Yes, No and Ok answer them as those do. Quit then No, Save of
  // an empty profile then Ok, Quit then Yes.
  const modes = {
    'with a mouse': {
      query: '',
      reach: { start: ['press right', 'release'], quit: ['click 50 20', 'click 50 68'],
        save: ['click 50 44'], again: ['click 50 68'] },
      answers: { No: ['press middle', 'release'], Ok: ['press left middle', 'release'] },
      // In the browser the menus are tapped.
      browser: { start: (p) => tapBar(p, 'Back'), quit: async (p) => { await tap(p, [50, 20]); await tap(p, [50, 68]); },
        save: (p) => tap(p, [50, 44]), again: (p) => tap(p, [50, 68]) },
    },
    'without a mouse': {
      query: '?mouse=off',
      reach: { start: ['key o', 'key esc'],
        quit: ['type 4444444444444444444444', 'type 888888888888888', ...Array(4).fill('key up'),
          'key enter', 'type 2222', ...Array(8).fill('key down'), 'key enter'],
        save: ['type 88', ...Array(4).fill('key up'), 'key enter'],
        again: ['type 22', ...Array(4).fill('key down'), 'key enter'] },
      answers: { No: ['key t'], Ok: ['key o'] },
      browser: { start: async (p) => { await tapBar(p, 'Ok'); await tapBar(p, 'Esc'); } },
    },
  };
  for (const [mode, m] of Object.entries(modes)) {
    await t.test(`the bar's Yes, No and Ok answer boxes ${mode}`, async () => {
      const run = native([m.query ? 'mouse off' : 'mouse on', ...m.reach.start, ...m.reach.quit,
        'shot quit.png', ...m.answers.No, 'shot no.png', ...m.reach.save, 'shot save.png',
        ...m.answers.Ok, 'shot ok.png']);
      const { page, close } = await fresh(m.query);
      const reach = async (part) => {
        if (m.browser[part]) {
          await m.browser[part](page);
        } else {
          await page.focus('#canvas');  // the keys of a keyboard go to the canvas
          await h.replayInBrowser(page, m.reach[part].join('\n'), async () => {});
        }
      };
      try {
        await reach('start');
        await reach('quit');
        await expectShot(page, run, 'quit.png');
        await tapBar(page, 'No');
        await expectShot(page, run, 'no.png');
        await reach('save');
        await expectShot(page, run, 'save.png');
        await tapBar(page, 'Ok');
        await expectShot(page, run, 'ok.png');
        await reach('again');
        await tapBar(page, 'Yes');
        await page.waitForFunction(() => window.clayvaneStatus !== undefined, { timeout: 5000 });
        assert.strictEqual(await page.evaluate(() => window.clayvaneStatus), 0, 'Yes quits');
        assert.deepStrictEqual(page.clayvaneErrors, []);
      } finally {
        await close();
      }
    });
  }

  // A vertex, then FILE, Save: the tap on Save opens the program's field, and in that same tap
  // the text input takes the focus (so a phone raises its keyboard). Text inserted as a device
  // keyboard inserts it (no key events) is passed on; the bar's Enter saves.
  await t.test('a file is named and saved with no physical keyboard', async () => {
    const run = native(['mouse on', 'press right', 'release', 'click 50 28', 'click 400 100',
      'click 450 200 right', 'click 50 20', 'click 50 44', 'type POT7', 'key enter']);
    assert.ok(run.files['POT7.POT'], run.stderr);
    const { page, close } = await fresh();
    try {
      await tapBar(page, 'Back');
      await tap(page, [50, 28]);
      await tap(page, [400, 100]);
      await longPress(page, 450, 200, mainMenuShown);
      await tap(page, [50, 20]);
      await page.evaluate(() => {
        window.focusInTap = [];
        window.addEventListener('pointerup', () => window.focusInTap.push(document.activeElement.id));
      });
      assert.strictEqual(await page.evaluate(() => window.ClayvanePage.textFieldOpen), false);
      await tap(page, [50, 44]);
      assert.strictEqual(await page.evaluate(() => window.ClayvanePage.textFieldOpen), true);
      assert.deepStrictEqual(await page.evaluate(() => window.focusInTap), ['touchtext'],
        'the text input has the focus when the tap that opened the field ends');
      await page.keyboard.sendCharacter('POT');
      await page.keyboard.sendCharacter('7');
      await h.settle(page);
      await tapBar(page, 'Enter');
      await page.waitForFunction(() => window.ClayvanePage.textFieldOpen === false, { timeout: 5000 });
      assert.strictEqual(await page.evaluate(() => document.getElementById('touchtext').hidden), true,
        'the text input closes with the field');
      await h.settle(page);
      assert.deepStrictEqual(await h.driveFile(page, 'POT7.POT'), run.files['POT7.POT']);
      assert.deepStrictEqual(page.clayvaneErrors, []);
    } finally {
      await close();
    }
  });
});
