// The About panel on the canvas, pixel by pixel at the panel's stated corners, fill, frame and
// text rows, with and without a mouse; and a second tab of the page shows only its notice until
// the first one closes, then starts.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const h = require('./harness.js');

const BLACK = [0, 0, 0], BLUE = [0, 0, 170], RED = [170, 0, 0], LIGHT_GREY = [170, 170, 170];
const DARK_GREY = [85, 85, 85], WHITE = [255, 255, 255];

// The colours found in text row r (1-based, 8 pixels high) between columns c0 and c1.
function rowColours(px, row, c0, c1) {
  const found = new Set();
  for (let y = (row - 1) * 8; y < row * 8; y++)
    for (let x = c0 * 8; x < c1 * 8; x++) found.add(px.at(x, y).join(','));
  return found;
}

function checkPanel(px) {
  assert.deepStrictEqual(px.at(10, 10), BLACK, 'outside the panel');
  assert.deepStrictEqual(px.at(120, 37), WHITE, 'top left corner');
  assert.deepStrictEqual(px.at(300, 37), WHITE, 'top edge');
  assert.deepStrictEqual(px.at(120, 100), WHITE, 'left edge');
  assert.deepStrictEqual(px.at(300, 177), DARK_GREY, 'bottom edge');
  assert.deepStrictEqual(px.at(500, 100), DARK_GREY, 'right edge');
  assert.deepStrictEqual(px.at(125, 45), LIGHT_GREY, 'fill');
  assert.deepStrictEqual(px.at(499, 176), LIGHT_GREY, 'fill by the corner');
  assert.deepStrictEqual(px.at(501, 100), BLACK, 'right of the panel');
  // Each line in its colour on the grey fill, centred on the 80 columns.
  const lines = [[8, BLACK, 26], [9, RED, 24], [12, BLUE, 20], [14, DARK_GREY, 0]];
  for (const [row, colour, length] of lines) {
    const colours = rowColours(px, row, 16, 62);
    assert.ok(colours.has(colour.join(',')), `row ${row} has its colour`);
    assert.deepStrictEqual([...colours].sort(), [colour.join(','), LIGHT_GREY.join(',')].sort(),
      `row ${row} holds only its colour and the fill`);
    if (length > 0) {
      // The text starts at x = ((80 - length) div 2 - 1) * 8.
      const first = Math.floor((80 - length) / 2) - 1;
      assert.ok(rowColours(px, row, first, first + 1).has(colour.join(',')), `row ${row} starts at column ${first}`);
      assert.deepStrictEqual([...rowColours(px, row, 16, first)], [LIGHT_GREY.join(',')], `row ${row} left of its text`);
    }
  }
}

test('the page in chromium', async (t) => {
  const { server, url } = await h.servePage();
  const browser = await h.launchBrowser();
  t.after(async () => { await h.closeBrowser(browser); server.close(); });

  await t.test('About panel with a mouse: exact palette colours at the stated places', async () => {
    const page = await h.openPage(browser, url);
    const px = await h.canvasPixels(page);
    checkPanel(px);
    // "Click right mouse button to continue..." (39 characters) in blue on row 20.
    assert.ok(rowColours(px, 20, 19, 20).has(BLUE.join(',')));
    assert.deepStrictEqual([...rowColours(px, 20, 16, 19)], [LIGHT_GREY.join(',')]);
    assert.deepStrictEqual(page.clayvaneErrors, []);
    await page.close();
  });

  await t.test('the keys the program uses do not scroll the page while the canvas has focus', async () => {
    const page = await h.openPage(browser, url);
    try {
      await page.evaluate(() => { document.body.style.height = '5000px'; });
      await page.focus('#canvas');
      for (const key of ['ArrowDown', 'PageDown', ' ', 'End']) await page.keyboard.press(key);
      await h.settle(page, 50);
      assert.strictEqual(await page.evaluate(() => window.scrollY), 0);
      // Elsewhere on the page the same keys scroll as usual.
      await page.evaluate(() => document.getElementById('canvas').blur());
      await page.keyboard.press('PageDown');
      await page.waitForFunction(() => window.scrollY > 0, { timeout: 2000 });
    } finally {
      await page.close();
    }
  });

  await t.test('a second tab shows only its notice, and starts once the first tab closes', async () => {
    const first = await h.openPage(browser, url);
    const second = await browser.newPage();
    const errors = [];
    second.on('pageerror', (e) => errors.push(e.message));
    try {
      await second.setViewport({ width: 1200, height: 700, deviceScaleFactor: 1 });
      await second.goto(url);
      await second.waitForFunction(() => window.clayvaneRefused === true, { timeout: 5000 });
      const shown = await second.evaluate(() => {
        const seen = (id) => document.getElementById(id).getClientRects().length > 0;
        const r = document.getElementById('notice').getBoundingClientRect();
        return { canvas: seen('canvas'), display: seen('display'), panel: seen('panel'),
          notice: seen('notice'), inView: r.top >= 0 && r.bottom <= innerHeight && r.height > 0,
          text: document.getElementById('notice').textContent };
      });
      assert.match(shown.text, /CLAYVANE 3D is already open/);
      assert.deepStrictEqual([shown.canvas, shown.display, shown.panel], [false, false, false],
        'nothing of the program shows');
      assert.ok(shown.notice && shown.inView, 'the notice is in view');
      assert.strictEqual(await second.evaluate(() => typeof window.Module), 'undefined');
      // The first tab still runs: a right click dismisses its About panel.
      await first.bringToFront();
      const [cx, cy] = await h.clientPoint(first, 320, 250);
      await first.mouse.click(cx, cy, { button: 'right' });
      await h.settle(first, 50);
      const px = await h.canvasPixels(first);
      assert.notDeepStrictEqual(px.at(300, 177), DARK_GREY, 'the panel is gone');
      // Once the first tab is closed, the second starts by itself, at its About panel.
      await first.close();
      await second.bringToFront();
      await second.waitForFunction(() => (window.clayvanePresents || 0) >= 1, { timeout: 15000 });
      await h.settle(second, 50);
      checkPanel(await h.canvasPixels(second));
      assert.strictEqual(await second.evaluate(() => document.getElementById('notice').hidden), true,
        'the notice has gone');
      assert.deepStrictEqual(errors, []);
    } finally {
      await second.close();
      if (!first.isClosed()) await first.close();
    }
  });

  await t.test('without a mouse (?mouse=off) the keyboard notice comes first, then About', async () => {
    const page = await h.openPage(browser, url, '?mouse=off');
    await h.pressKey(page, 'o');
    await h.settle(page, 50);
    const px = await h.canvasPixels(page);
    checkPanel(px);
    // "Press ESC to continue..." (23 characters) starts in column 27.
    assert.ok(rowColours(px, 20, 27, 28).has(BLUE.join(',')));
    assert.deepStrictEqual([...rowColours(px, 20, 16, 27)], [LIGHT_GREY.join(',')]);
    await page.close();
  });
});
