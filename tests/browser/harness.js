// Shared pieces of the browser tests: the built page served from 127.0.0.1, Debian's chromium
// started headless with a fresh profile, and helpers that read the canvas and drive input.
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const PAGE_DIR = process.env.CLAYVANE_PAGE_DIR ||
  path.resolve(__dirname, '../../build-web/page');
const CHROMIUM = process.env.CLAYVANE_CHROMIUM ||
  (fs.existsSync('/usr/lib/chromium/chromium') ? '/usr/lib/chromium/chromium' : '/usr/bin/chromium');

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm' };

// Serves the page folder on 127.0.0.1 at a free port.
async function servePage() {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const name = url.pathname === '/' ? 'index.html' : path.basename(url.pathname);
    const file = path.join(PAGE_DIR, name);
    fs.readFile(file, (error, data) => {
      if (error) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { 'Content-Type': TYPES[path.extname(name)] || 'application/octet-stream',
        'Cache-Control': 'max-age=3600' });
      res.end(data);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

async function launchBrowser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'clayvane-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`, '--window-size=1200,800'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: false, args,
    defaultViewport: { width: 1200, height: 800 } });
  browser.clayvaneProfile = profile;
  return browser;
}

async function closeBrowser(browser) {
  await browser.close();
  fs.rmSync(browser.clayvaneProfile, { recursive: true, force: true });
}

// The canvas's pixels as [r, g, b] at page pixel (x, y), read with getImageData.
async function canvasPixels(page) {
  const data = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data);
  });
  return { at: (x, y) => { const i = (y * 640 + x) * 4; return [data[i], data[i + 1], data[i + 2]]; } };
}

// Waits until the canvas was presented n times in all.
async function waitForPresents(page, n, timeout = 10000) {
  await page.waitForFunction((k) => (window.clayvanePresents || 0) >= k, { timeout }, n);
}

// A client position that the page maps to page pixel (x, y): the browser hands mouse
// positions over in whole CSS pixels, so the first whole one inside the pixel.
async function clientPoint(page, x, y) {
  return page.evaluate((px, py) => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return [Math.ceil(r.left + px * r.width / 640 + 1e-6),
      Math.ceil(r.top + py * r.height / 350 + 1e-6)];
  }, x, y);
}

module.exports = { servePage, launchBrowser, closeBrowser, canvasPixels, waitForPresents,
  clientPoint, PAGE_DIR };

// ---- driving the page with a replay script ----

// Waits until the page's queue is empty and the program has gone to sleep twice since, or sleeps
// without a time limit (begun with the queue empty, and ended by any new event, so it has taken
// everything), at least minMs after the call: it then waits for input.
async function settle(page, minMs = 0) {
  const start = Date.now();
  // An ended program reads no more input: what is left in the queue stays there.
  await page.waitForFunction(() => window.clayvaneStatus !== undefined ||
    (window.Module && Module.clayvaneQueue && Module.clayvaneQueue.length === 0),
  { timeout: 10000, polling: 2 });
  const sleeps = await page.evaluate(() => window.clayvaneSleeps || 0);
  // A program that has ended sleeps no more.
  await page.waitForFunction((n) => (window.clayvaneSleeps || 0) >= n + 2 ||
    (Module.clayvaneUntimed === true && Module.clayvaneQueue.length === 0) ||
    window.clayvaneStatus !== undefined, { timeout: 10000, polling: 2 }, sleeps);
  const left = minMs - (Date.now() - start);
  if (left > 0) await new Promise((r) => setTimeout(r, left));
}

// Script key names to the browser's key names.
const KEY_NAMES = { enter: 'Enter', esc: 'Escape', backspace: 'Backspace', tab: 'Tab',
  space: ' ', up: 'ArrowUp', down: 'ArrowDown', left: 'ArrowLeft', right: 'ArrowRight',
  home: 'Home', end: 'End', pgup: 'PageUp', pgdn: 'PageDown', ins: 'Insert', del: 'Delete' };
for (let i = 1; i <= 12; i++) KEY_NAMES['f' + i] = 'F' + i;
const BUTTONS = { left: 'left', right: 'right', middle: 'middle' };
// A pause after each button change, as between a person's press and release.
const BUTTON_SETTLE_MS = 45;

async function pressKey(page, name) {
  const shifted = name.startsWith('shift+');
  const base = shifted ? name.slice(6) : name;
  const key = base.length === 1 ? base : KEY_NAMES[base];
  if (!key) throw new Error('unknown key ' + name);
  if (shifted) await page.keyboard.down('Shift');
  await page.keyboard.press(key);
  if (shifted) await page.keyboard.up('Shift');
}

// Runs the replay script's input on the page; calls onShot(name, page number or -1) at each
// shot once the program has settled.
async function replayInBrowser(page, script, onShot) {
  let held = [];
  const moveTo = async (x, y) => {
    const [cx, cy] = await clientPoint(page, x, y);
    await page.mouse.move(cx, cy);
  };
  // The host pointer starts over the canvas where the program puts the mouse at start.
  await moveTo(320, 175);
  await settle(page);
  for (const raw of script.split('\n')) {
    const line = raw.trim();
    if (line === '' || line.startsWith('#')) continue;
    const [command, ...args] = line.split(/\s+/);
    switch (command) {
      case 'mouse':
        break;  // the page was opened with or without ?mouse=off
      case 'move':
        await moveTo(+args[0], +args[1]);
        await settle(page);
        break;
      case 'click': {
        await moveTo(+args[0], +args[1]);
        const button = BUTTONS[args[2] || 'left'];
        await page.mouse.down({ button });
        await settle(page, BUTTON_SETTLE_MS);
        await page.mouse.up({ button });
        await settle(page, BUTTON_SETTLE_MS);
        break;
      }
      case 'press':
        for (const b of args) {
          await page.mouse.down({ button: BUTTONS[b] });
          held.push(BUTTONS[b]);
        }
        await settle(page, BUTTON_SETTLE_MS);
        break;
      case 'release': {
        const which = args.length ? args.map((b) => BUTTONS[b]) : held;
        for (const b of which) await page.mouse.up({ button: b });
        held = held.filter((b) => !which.includes(b));
        await settle(page, BUTTON_SETTLE_MS);
        break;
      }
      case 'key':
        await pressKey(page, args[0]);
        await settle(page);
        break;
      case 'type':
        for (const c of line.slice(5)) {
          await page.keyboard.press(c);
          await settle(page);
        }
        break;
      case 'wait':
        await new Promise((r) => setTimeout(r, +args[0]));
        await settle(page);
        break;
      case 'shot':
        await settle(page, 40);
        await onShot(args[0], args.length > 1 ? +args[1] : -1);
        break;
      default:
        throw new Error('script command not handled here: ' + command);
    }
  }
}

// Runs script text on the page and checks at each shot that the canvas shows what the replay
// program's shot of the same script holds (started on the same files). The replay program
// takes its shots while the software pointer is off the page, where the canvas may show it:
// at most the pointer's box may differ, and only in the pointer's colours. Returns the native
// run.
async function replayAndCompare(page, script, initialFiles = {}, label = '', readOnly = []) {
  const scriptPath = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'clayvane-script-')), 's.replay');
  fs.writeFileSync(scriptPath, script);
  const native = nativeReplay(scriptPath, initialFiles, readOnly);
  fs.rmSync(path.dirname(scriptPath), { recursive: true, force: true });
  const shots = [];
  await replayInBrowser(page, script, async (name) => {
    const canvas = await canvasRgba(page);
    if (!native.files[name]) throw new Error(`${label}: the replay program wrote no ${name}`);
    const expected = await decodePng(page, native.files[name]);
    const diff = pixelDifference(canvas, expected);
    if (diff.count > 0 && !diff.pointerOnly)
      throw new Error(`${label}: ${name} differs from the replay's shot: ${JSON.stringify(diff)}`);
    shots.push(name);
  });
  native.shots = shots;
  return native;
}

// Decodes PNG bytes in the page, to compare them with the canvas: an array of RGBA values.
async function decodePng(page, bytes) {
  return page.evaluate(async (b64) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + b64;
    await image.decode();
    const c = document.createElement('canvas');
    c.width = image.width;
    c.height = image.height;
    const ctx = c.getContext('2d');
    ctx.drawImage(image, 0, 0);
    return Array.from(ctx.getImageData(0, 0, c.width, c.height).data);
  }, Buffer.from(bytes).toString('base64'));
}

// Where two RGBA pictures of the page differ: how many pixels, their bounding box, whether
// the first one's differing pixels are all black or white, and whether any is white. Where
// the first shows the pointer (a white arrow outlined in black) over the second, they differ
// in a box of at most 11 x 16 pixels, in black and white with some white: pointerOnly.
function pixelDifference(a, b) {
  let count = 0, x0 = 640, y0 = 350, x1 = -1, y1 = -1, onlyBlackAndWhite = true, white = false;
  for (let i = 0; i < a.length; i += 4) {
    if (a[i] === b[i] && a[i + 1] === b[i + 1] && a[i + 2] === b[i + 2]) continue;
    count++;
    const x = (i / 4) % 640, y = Math.floor(i / 4 / 640);
    x0 = Math.min(x0, x); x1 = Math.max(x1, x); y0 = Math.min(y0, y); y1 = Math.max(y1, y);
    const v = a[i];
    if (!(a[i + 1] === v && a[i + 2] === v && (v === 0 || v === 255))) onlyBlackAndWhite = false;
    if (a[i] === 255 && a[i + 1] === 255 && a[i + 2] === 255) white = true;
  }
  const width = x1 - x0 + 1, height = y1 - y0 + 1;
  const pointerOnly = count > 0 && width <= 11 && height <= 16 && onlyBlackAndWhite && white;
  return { count, x: x0, y: y0, width, height, onlyBlackAndWhite, pointerOnly };
}

async function canvasRgba(page) {
  return page.evaluate(() => {
    const c = document.getElementById('canvas');
    return Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data);
  });
}

// Runs the replay program for node on script in a fresh directory holding the given files
// (name to bytes); its status and the files it leaves.
// readOnly names files left without write bits.
function nativeReplay(scriptPath, initialFiles = {}, readOnly = []) {
  const { spawnSync } = require('node:child_process');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'clayvane-replay-'));
  for (const [name, bytes] of Object.entries(initialFiles)) {
    fs.writeFileSync(path.join(dir, name), bytes);
    if (readOnly.includes(name)) fs.chmodSync(path.join(dir, name), 0o444);
  }
  const program = path.resolve(PAGE_DIR, '../src/cli/clayvane-replay.js');
  const run = spawnSync(process.execPath, [program, scriptPath], { cwd: dir });
  const files = {};
  for (const name of fs.readdirSync(dir)) files[name] = fs.readFileSync(path.join(dir, name));
  fs.rmSync(dir, { recursive: true, force: true });
  return { status: run.status, files, stderr: String(run.stderr) };
}

// The bytes of a file of drive C: as the page's file system holds them.
async function driveFile(page, name) {
  const data = await page.evaluate((n) => Array.from(Module.FS.readFile('/CLAYVANE/' + n)), name);
  return Buffer.from(data);
}

// Opens the page (with a query) in browser (or a browser context) and waits for its first
// picture; with viewport, the page is laid out at that size from the start.
async function openPage(browser, url, query = '', viewport = null) {
  const page = await browser.newPage();
  page.clayvaneErrors = [];
  page.on('pageerror', (e) => page.clayvaneErrors.push(e.message));
  if (viewport) await page.setViewport(viewport);
  // A tab closed just before may still hold the drive's lock for a moment.
  for (let attempt = 0; ; attempt++) {
    await page.goto(url + query);
    await page.waitForFunction(() => (window.clayvanePresents || 0) >= 1 ||
      window.clayvaneRefused === true, { timeout: 10000 });
    if (!(await page.evaluate(() => window.clayvaneRefused === true))) break;
    if (attempt === 20) throw new Error('the page stays refused');
    await new Promise((r) => setTimeout(r, 100));
  }
  await page.focus('#canvas');
  await settle(page);
  return page;
}

module.exports.settle = settle;
module.exports.replayInBrowser = replayInBrowser;
module.exports.decodePng = decodePng;
module.exports.canvasRgba = canvasRgba;
module.exports.pixelDifference = pixelDifference;
module.exports.nativeReplay = nativeReplay;
module.exports.replayAndCompare = replayAndCompare;
module.exports.driveFile = driveFile;
module.exports.openPage = openPage;
module.exports.pressKey = pressKey;

// ---- what the page posts to the program ----

// From now on records what the page's input posts to the program (in window.clayvanePosted,
// each as [kind, a, b, c]); with swallow the program gets none of it, so that a sweep of keys
// or positions leaves it where it was. takePosts returns the record and puts the queue back.
async function recordPosts(page, swallow = false) {
  await page.evaluate((drop) => {
    const queue = window.ClayvanePage.queue;
    window.clayvanePosted = [];
    queue.push = function (kind, a, b, c) {
      window.clayvanePosted.push([kind, a, b, c]);
      return drop ? this.length : Array.prototype.push.call(this, kind, a, b, c);
    };
  }, swallow);
}
async function takePosts(page) {
  return page.evaluate(() => {
    delete window.ClayvanePage.queue.push;
    return window.clayvanePosted;
  });
}

// Runs replay script lines natively in a fresh folder: its status, files and messages.
function nativeLines(lines, initialFiles = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'clayvane-lines-'));
  fs.writeFileSync(path.join(dir, 's.replay'), [...lines, ''].join('\n'));
  const run = nativeReplay(path.join(dir, 's.replay'), initialFiles);
  fs.rmSync(dir, { recursive: true, force: true });
  return run;
}

module.exports.recordPosts = recordPosts;
module.exports.takePosts = takePosts;
module.exports.nativeLines = nativeLines;
