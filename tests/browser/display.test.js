// The picture on the page is the window's sharp-bilinear scale of the program's 640 x 350
// canvas, drawn in whole device pixels: compared with that reference, computed here, at several
// sizes and page zooms (device pixel ratios), within 2 levels per channel.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const h = require('./harness.js');

// The reference: page pixels repeated to the smallest whole multiple at least the target, then
// a linear filter (pixel centres aligned) down to width x height.
function sharpBilinear(src, width, height) {
  const kx = Math.max(1, Math.ceil(width / 640));
  const ky = Math.max(1, Math.ceil(height / 350));
  const rw = 640 * kx, rh = 350 * ky;
  const taps = (d, size, r, k) => {
    const u = Math.min(Math.max((d + 0.5) * r / size - 0.5, 0), r - 1);
    const i0 = Math.floor(u), i1 = Math.min(i0 + 1, r - 1);
    return [Math.floor(i0 / k), Math.floor(i1 / k), u - i0];
  };
  const out = new Float64Array(width * height * 3);
  for (let y = 0; y < height; y++) {
    const [y0, y1, fy] = taps(y, height, rh, ky);
    for (let x = 0; x < width; x++) {
      const [x0, x1, fx] = taps(x, width, rw, kx);
      for (let c = 0; c < 3; c++) {
        const p = (yy, xx) => src[(yy * 640 + xx) * 4 + c];
        const top = p(y0, x0) * (1 - fx) + p(y0, x1) * fx;
        const bottom = p(y1, x0) * (1 - fx) + p(y1, x1) * fx;
        out[(y * width + x) * 3 + c] = top * (1 - fy) + bottom * fy;
      }
    }
  }
  return out;
}

test('the display in chromium', async (t) => {
  const { server, url } = await h.servePage();
  const browser = await h.launchBrowser();
  t.after(async () => { await h.closeBrowser(browser); server.close(); });

  const cases = [
    { width: 1200, height: 800, ratio: 1 },
    { width: 1200, height: 800, ratio: 1.25 },
    { width: 1000, height: 700, ratio: 1.5 },
    { width: 900, height: 520, ratio: 2 },
    { width: 700, height: 420, ratio: 1 },
  ];
  for (const c of cases) {
    await t.test(`${c.width} x ${c.height} at ratio ${c.ratio}`, async () => {
      const shown = await h.openPage(browser, url);
      await shown.setViewport({ width: c.width, height: c.height, deviceScaleFactor: c.ratio });
      await shown.waitForFunction((r) => window.devicePixelRatio === r, {}, c.ratio);
      // A real page zoom fires a resize; the emulated ratio change does not.
      await shown.evaluate(() => window.dispatchEvent(new Event('resize')));
      // The page follows the new size and ratio, and the program draws the display again.
      await shown.waitForFunction(() => {
        const d = document.getElementById('display');
        return d.width === Math.round(d.getBoundingClientRect().width * window.devicePixelRatio);
      }, { timeout: 5000 });
      await h.settle(shown, 50);
      const got = await shown.evaluate(() => {
        const d = document.getElementById('display');
        const s = document.getElementById('canvas');
        const rect = d.getBoundingClientRect();
        return {
          width: d.width, height: d.height, cssWidth: rect.width, cssHeight: rect.height,
          ratio: window.devicePixelRatio,
          shown: Array.from(d.getContext('2d').getImageData(0, 0, d.width, d.height).data),
          page: Array.from(s.getContext('2d').getImageData(0, 0, 640, 350).data),
        };
      });
      // Whole device pixels, of the 4:3 shape, at the element's size on the screen.
      assert.strictEqual(got.width, Math.round(got.cssWidth * got.ratio));
      assert.strictEqual(got.height, Math.round(got.cssHeight * got.ratio));
      assert.ok(Math.abs(got.width * 3 - got.height * 4) <= 4, `${got.width} x ${got.height}`);
      const want = sharpBilinear(got.page, got.width, got.height);
      let worst = 0, at = '';
      for (let i = 0, j = 0; i < got.shown.length; i += 4, j += 3) {
        for (let ch = 0; ch < 3; ch++) {
          const d = Math.abs(got.shown[i + ch] - want[j + ch]);
          if (d > worst) { worst = d; at = `(${(i / 4) % got.width}, ${Math.floor(i / 4 / got.width)})`; }
        }
      }
      await shown.close();
      assert.ok(worst <= 2, `differs by ${worst.toFixed(1)} levels at ${at} of ${got.width} x ${got.height}`);
    });
  }
});
