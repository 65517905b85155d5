// The page's layout on screens of every size: the picture is the largest 4:3 that fits the
// viewport's width and its height less the touch bar, in whole device pixels, beside the panel
// on a viewport at least 900 CSS px wide and above it on a narrower one, and nothing scrolls
// sideways, whatever the width from 320 px up and the zoom (device pixel ratio).
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const h = require('./harness.js');

// What the layout promises: 8 px around, a panel of 280 px and a gap of 12 px beside the
// picture from 900 px up.
const PAD = 8, PANEL = 280, GAP = 12, WIDE = 900;

// The picture's width in device pixels for the viewport the page measures, computed here: the
// largest 4:3 inside the room left, a whole multiple of 4 device pixels so that its height is
// whole too.
function expectedWidth(m) {
  const roomW = m.clientWidth - 2 * PAD - (m.innerWidth >= WIDE ? PANEL + GAP : 0);
  const roomH = m.clientHeight - 2 * PAD - m.bar;
  const css = Math.min(roomW, roomH * 4 / 3);
  return Math.floor(css * m.ratio / 4) * 4;
}

function measure(page) {
  return page.evaluate(() => {
    const root = document.documentElement;
    const bar = document.getElementById('touchbar');
    let barHeight = 0;
    if (bar && !bar.hidden && bar.getBoundingClientRect().height > 0) {
      const s = getComputedStyle(bar);
      barHeight = bar.getBoundingClientRect().height + parseFloat(s.marginTop) + parseFloat(s.marginBottom);
    }
    const box = (id) => JSON.parse(JSON.stringify(document.getElementById(id).getBoundingClientRect()));
    const d = document.getElementById('display');
    return {
      innerWidth: window.innerWidth, clientWidth: root.clientWidth, clientHeight: root.clientHeight,
      scrollWidth: root.scrollWidth, ratio: window.devicePixelRatio, bar: barHeight,
      displayWidth: d.width, displayHeight: d.height, picture: box('display'), canvas: box('canvas'),
      panel: box('panel'),
    };
  });
}

// Sets the viewport and waits until the page has fitted the picture to it.
async function resize(page, viewport) {
  await page.setViewport(viewport);
  await page.waitForFunction((r) => window.devicePixelRatio === r, {}, viewport.deviceScaleFactor);
  // A real page zoom fires a resize; the emulated ratio change does not.
  await page.evaluate(() => window.dispatchEvent(new Event('resize')));
  await page.waitForFunction(() => {
    const d = document.getElementById('display');
    return d.width === Math.round(d.getBoundingClientRect().width * window.devicePixelRatio);
  }, { timeout: 5000 });
}

function checkLayout(m, label) {
  const want = expectedWidth(m);
  assert.strictEqual(m.displayWidth, want, `${label}: the picture is ${m.displayWidth} device px wide, not ${want}`);
  assert.strictEqual(m.displayHeight, want * 3 / 4, `${label}: 4:3`);
  // On the screen at that size (to the browser's layout unit, 1/64 CSS px), the input canvas
  // under it at the same place.
  const near = (a, b) => Math.abs(a - b) <= m.ratio / 64;
  assert.ok(near(m.picture.width * m.ratio, want), `${label}: shown ${m.picture.width} CSS px wide`);
  assert.ok(near(m.picture.height * m.ratio, want * 3 / 4), `${label}: shown height`);
  assert.deepStrictEqual(m.canvas, m.picture, `${label}: the input canvas lies under the picture`);
  // Whole device pixels on the screen too.
  for (const edge of [m.picture.left, m.picture.top]) {
    assert.ok(near(edge * m.ratio, Math.round(edge * m.ratio)), `${label}: edge at ${edge}`);
  }
  assert.ok(m.scrollWidth <= m.clientWidth, `${label}: scrolls sideways (${m.scrollWidth} > ${m.clientWidth})`);
  assert.ok(m.picture.left >= 0 && m.picture.right <= m.clientWidth, `${label}: the picture is inside the width`);
  if (m.innerWidth >= WIDE) {
    assert.ok(m.panel.left >= m.picture.right, `${label}: the panel is beside the picture`);
    assert.ok(m.panel.right <= m.clientWidth, `${label}: the panel is inside the width`);
  } else {
    assert.ok(m.panel.top >= m.picture.bottom, `${label}: the panel is under the picture`);
  }
}

test('the layout in chromium', async (t) => {
  const { server, url } = await h.servePage();
  const browser = await h.launchBrowser();
  t.after(async () => { await h.closeBrowser(browser); server.close(); });

  const cases = [
    // A phone, laid out by the page's viewport tag (without it, 980 px wide).
    { width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true },
    { width: 800, height: 600, deviceScaleFactor: 1 },
    { width: 1280, height: 720, deviceScaleFactor: 1 },
    // 1280 x 720 device pixels at 200 % zoom: 640 x 360 CSS px at 2 device px each.
    { width: 640, height: 360, deviceScaleFactor: 2 },
    // A 1280 x 720 CSS px screen of 2 device px each.
    { width: 1280, height: 720, deviceScaleFactor: 2 },
    { width: 1920, height: 1080, deviceScaleFactor: 1 },
    { width: 320, height: 568, deviceScaleFactor: 1 },
  ];
  const page = await h.openPage(browser, url);
  for (const c of cases) {
    await t.test(`${c.width} x ${c.height} at ratio ${c.deviceScaleFactor}${c.isMobile ? ', mobile' : ''}`, async () => {
      await resize(page, c);
      const m = await measure(page);
      assert.strictEqual(m.innerWidth, c.width, 'laid out at the device\'s width');
      checkLayout(m, `${c.width} x ${c.height}`);
    });
  }

  await t.test('at 200 % zoom the picture of 1280 x 720 keeps nearly the size it has at 100 %', async () => {
    await resize(page, { width: 1280, height: 720, deviceScaleFactor: 1 });
    const full = (await measure(page)).displayWidth;
    await resize(page, { width: 640, height: 360, deviceScaleFactor: 2 });
    const zoomed = (await measure(page)).displayWidth;
    // The height limits both: 720 - 16 CSS px at 100 %, (360 - 16) x 2 device px at 200 %.
    assert.ok(zoomed >= full - 24, `${zoomed} device px at 200 % against ${full} at 100 %`);
  });

  await t.test('the touch bar\'s height is left to it', async () => {
    await resize(page, { width: 800, height: 600, deviceScaleFactor: 1 });
    const before = await measure(page);
    // touch.js's bar, or one of the same place and name where touch.js has none.
    await page.evaluate(() => {
      let bar = document.getElementById('touchbar');
      if (!bar) {
        bar = document.createElement('div');
        bar.id = 'touchbar';
        document.getElementById('screen').appendChild(bar);
      }
      bar.hidden = false;
      bar.style.height = '90px';
      window.ClayvanePage.fitCanvas();
    });
    const m = await measure(page);
    assert.ok(m.bar >= 90, `the bar is ${m.bar} px high`);
    assert.ok(m.displayWidth < before.displayWidth, 'the picture made room for the bar');
    checkLayout(m, 'with the touch bar');
    const barBox = await page.evaluate(() => document.getElementById('touchbar').getBoundingClientRect().bottom);
    assert.ok(barBox <= m.clientHeight, 'the bar is in view under the picture');
    await page.evaluate(() => {
      const bar = document.getElementById('touchbar');
      bar.style.height = '';
      bar.hidden = true;
      window.ClayvanePage.fitCanvas();
    });
    assert.strictEqual((await measure(page)).displayWidth, before.displayWidth, 'the room comes back');
  });

  await t.test('no width from 320 px up at any zoom scrolls sideways, with the help open', async () => {
    await page.evaluate(() => { document.getElementById('help').open = true; });
    for (const ratio of [1, 1.5, 2, 3]) {
      for (const width of [320, 360, 414, 512, 700, 899, 900, 1024, 1366]) {
        await resize(page, { width, height: 700, deviceScaleFactor: ratio });
        checkLayout(await measure(page), `${width} px at ratio ${ratio}`);
      }
    }
  });
});
