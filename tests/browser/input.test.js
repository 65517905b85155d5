// Letting go: a release outside the canvas, or the page losing focus, lets go of every button,
// so the 2D SHAPER that waits for the release after a press places its vertex as after a click.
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
      new MouseEvent('mouseup', { bubbles: true, button: 0, buttons: 0 }))),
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
