// The page around the program in chromium: the notices shown in its place (ended, failed),
// loading and its errors, the names and focus rings of the controls, the help's fold, full
// screen with Alt+Enter, the manifest and icons, offline use through the service worker and a
// new version taking over, a page that is not a secure context, and a console without errors.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const h = require('./harness.js');

const LIGHT_GREY = [170, 170, 170];
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// The About panel's fill is on the canvas.
async function showsAbout(page) {
  return (await h.canvasPixels(page)).at(125, 45).join(',') === LIGHT_GREY.join(',');
}

// Where an element is, and whether it is shown at all and inside the viewport.
function placeOf(page, selector) {
  return page.evaluate((s) => {
    const e = document.querySelector(s);
    if (!e) return null;
    const r = e.getBoundingClientRect();
    const root = document.documentElement;
    return { shown: e.getClientRects().length > 0 && r.width > 0 && r.height > 0,
      inView: r.left >= 0 && r.top >= 0 && r.right <= root.clientWidth && r.bottom <= root.clientHeight,
      text: e.textContent };
  }, selector);
}

// Only the notice shows: in view, and the program (canvas, picture, panel) not at all.
async function onlyTheNotice(page) {
  const notice = await placeOf(page, '#notice');
  assert.ok(notice.shown && notice.inView, `the notice is in view: ${JSON.stringify(notice)}`);
  for (const part of ['#canvas', '#display', '#panel', '#program'])
    assert.strictEqual((await placeOf(page, part)).shown, false, `${part} is hidden`);
  return notice;
}

// A static server of a folder on 127.0.0.1 (for a copy of the page that the test changes).
async function serveFolder(dir) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
    '.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json', '.png': 'image/png' };
  const server = http.createServer((req, res) => {
    const name = new URL(req.url, 'http://127.0.0.1').pathname.slice(1) || 'index.html';
    fs.readFile(path.join(dir, path.basename(name)), (error, data) => {
      if (error) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'application/octet-stream' });
      res.end(data);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, port: server.address().port, url: `http://127.0.0.1:${server.address().port}/` };
}

// Waits until a service worker controls the page and has filled its cache.
async function waitForWorker(page) {
  await page.waitForFunction(async () => {
    if (!navigator.serviceWorker || !navigator.serviceWorker.controller) return false;
    const names = await caches.keys();
    if (names.length !== 1) return false;
    return (await (await caches.open(names[0])).keys()).length > 0;
  }, { timeout: 15000, polling: 100 });
}

// A PNG's width and height from its header.
function pngSize(bytes) {
  assert.strictEqual(bytes.subarray(0, 8).toString('hex'), '89504e470d0a1a0a', 'a PNG');
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

// A PNG's pixels as RGBA values, decoded in the page.
async function pngPixels(page, bytes) {
  return h.decodePng(page, bytes);
}

// FILE, Quit, then Yes: the program ends on the answer, so nothing waits for it to settle after.
async function quitYes(page) {
  await h.replayInBrowser(page, ['click 50 20', 'click 50 68', ''].join('\n'), () => {});
  const [cx, cy] = await h.clientPoint(page, 280, 111);
  await page.mouse.move(cx, cy);
  await page.mouse.down();
  await pause(45);
  await page.mouse.up();
  await page.waitForFunction(() => window.clayvaneStatus !== undefined, { timeout: 5000 });
}

test('notices in the program\'s place', async (t) => {
  const { server, url } = await h.servePage();
  const browser = await h.launchBrowser();
  t.after(async () => { await h.closeBrowser(browser); server.close(); });

  await t.test('after Quit and Yes only the ended notice shows, in view, with its link', async () => {
    // Wide enough that the program and the panel stand side by side (a flex box, which the
    // hidden attribute alone would not hide).
    const page = await h.openPage(browser, url);
    await page.setViewport({ width: 1200, height: 700, deviceScaleFactor: 1 });
    await h.replayInBrowser(page, ['press right', 'release', ''].join('\n'), () => {});
    await quitYes(page);
    const notice = await onlyTheNotice(page);
    assert.match(notice.text, /CLAYVANE 3D has ended/);
    const link = await placeOf(page, '#again');
    assert.ok(link.shown && link.inView, 'its link is in view');
    assert.strictEqual(await page.evaluate(() => window.ClayvanePage.ended), true,
      'the page knows the program has ended, so its panel stores nothing');
    assert.deepStrictEqual(page.clayvaneErrors, []);
    await page.close();
  });

  await t.test('a failure shows its message in the program\'s place', async () => {
    const page = await h.openPage(browser, url);
    await page.evaluate(() => window.ClayvanePage.fail('The drive cannot be opened: do this.'));
    const notice = await onlyTheNotice(page);
    assert.match(notice.text, /The drive cannot be opened: do this\./);
    assert.ok((await placeOf(page, '#again')).inView, 'with a link that reloads the page');
    await page.close();
  });
});

test('loading and its errors', async (t) => {
  const { server, url } = await h.servePage();
  const browser = await h.launchBrowser();
  t.after(async () => { await h.closeBrowser(browser); server.close(); });

  // A page whose program file the network answers with the given response.
  async function withProgramFile(respond) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      if (request.url().endsWith('/clayvane.wasm')) respond(request);
      else request.continue();
    });
    await page.goto(url);
    return { page, context };
  }

  const cases = [
    { name: 'a missing program file', respond: (r) => r.respond({ status: 404, body: '' }),
      message: /clayvane\.wasm\) is missing on the server \(HTTP 404\)\..*Reload the page/ },
    { name: 'a damaged program file', respond: (r) => r.respond({ status: 200,
      contentType: 'application/wasm', body: Buffer.from('not a program at all') }),
    message: /clayvane\.wasm\) is damaged or incomplete.*Reload the page/ },
    { name: 'no answer for the program file', respond: (r) => r.abort('failed'),
      message: /clayvane\.wasm\) could not be fetched.*Reload the page/ },
  ];
  for (const c of cases) {
    await t.test(`${c.name} is told on the page`, async () => {
      const { page, context } = await withProgramFile(c.respond);
      await page.waitForFunction(() => window.clayvaneFailed !== undefined, { timeout: 10000 });
      const notice = await onlyTheNotice(page);
      assert.match(notice.text.replace(/\s+/g, ' '), c.message);
      assert.strictEqual((await placeOf(page, '#status')).shown, false, 'the loading line is gone');
      await context.close();
    });
  }

  await t.test('a browser without WebAssembly is told so', async () => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument(() => { delete globalThis.WebAssembly; });
    await page.goto(url);
    const notice = await onlyTheNotice(page);
    assert.match(notice.text, /cannot run in this browser: it has no WebAssembly/);
    assert.strictEqual(await page.evaluate(() => typeof window.Module), 'undefined', 'nothing started');
    await context.close();
  });

  await t.test('a loading line shows the progress until the About panel', async () => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const session = await page.createCDPSession();
    // About 400 KB a second: the program's file takes about two seconds.
    await session.send('Network.enable');
    await session.send('Network.emulateNetworkConditions', { offline: false, latency: 20,
      downloadThroughput: 400 * 1024, uploadThroughput: 400 * 1024 });
    const seen = new Set();
    page.on('console', () => {});
    await page.goto(url, { waitUntil: 'domcontentloaded' });
    for (let i = 0; i < 200 && !(await page.evaluate(() => (window.clayvanePresents || 0) >= 1)); i++) {
      const line = await placeOf(page, '#status');
      if (line && line.shown) seen.add(line.text);
      await pause(25);
    }
    await session.send('Network.emulateNetworkConditions', { offline: false, latency: 0,
      downloadThroughput: -1, uploadThroughput: -1 });
    await h.waitForPresents(page, 1);
    const lines = [...seen];
    // In per cent of the file's size where the server says it (this one does not).
    assert.ok(lines.some((l) => /^Loading CLAYVANE 3D: (\d+ % of )?\d+ KB$/.test(l)),
      `the line showed the program's file arriving: ${JSON.stringify(lines)}`);
    assert.ok(lines.some((l) => /Loading CLAYVANE 3D/.test(l)));
    assert.strictEqual((await placeOf(page, '#status')).shown, false, 'gone at the About panel');
    assert.ok(await showsAbout(page));
    await context.close();
  });
});

test('names, focus rings, help and full screen', async (t) => {
  const { server, url } = await h.servePage();
  const browser = await h.launchBrowser();
  t.after(async () => { await h.closeBrowser(browser); server.close(); });

  // The controls the page shows, each as the accessibility tree has it: the canvas and every
  // control must have a name.
  async function unnamedControls(page) {
    const canvas = await page.$('#canvas');
    const node = await page.accessibility.snapshot({ root: canvas, interestingOnly: false });
    assert.strictEqual(node.role, 'application');
    assert.strictEqual(node.name, 'CLAYVANE 3D drawing screen');
    await page.evaluate(() => { document.getElementById('help').open = true; });
    const controls = [];
    for (const control of await page.$$('a[href], button, input, select, textarea, summary, [tabindex]')) {
      if (await control.evaluate((e) => e.getClientRects().length > 0)) controls.push(control);
    }
    const unnamed = [];
    for (const control of controls) {
      const ax = await page.accessibility.snapshot({ root: control, interestingOnly: false });
      if (!ax || !ax.name || !ax.name.trim()) unnamed.push(await control.evaluate((e) => e.outerHTML.slice(0, 80)));
    }
    return { count: controls.length, unnamed };
  }

  await t.test('the accessibility tree names the canvas and every control', async () => {
    const page = await h.openPage(browser, url);
    try {
      const { count, unnamed } = await unnamedControls(page);
      assert.ok(count >= 15, `${count} controls`);
      assert.deepStrictEqual(unnamed, [], 'controls without a name');
    } finally {
      await page.close();
    }
  });

  await t.test('on a touch screen too, with the touch bar', async () => {
    const page = await browser.newPage();
    try {
      await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true });
      await page.goto(url);
      await h.waitForPresents(page, 1);
      await page.waitForSelector('#touchbar button', { visible: true, timeout: 5000 });
      const { count, unnamed } = await unnamedControls(page);
      const bar = await page.$$eval('#touchbar button', (list) => list.filter((b) => b.getClientRects().length > 0).length);
      assert.ok(bar >= 6 && count >= 15 + bar, `${count} controls, ${bar} of the touch bar`);
      assert.deepStrictEqual(unnamed, [], 'controls without a name');
    } finally {
      await page.close();
    }
  });

  await t.test('the canvas and each control show a focus ring', async (st) => {
    const page = await h.openPage(browser, url);
    st.after(() => page.isClosed() || page.close());
    const ring = (selector) => page.evaluate((s) => {
      const e = s ? document.querySelector(s) : document.activeElement;
      const style = getComputedStyle(e);
      return { what: e.outerHTML.slice(0, 60), style: style.outlineStyle,
        width: parseFloat(style.outlineWidth) };
    }, selector);
    await page.focus('#canvas');
    // The canvas is transparent over the picture: its ring is the frame's.
    const frame = await ring('#frame');
    assert.ok(frame.style !== 'none' && frame.width >= 1, `the picture's ring: ${JSON.stringify(frame)}`);
    await page.evaluate(() => document.getElementById('canvas').blur());
    const none = await ring('#frame');
    assert.ok(none.style === 'none' || none.width === 0, 'no ring without the focus');
    // From the panel's first control on with the keyboard.
    await page.evaluate(() => { document.getElementById('help').open = true; });
    await page.focus('#fullscreen');
    const seen = new Set();
    for (let i = 0; i < 40; i++) {
      await page.keyboard.press('Tab');
      const got = await ring();
      if (got.what.startsWith('<body')) break;
      seen.add(got.what);
      assert.ok(got.style !== 'none' && got.width >= 1, `no focus ring on ${got.what}`);
    }
    assert.ok(seen.size >= 8, `${seen.size} controls reached`);
    await page.close();
  });

  await t.test('the help is open on the first visit and keeps the fold it was left in', async () => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const isOpen = () => page.evaluate(() => document.getElementById('help').open);
    await page.goto(url);
    assert.strictEqual(await isOpen(), true, 'open on the first visit');
    const text = await page.evaluate(() => document.getElementById('help').textContent.replace(/\s+/g, ' '));
    for (const fact of [/right button: back/i, /arrows/, /8 2 4 6/, /Enter/, /Esc/,
      /X, Y and Z/, /x, y and z/, /3D PREVIEW/, /long press/i, /two-finger tap/i,
      /bar under the picture/, /red line is the axis/, /13 vertices/,
      /Y, T and O answer boxes .*only without a mouse/])
      assert.match(text, fact);
    await page.reload();
    assert.strictEqual(await isOpen(), false, 'folded after the first visit');
    await page.click('#help summary');
    assert.strictEqual(await isOpen(), true);
    await page.reload();
    assert.strictEqual(await isOpen(), true, 'opened again, it stays open');
    await page.click('#help summary');
    await page.reload();
    assert.strictEqual(await isOpen(), false, 'folded again, it stays folded');
    await context.close();
  });

  await t.test('Alt+Enter is full screen and back, and never reaches the program', async (st) => {
    const page = await h.openPage(browser, url, '?mouse=off');
    st.after(() => page.isClosed() || page.close());
    // Every event the page hands the program, as it is queued.
    await page.evaluate(() => {
      window.queued = [];
      const queue = window.ClayvanePage.queue;
      queue.push = function (...values) {
        window.queued.push(values);
        return Array.prototype.push.apply(this, values);
      };
    });
    const enterDowns = () => page.evaluate(() =>
      window.queued.filter((e) => e[0] === 3 && e[1] === 40).length);
    await page.focus('#canvas');
    await page.keyboard.down('Alt');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Alt');
    await page.waitForFunction(() => document.fullscreenElement === document.getElementById('screen'),
      { timeout: 5000 });
    await page.waitForFunction(() => {
      const d = document.getElementById('display');
      return d.width === Math.floor(Math.min(innerWidth, innerHeight * 4 / 3) * devicePixelRatio / 4) * 4;
    }, { timeout: 5000 });
    await page.keyboard.down('Alt');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Alt');
    await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 5000 });
    assert.strictEqual(await enterDowns(), 0, 'no Enter reached the program');
    assert.strictEqual(await page.evaluate(() => window.queued.filter((e) => e[0] === 4 && e[1] === 40).length),
      0, 'nor its release');
    // A plain Enter still does.
    await page.keyboard.press('Enter');
    assert.strictEqual(await enterDowns(), 1, 'Enter alone reaches the program');
    await page.close();
  });
});

test('manifest, icons and offline use', async (t) => {
  const { server, url } = await h.servePage();
  const browser = await h.launchBrowser();
  t.after(async () => { await h.closeBrowser(browser); server.close(); });

  await t.test('the manifest names the app and its icons, which are the vase at their sizes', async () => {
    const page = await h.openPage(browser, url);
    const href = await page.evaluate(() => document.querySelector('link[rel="manifest"]').href);
    const manifest = await (await fetch(href)).json();
    assert.strictEqual(manifest.name, 'CLAYVANE 3D');
    assert.ok(manifest.short_name && manifest.short_name.length <= 12, 'a short name');
    assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/i);
    assert.match(manifest.background_color, /^#[0-9a-f]{6}$/i);
    assert.ok(['standalone', 'fullscreen', 'minimal-ui'].includes(manifest.display));
    assert.strictEqual(new URL(manifest.start_url, href).href, url);
    const sizes = manifest.icons.map((i) => i.sizes).sort();
    assert.deepStrictEqual(sizes, ['192x192', '512x512']);
    // The window's 48 px vase, as the desktop build writes it.
    const vase = await pngPixels(page, fs.readFileSync(path.resolve(__dirname, '../../build/clayvane.png')));
    for (const icon of manifest.icons) {
      assert.strictEqual(icon.type, 'image/png');
      const bytes = Buffer.from(await (await fetch(new URL(icon.src, href))).arrayBuffer());
      const [w, hgt] = pngSize(bytes);
      assert.strictEqual(`${w}x${hgt}`, icon.sizes);
      // Each of the vase's pixels repeated the largest whole number of times, centred.
      const pixels = await pngPixels(page, bytes);
      const k = Math.floor(w / 48), margin = (w - 48 * k) / 2;
      for (const [x, y] of [[0, 0], [w - 1, w - 1], [w / 2, w / 2], [margin + 20 * k, margin + 30 * k + k - 1],
        [margin + 24 * k + 1, margin + 5 * k], [margin - 1, w / 2]]) {
        const inside = x >= margin && y >= margin && x < margin + 48 * k && y < margin + 48 * k;
        const got = pixels.slice((y * w + x) * 4, (y * w + x) * 4 + 4);
        const i = (Math.floor((y - margin) / k) * 48 + Math.floor((x - margin) / k)) * 4;
        const want = inside ? vase.slice(i, i + 4) : [0, 0, 0, 0];
        assert.deepStrictEqual(got, want, `${icon.src} at (${x}, ${y})`);
      }
    }
    // The favicon: an icon file holding the 48 px vase.
    const ico = Buffer.from(await (await fetch(url + 'favicon.ico')).arrayBuffer());
    assert.strictEqual(ico.readUInt16LE(2), 1, 'an icon file');
    assert.strictEqual(ico.readUInt16LE(4), 1, 'of one image');
    const png = ico.subarray(ico.readUInt32LE(18), ico.readUInt32LE(18) + ico.readUInt32LE(14));
    assert.deepStrictEqual(pngSize(png), [48, 48]);
    assert.deepStrictEqual(await pngPixels(page, png), vase, 'the favicon is the vase');
    // The browser reads the manifest without errors, and finds the page installable.
    const session = await page.createCDPSession();
    const read = await session.send('Page.getAppManifest');
    assert.deepStrictEqual(read.errors, []);
    await waitForWorker(page);
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    assert.deepStrictEqual(installabilityErrors, []);
    await session.detach();
    await page.close();
  });

  await t.test('after one visit the page loads with the network off', async () => {
    const context = await browser.createBrowserContext();
    const page = await h.openPage(context, url);
    await waitForWorker(page);
    await page.setOfflineMode(true);
    try {
      await page.reload();
      await h.waitForPresents(page, 1);
      await h.settle(page, 50);
      assert.ok(await showsAbout(page), 'the About panel, offline');
      assert.strictEqual(await page.evaluate(() => !!document.getElementById('notice').hidden), true);
      // The other pages of the folder's address too, whatever the query.
      await page.goto(url + '?mouse=off');
      await h.waitForPresents(page, 1);
    } finally {
      await page.setOfflineMode(false);
    }
    await page.close();
    await context.close();
  });

  await t.test('a new version of the page takes over at the next load, its old cache removed', async () => {
    const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'clayvane-page-'));
    fs.cpSync(h.PAGE_DIR, copy, { recursive: true });
    const served = await serveFolder(copy);
    const context = await browser.createBrowserContext();
    try {
      const page = await h.openPage(context, served.url);
      await waitForWorker(page);
      const before = await page.evaluate(() => caches.keys());
      // The build of a changed page: another index.html and a worker naming a new cache.
      const index = path.join(copy, 'index.html');
      fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<title>CLAYVANE 3D</title>',
        '<title>CLAYVANE 3D</title><meta name="version" content="next">'));
      const sw = path.join(copy, 'sw.js');
      fs.writeFileSync(sw, fs.readFileSync(sw, 'utf8').replace(/const CACHE = '[^']*'/,
        'const CACHE = \'clayvane-3d-next\''));
      // The load that finds the new worker; the one after it is the new version.
      await page.reload();
      await page.waitForFunction(async () => (await caches.keys()).join() === 'clayvane-3d-next',
        { timeout: 15000, polling: 100 });
      await page.reload();
      await h.waitForPresents(page, 1);
      assert.strictEqual(await page.evaluate(() => !!document.querySelector('meta[name="version"]')), true,
        'the new page');
      assert.notDeepStrictEqual(before, ['clayvane-3d-next']);
      assert.deepStrictEqual(await page.evaluate(() => caches.keys()), ['clayvane-3d-next'],
        'only the new cache is left');
      await page.close();
    } finally {
      await context.close();
      served.server.close();
      fs.rmSync(copy, { recursive: true, force: true });
    }
  });
});

test('a page that is not a secure context says so and goes on', async (t) => {
  const { server } = await h.servePage();
  const port = server.address().port;
  // Another name for 127.0.0.1, which the browser does not count as a secure address.
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'clayvane-chromium-'));
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
    '--host-resolver-rules=MAP clayvane.test 127.0.0.1', '--disable-features=HttpsUpgrades'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: process.env.CLAYVANE_CHROMIUM ||
    (fs.existsSync('/usr/lib/chromium/chromium') ? '/usr/lib/chromium/chromium' : '/usr/bin/chromium'),
  headless: false, args, defaultViewport: { width: 1200, height: 800 } });
  t.after(async () => {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
    server.close();
  });
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(`http://clayvane.test:${port}/`);
  assert.strictEqual(await page.evaluate(() => window.isSecureContext), false);
  const line = await placeOf(page, '#insecure');
  assert.ok(line.shown, 'the page says so');
  assert.match(line.text, /no offline use, no installing, and no persistent storage/);
  await page.waitForFunction(() => (window.clayvanePresents || 0) >= 1, { timeout: 10000 });
  assert.ok(await showsAbout(page), 'the program runs');
  assert.strictEqual(await page.evaluate(() => 'serviceWorker' in navigator), false);
  assert.deepStrictEqual(errors, []);
});

test('the console holds no error in normal use', async (t) => {
  const { server, url } = await h.servePage();
  const browser = await h.launchBrowser();
  t.after(async () => { await h.closeBrowser(browser); server.close(); });
  const page = await browser.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('requestfailed', (r) => errors.push('failed: ' + r.url()));
  page.on('response', (r) => { if (r.status() >= 400) errors.push(`${r.status()}: ${r.url()}`); });
  await page.goto(url);
  await h.waitForPresents(page, 1);
  // About, the MAIN MENU, the 2D SHAPER with two vertices, back, the 3D PREVIEW turned, back,
  // then FILE, Quit, Yes.
  await h.replayInBrowser(page, ['press right', 'release', 'click 50 28', 'click 405 60',
    'click 430 150', 'press right', 'release', 'click 50 36', 'key X', 'key y', 'key esc',
    ''].join('\n'), () => {});
  await quitYes(page);
  assert.strictEqual(await page.evaluate(() => window.clayvaneStatus), 0);
  await pause(300);
  assert.deepStrictEqual(errors, []);
  // The icons the page names are all there.
  const icons = await page.evaluate(() => Array.from(document.querySelectorAll('link[rel~="icon"]'),
    (l) => l.href));
  for (const icon of icons) assert.strictEqual((await fetch(icon)).status, 200, icon);
});
