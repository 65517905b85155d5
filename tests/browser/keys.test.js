// The page's key table: every KeyboardEvent.code it maps must give the USB HID usage (keyboard
// page 0x07) of that key, and every key of a PC keyboard that the window maps must be mapped,
// checked against the usage tables written out here, both in the table and through the key
// events the browser gives the canvas. The keypad with Num Lock on and off reaches the program
// as its digits and as the navigation keys: in the Save field and on the 2D SHAPER's pointer.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const h = require('./harness.js');

// The usages of the HID usage tables' keyboard page by the names KeyboardEvent.code gives the
// keys. 0x32 (Non-US # and ~) is reported as "Backslash" too, so it has no name of its own.
// The modifiers (0xE0 to 0xE7) and the application key (0x65) give the program no key: the
// modifiers come with every key's event, as in the window.
const HID_USAGES = [
  ['KeyA', 0x04], ['KeyB', 0x05], ['KeyC', 0x06], ['KeyD', 0x07], ['KeyE', 0x08],
  ['KeyF', 0x09], ['KeyG', 0x0A], ['KeyH', 0x0B], ['KeyI', 0x0C], ['KeyJ', 0x0D],
  ['KeyK', 0x0E], ['KeyL', 0x0F], ['KeyM', 0x10], ['KeyN', 0x11], ['KeyO', 0x12],
  ['KeyP', 0x13], ['KeyQ', 0x14], ['KeyR', 0x15], ['KeyS', 0x16], ['KeyT', 0x17],
  ['KeyU', 0x18], ['KeyV', 0x19], ['KeyW', 0x1A], ['KeyX', 0x1B], ['KeyY', 0x1C],
  ['KeyZ', 0x1D],
  ['Digit1', 0x1E], ['Digit2', 0x1F], ['Digit3', 0x20], ['Digit4', 0x21], ['Digit5', 0x22],
  ['Digit6', 0x23], ['Digit7', 0x24], ['Digit8', 0x25], ['Digit9', 0x26], ['Digit0', 0x27],
  ['Enter', 0x28], ['Escape', 0x29], ['Backspace', 0x2A], ['Tab', 0x2B], ['Space', 0x2C],
  ['Minus', 0x2D], ['Equal', 0x2E], ['BracketLeft', 0x2F], ['BracketRight', 0x30],
  ['Backslash', 0x31], ['Semicolon', 0x33], ['Quote', 0x34], ['Backquote', 0x35],
  ['Comma', 0x36], ['Period', 0x37], ['Slash', 0x38], ['CapsLock', 0x39],
  ['F1', 0x3A], ['F2', 0x3B], ['F3', 0x3C], ['F4', 0x3D], ['F5', 0x3E], ['F6', 0x3F],
  ['F7', 0x40], ['F8', 0x41], ['F9', 0x42], ['F10', 0x43], ['F11', 0x44], ['F12', 0x45],
  ['PrintScreen', 0x46], ['ScrollLock', 0x47], ['Pause', 0x48], ['Insert', 0x49],
  ['Home', 0x4A], ['PageUp', 0x4B], ['Delete', 0x4C], ['End', 0x4D], ['PageDown', 0x4E],
  ['ArrowRight', 0x4F], ['ArrowLeft', 0x50], ['ArrowDown', 0x51], ['ArrowUp', 0x52],
  ['NumLock', 0x53], ['NumpadDivide', 0x54], ['NumpadMultiply', 0x55],
  ['NumpadSubtract', 0x56], ['NumpadAdd', 0x57], ['NumpadEnter', 0x58],
  ['Numpad1', 0x59], ['Numpad2', 0x5A], ['Numpad3', 0x5B], ['Numpad4', 0x5C],
  ['Numpad5', 0x5D], ['Numpad6', 0x5E], ['Numpad7', 0x5F], ['Numpad8', 0x60],
  ['Numpad9', 0x61], ['Numpad0', 0x62], ['NumpadDecimal', 0x63],
  ['IntlBackslash', 0x64],
];

// Keys whose press stays the browser's (the page posts only their release).
const BROWSER_KEYS = ['Tab', 'F5', 'F11', 'F12'];
const KEY_EVENTS = { down: 3, up: 4 };

test('the page\'s key table in chromium', async (t) => {
  const { server, url } = await h.servePage();
  const browser = await h.launchBrowser();
  t.after(async () => { await h.closeBrowser(browser); server.close(); });
  const page = await h.openPage(browser, url);
  const reference = new Map(HID_USAGES);

  await t.test('every code the page maps has its usage, and every key is mapped', async () => {
    const mapped = await page.evaluate(() => ({ ...window.ClayvanePage.usages }));
    const wrong = [], missing = [], unknown = [];
    for (const [code, usage] of reference) {
      if (!(code in mapped)) missing.push(code);
      else if (mapped[code] !== usage) wrong.push(`${code}: ${mapped[code]}, not ${usage}`);
    }
    for (const code of Object.keys(mapped)) if (!reference.has(code)) unknown.push(code);
    assert.deepStrictEqual({ wrong, missing, unknown }, { wrong: [], missing: [], unknown: [] });
  });

  // The browser's own key events (through the DevTools protocol) on the focused canvas: each
  // press and release is posted with the key's usage. The program gets none of them.
  await t.test('each key the browser gives the canvas is posted with its usage', async () => {
    const cdp = await page.target().createCDPSession();
    await page.focus('#canvas');
    await h.recordPosts(page, true);
    for (const [code] of reference) {
      const key = { code, key: code, windowsVirtualKeyCode: 0 };
      if (!BROWSER_KEYS.includes(code))
        await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...key });
      await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
    }
    const posted = await h.takePosts(page);
    const got = posted.filter(([kind]) => kind === KEY_EVENTS.down || kind === KEY_EVENTS.up)
      .map(([kind, usage]) => [kind, usage]);
    const want = HID_USAGES.flatMap(([code, usage]) => (BROWSER_KEYS.includes(code)
      ? [[KEY_EVENTS.up, usage]] : [[KEY_EVENTS.down, usage], [KEY_EVENTS.up, usage]]));
    assert.deepStrictEqual(got, want);
    assert.deepStrictEqual(page.clayvaneErrors, []);
  });
  await page.close();
});

// ---- the keypad with Num Lock on and off ----

// What the keypad keys type with Num Lock on.
const KEYPAD_TYPED = { Numpad0: '0', Numpad1: '1', Numpad2: '2', Numpad3: '3', Numpad4: '4',
  Numpad5: '5', Numpad6: '6', Numpad7: '7', Numpad8: '8', Numpad9: '9', NumpadDecimal: '.',
  NumpadAdd: '+', NumpadSubtract: '-', NumpadMultiply: '*', NumpadDivide: '/' };

// A key pressed and released on the canvas. With Num Lock off (as the browser here has it) the
// browser's own events; with Num Lock on, events the page dispatches itself, since the DevTools
// protocol sets no Num Lock state: the keypad key with its digit and getModifierState('NumLock').
async function keypadPress(page, code, numLock) {
  if (!numLock) {
    await page.keyboard.press(code);
    return;
  }
  await page.evaluate((c, key) => {
    const canvas = document.getElementById('canvas');
    for (const type of ['keydown', 'keyup']) {
      canvas.dispatchEvent(new KeyboardEvent(type, { code: c, key, location: 3,
        modifierNumLock: true, bubbles: true, cancelable: true }));
    }
  }, code, KEYPAD_TYPED[code]);
}
const on = (...codes) => codes.map((c) => [c, true]);
const off = (...codes) => codes.map((c) => [c, false]);

// The Save box's field (8 cells from column 47 of text row 10), reached with the mouse after a
// vertex is drawn; the 2D SHAPER without a mouse, its pointer moved to the drawing half.
const SAVE_FIELD = ['mouse on', 'press right', 'release', 'click 50 28', 'click 400 100',
  'click 450 200 right', 'click 50 20', 'click 50 44'];
const FIELD = { x: 360, y: 70, width: 88, height: 12 };
const SHAPER = ['mouse off', 'key o', 'key esc', 'type ' + '4'.repeat(26),
  ...Array(9).fill('key left'), 'type ' + '8'.repeat(14), ...Array(6).fill('key up'), 'key enter',
  'type ' + '6'.repeat(30), 'type ' + '2'.repeat(10)];

// Each case: the keys pressed on the page, and the replay's keys that must do the same, one
// key a line where they are more than the program's 15-key buffer would take at once.
const KEYPAD_CASES = [
  { name: 'Num Lock on: the keypad digits type digits in the Save field',
    query: '', reach: SAVE_FIELD, region: FIELD,
    keys: on('Numpad1', 'Numpad2', 'Numpad3', 'Numpad4', 'Numpad5', 'Numpad6', 'Numpad7',
      'Numpad8'),
    replay: ['type 12345678'] },
  // A name holds no . / + or *: the field refuses them as it refuses the replay's.
  { name: 'Num Lock on: 9, 0 and the keypad\'s signs type them in the Save field',
    query: '', reach: SAVE_FIELD, region: FIELD,
    keys: on('Numpad9', 'Numpad0', 'NumpadSubtract', 'NumpadDecimal', 'NumpadDivide', 'NumpadAdd',
      'NumpadMultiply', 'Numpad9'),
    replay: ['type 90-./+*9'] },
  { name: 'Num Lock off: the keypad digits and . type nothing in the Save field',
    query: '', reach: SAVE_FIELD, region: FIELD,
    keys: [...off('Numpad1', 'Numpad2', 'Numpad3', 'Numpad4', 'Numpad5'), ['KeyA', false],
      ...off('Numpad6', 'Numpad7', 'Numpad8', 'Numpad9', 'Numpad0', 'NumpadDecimal'),
      ['KeyB', false]],
    replay: ['type ab'] },
  { name: 'Num Lock on: keypad 6, 2, 4 and 8 move the 2D SHAPER\'s pointer by 10',
    query: '?mouse=off', reach: SHAPER,
    keys: [...on('Numpad6', 'Numpad6', 'Numpad2', 'Numpad2', 'Numpad2', 'Numpad4', 'Numpad8',
      'Numpad1', 'Numpad3', 'Numpad5', 'Numpad7', 'Numpad9', 'Numpad0', 'NumpadDecimal'),
    ['NumpadEnter', false]],
    replay: [...[...'6622248135790.'].map((k) => 'type ' + k), 'key enter'] },
  { name: 'Num Lock off: the keypad moves the 2D SHAPER\'s pointer as the arrows and the rest',
    query: '?mouse=off', reach: SHAPER,
    keys: [...off('Numpad6', 'Numpad6', 'Numpad6', 'Numpad2', 'Numpad2', 'Numpad4', 'Numpad8',
      'Numpad8', 'Numpad8', 'Numpad5', 'Numpad1', 'Numpad3', 'Numpad7', 'Numpad9', 'Numpad0',
      'NumpadDecimal'), ['NumpadEnter', false]],
    replay: ['key right', 'key right', 'key right', 'key down', 'key down', 'key left', 'key up',
      'key up', 'key up', 'key end', 'key pgdn', 'key home', 'key pgup', 'key ins', 'key del',
      'key enter'] },
];

// The canvas in a region (the whole page without one) against the replay's shot: the count of
// pixels that differ.
async function differing(page, shot, region = { x: 0, y: 0, width: 640, height: 350 }) {
  const want = await h.decodePng(page, shot);
  const got = await h.canvasRgba(page);
  let count = 0;
  for (let y = region.y; y < region.y + region.height; y++) {
    for (let x = region.x; x < region.x + region.width; x++) {
      const i = (y * 640 + x) * 4;
      if (got[i] !== want[i] || got[i + 1] !== want[i + 1] || got[i + 2] !== want[i + 2]) count++;
    }
  }
  return count;
}

test('the keypad with Num Lock on and off in chromium', async (t) => {
  const { server, url } = await h.servePage();
  const browser = await h.launchBrowser();
  t.after(async () => { await h.closeBrowser(browser); server.close(); });
  for (const c of KEYPAD_CASES) {
    await t.test(c.name, async () => {
      const run = h.nativeLines([...c.reach, ...c.replay, 'shot keys.png']);
      assert.ok(run.files['keys.png'], run.stderr);
      const page = await h.openPage(browser, url, c.query);
      try {
        await h.replayInBrowser(page, c.reach.join('\n'), async () => {});
        for (const [code, numLock] of c.keys) {
          await keypadPress(page, code, numLock);
          await h.settle(page);
        }
        await h.settle(page, 40);
        assert.strictEqual(await differing(page, run.files['keys.png'], c.region), 0,
          'the canvas differs from the replay\'s shot of the same keys');
        assert.deepStrictEqual(page.clayvaneErrors, []);
      } finally {
        await page.close();
      }
    });
  }
});
