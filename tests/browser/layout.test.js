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

// The sizes the browser tests show the picture at.
const TEST_SIZES = [
  // A phone, laid out by the page's viewport tag (without it, 980 px wide).
  { width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true },
  { width: 800, height: 600, deviceScaleFactor: 1 },
  { width: 1280, height: 720, deviceScaleFactor: 1 },
  // 1280 x 720 device pixels at 200 % zoom: 640 x 360 CSS px at 2 device px each.
  { width: 640, height: 360, deviceScaleFactor: 2 },
  // A 1280 x 720 CSS px screen of 2 device px each.
  { width: 1280, height: 720, deviceScaleFactor: 2 },
  { width: 1920, height: 1080, deviceScaleFactor: 1 },
];

test('the layout in chromium', async (t) => {
  const { server, url } = await h.servePage();
  const browser = await h.launchBrowser();
  t.after(async () => { await h.closeBrowser(browser); server.close(); });

  // The sizes the other browser tests use, and the narrowest phone.
  const cases = [...TEST_SIZES, { width: 320, height: 568, deviceScaleFactor: 1 }];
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

// ---- where a click lands ----


// The picture on the screen's grid of device pixels: its first one and its size in them.
function pictureGrid(page) {
  return page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    const ratio = window.devicePixelRatio;
    return { ratio, left: Math.round(r.left * ratio), top: Math.round(r.top * ratio),
      width: Math.round(r.width * ratio), height: Math.round(r.height * ratio) };
  });
}

// A mouse is at a whole device pixel, which the browser gives as the client position of its
// top-left corner: the position of the device pixel (or point between them) dx, dy into the
// picture.
const clientAt = (g, dx, dy) => [(g.left + dx) / g.ratio, (g.top + dy) / g.ratio];

// Page pixel p of n spans the picture's device pixels [p * size / n, (p + 1) * size / n): the
// first device pixel inside it and the last, or none (on a picture narrower than 640 device
// pixels some columns hold none).
function devicePixelsOf(p, n, size) {
  const first = Math.ceil(p * size / n), last = Math.ceil((p + 1) * size / n) - 1;
  return first <= last ? { first, last } : null;
}

// The points of one axis that must land on page pixel p, as offsets into the picture: the
// first and last device pixels inside each pixel, points just inside both of its edges (a pen
// or a finger gives positions between device pixels), and points outside the picture, which
// land on its nearest pixel.
function axisPoints(n, size) {
  const points = [];
  for (let p = 0; p < n; p++) {
    const pixels = devicePixelsOf(p, n, size);
    if (pixels)
      points.push([pixels.first, p, 'first device pixel'], [pixels.last, p, 'last device pixel']);
    points.push([(p + 1 / 64) * size / n, p, 'just inside its first edge'],
      [(p + 63 / 64) * size / n, p, 'just inside its last edge']);
  }
  points.push([-1, 0, 'before the picture'], [size, n - 1, 'after the picture'],
    [size + 7.5, n - 1, 'after the picture']);
  return points;
}

// Every column (along row 175) and every row (along column 320) at the points of its axis:
// pointer events on the canvas, and the positions the page posts for them (the program gets
// none of them). Returns the points that landed elsewhere.
async function sweepPixels(page, g) {
  const midColumn = devicePixelsOf(320, 640, g.width).first;
  const midRow = devicePixelsOf(175, 350, g.height).first;
  const points = [
    ...axisPoints(640, g.width).map(([d, p, where]) => ({ at: [d, midRow], want: [p, 175], where })),
    ...axisPoints(350, g.height).map(([d, p, where]) =>
      ({ at: [midColumn, d], want: [320, p], where })),
  ];
  await h.recordPosts(page, true);
  await page.evaluate((positions) => {
    const canvas = document.getElementById('canvas');
    for (const [clientX, clientY] of positions) {
      canvas.dispatchEvent(new PointerEvent('pointermove', { bubbles: true, pointerType: 'mouse',
        pointerId: 1, isPrimary: true, buttons: 0, clientX, clientY }));
    }
  }, points.map((p) => clientAt(g, ...p.at)));
  const moves = (await h.takePosts(page)).filter(([kind]) => kind === 1);
  assert.strictEqual(moves.length, points.length, 'every point posts a move');
  const wrong = [];
  points.forEach((p, i) => {
    const [, x, y] = moves[i];
    if (x !== p.want[0] || y !== p.want[1])
      wrong.push(`(${p.want}) at its ${p.where}, device (${p.at}): (${x}, ${y})`);
  });
  return { wrong, count: points.length };
}

// Real mouse moves in the MAIN MENU (over its blue panel, where the pointer shows at the left,
// top and bottom edges) and clicks in the 2D SHAPER (each placing a vertex where the program's
// pointer is, up to the right and bottom edges), each at the first or last device pixel of a
// page pixel: the canvas then shows what the replay's shot of the same move or click shows.
const MOVES = [[0, 0, 'first'], [0, 349, 'last'], [1, 348, 'last'], [99, 1, 'first']];
const CLICKS = [[639, 0, 'last'], [639, 349, 'last'], [322, 349, 'first'], [480, 175, 'last'],
  [330, 1, 'first'], [600, 300, 'first']];

test('a click inside a displayed pixel lands on it in chromium', async (t) => {
  const { server, url } = await h.servePage();
  const browser = await h.launchBrowser();
  t.after(async () => { await h.closeBrowser(browser); server.close(); });
  const START = ['mouse on', 'press right', 'release'];
  const native = h.nativeLines([...START,
    ...MOVES.map(([x, y], i) => `move ${x} ${y}\nshot move${i}.png`), 'click 50 28',
    ...CLICKS.map(([x, y], i) => `click ${x} ${y}\nshot click${i}.png`)]);
  assert.ok(native.files[`click${CLICKS.length - 1}.png`], native.stderr);

  for (const size of TEST_SIZES) {
    await t.test(`${size.width} x ${size.height} at ratio ${size.deviceScaleFactor}`, async () => {
      const page = await h.openPage(browser, url);
      try {
        await resize(page, size);
        await h.settle(page);
        const g = await pictureGrid(page);
        const { wrong, count } = await sweepPixels(page, g);
        assert.ok(count >= 2 * (640 + 350), `${count} points`);
        assert.deepStrictEqual(wrong.slice(0, 8), [], `${wrong.length} points landed elsewhere`);

        // A device pixel of page pixel (x, y) for the browser's own mouse; where the pixel holds
        // none, its centre, as a pen gives it.
        const on = (p, n, length, edge) => {
          const pixels = devicePixelsOf(p, n, length);
          return pixels ? pixels[edge] : (p + 0.5) * length / n;
        };
        const at = (x, y, edge) =>
          clientAt(g, on(x, 640, g.width, edge), on(y, 350, g.height, edge));
        const check = async (shot, label) => {
          await h.settle(page, 45);
          const diff = h.pixelDifference(await h.canvasRgba(page),
            await h.decodePng(page, native.files[shot]));
          assert.strictEqual(diff.count, 0, `${label}: ${JSON.stringify(diff)}`);
        };
        await h.replayInBrowser(page, START.join('\n'), async () => {});
        for (const [i, [x, y, edge]] of MOVES.entries()) {
          await page.mouse.move(...at(x, y, edge));
          await check(`move${i}.png`, `a move to (${x}, ${y}) at its ${edge} device pixel`);
        }
        await h.replayInBrowser(page, 'click 50 28\n', async () => {});
        for (const [i, [x, y, edge]] of CLICKS.entries()) {
          await page.mouse.move(...at(x, y, edge));
          await h.settle(page);
          await page.mouse.down();
          await h.settle(page, 45);
          await page.mouse.up();
          await check(`click${i}.png`, `a click at (${x}, ${y}) at its ${edge} device pixel`);
        }
        assert.deepStrictEqual(page.clayvaneErrors, []);
      } finally {
        await page.close();
      }
    });
  }
});
