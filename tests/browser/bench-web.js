// Figures of the page in Debian's chromium, headless (printed, never asserted): the size of
// everything the page serves (raw and gzipped), page load to the About panel with a warm cache
// and with the network off (from the service worker's cache), input to changed canvas for
// clicks, taps and keys, and the CPU cost of a tab waiting in the MAIN MENU over a blank page's.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const h = require('./harness.js');

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const fmt = (ms) => ms.toFixed(1) + ' ms';
// The goals the figures missed, named at the end.
const missed = [];
const goal = (what, value, limit, unit) => {
  if (value > limit) missed.push(`${what}: ${value.toFixed(unit === '%' ? 2 : 1)} ${unit} over ${limit} ${unit}`);
};

// Every file the page serves: the program, the page's scripts, its service worker, manifest
// and icons.
function sizes() {
  let raw = 0, gz = 0;
  for (const name of fs.readdirSync(h.PAGE_DIR).sort()) {
    const bytes = fs.readFileSync(path.join(h.PAGE_DIR, name));
    const packed = zlib.gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    gz += packed;
    console.log(`size ${name}: ${bytes.length} bytes, gzipped ${packed}`);
  }
  console.log(`size of the page, all its files: ${(raw / 1048576).toFixed(3)} MB, gzipped ` +
    `${(gz / 1048576).toFixed(3)} MB (goal: at most 1.5 MB, 0.4 MB gzipped)`);
  goal('size of the page', raw / 1048576, 1.5, 'MB');
  goal('size of the page gzipped', gz / 1048576, 0.4, 'MB');
}

async function loadToAbout(browser, url) {
  const page = await browser.newPage();
  await page.goto(url);  // fills the cache
  await h.waitForPresents(page, 1);
  const times = [];
  while (times.length < 10) {
    await page.reload();
    await page.waitForFunction(() => window.clayvaneFirstPresentMs !== undefined ||
      window.clayvaneRefused === true, { timeout: 10000 });
    // The page before the reload may still hold the drive's lock for a moment.
    if (await page.evaluate(() => window.clayvaneRefused === true)) continue;
    times.push(await page.evaluate(() => window.clayvaneFirstPresentMs));
  }
  console.log(`page load to the About panel, warm cache: median ${fmt(median(times))}, ` +
    `max ${fmt(Math.max(...times))} over ${times.length} loads (goal: at most 300 ms)`);
  goal('page load to the About panel', median(times), 300, 'ms');
  await page.close();
}

// Reloads with the network off after one visit: the page and the program from the service
// worker's cache.
async function offlineToAbout(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(url);
  await h.waitForPresents(page, 1);
  await page.waitForFunction(async () => !!navigator.serviceWorker.controller &&
    (await caches.keys()).length === 1, { timeout: 15000, polling: 100 });
  await page.setOfflineMode(true);
  const times = [];
  while (times.length < 10) {
    await page.reload();
    await page.waitForFunction(() => window.clayvaneFirstPresentMs !== undefined ||
      window.clayvaneRefused === true, { timeout: 10000 });
    if (await page.evaluate(() => window.clayvaneRefused === true)) continue;
    times.push(await page.evaluate(() => window.clayvaneFirstPresentMs));
  }
  await page.setOfflineMode(false);
  console.log(`reload with the network off to the About panel: median ${fmt(median(times))}, ` +
    `max ${fmt(Math.max(...times))} over ${times.length} loads (goal: at most 150 ms)`);
  goal('reload with the network off to the About panel', median(times), 150, 'ms');
  await page.close();
  await context.close();
}

// Milliseconds from each input event (the timestamp of the first of the given types) to the
// next picture on the canvas: a press of a button or key, the lift of a finger (a tap is
// known to be one when the finger lifts).
async function timeInput(page, act, types = ['pointerdown', 'mousedown', 'keydown']) {
  await page.evaluate((list) => {
    window.benchInputAt = undefined;
    if (window.benchNote) for (const type of window.benchTypes) window.removeEventListener(type, window.benchNote, true);
    window.benchNote = (e) => { if (window.benchInputAt === undefined) window.benchInputAt = e.timeStamp; };
    window.benchTypes = list;
    for (const type of list) window.addEventListener(type, window.benchNote, true);
  }, types);
  const before = await page.evaluate(() => window.clayvanePresents);
  await page.evaluate(() => { window.benchInputAt = undefined; });
  await act();
  await page.waitForFunction((n) => window.clayvanePresents > n, { timeout: 5000 }, before);
  const ms = await page.evaluate(() => window.clayvaneLastPresentMs - window.benchInputAt);
  await h.settle(page, 50);
  return ms;
}

async function inputLatency(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await h.openPage(context, url);
  const click = async (x, y, button) => {
    const [cx, cy] = await h.clientPoint(page, x, y);
    await page.mouse.move(cx, cy);
    await h.settle(page, 50);
    return timeInput(page, async () => {
      await page.mouse.down({ button });
      await page.mouse.up({ button });
    });
  };
  await click(320, 250, 'right');  // the About panel
  const clicks = [];
  for (let i = 0; i < 10; i++) {
    clicks.push(await click(50, 20, 'left'));    // MAIN MENU: FILE opens the FILE menu
    clicks.push(await click(320, 250, 'right')); // back to the MAIN MENU
  }
  console.log(`click to changed canvas: median ${fmt(median(clicks))}, max ${fmt(Math.max(...clicks))} over ${clicks.length} clicks (goal: at most 16 ms)`);
  goal('click to changed canvas', median(clicks), 16, 'ms');
  await page.close();
  await context.close();

  if (fs.existsSync(path.join(h.PAGE_DIR, 'touch.js'))) await tapLatency(browser, url);

  const keyContext = await browser.createBrowserContext();
  const keyPage = await h.openPage(keyContext, url, '?mouse=off');
  await h.pressKey(keyPage, 'o');
  await h.settle(keyPage, 50);
  await h.pressKey(keyPage, 'esc');
  await h.settle(keyPage, 100);
  const keys = [];
  for (let i = 0; i < 10; i++) {
    keys.push(await timeInput(keyPage, () => h.pressKey(keyPage, 'down')));
    keys.push(await timeInput(keyPage, () => h.pressKey(keyPage, 'up')));
  }
  console.log(`key to changed canvas: median ${fmt(median(keys))}, max ${fmt(Math.max(...keys))} over ${keys.length} keys (goal: at most 16 ms)`);
  goal('key to changed canvas', median(keys), 16, 'ms');
  await keyPage.close();
  await keyContext.close();
}

// Taps on a phone-sized touch screen: FILE on the canvas opens the FILE menu, the touch bar's
// Back closes it.
async function tapLatency(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true });
  await page.goto(url);
  await h.waitForPresents(page, 1);
  await page.waitForSelector('#touchbar button', { visible: true, timeout: 5000 });
  await h.settle(page, 50);
  const back = await page.evaluateHandle(() => Array.from(document.querySelectorAll('#touchbar button'))
    .find((b) => b.textContent.trim() === 'Back'));
  // A finger rests on the glass for about a tenth of a second in a tap. (A tap lifted in the
  // same instant as it touched, as page.touchscreen.tap sends it, has its lift held back by the
  // browser until the next frame, 10 to 15 ms, whatever the page does.)
  const tap = async (x, y) => {
    await page.touchscreen.touchStart(x, y);
    await new Promise((resolve) => setTimeout(resolve, 80));
    await page.touchscreen.touchEnd();
  };
  const tapBack = async () => {
    const box = await back.boundingBox();
    await tap(box.x + box.width / 2, box.y + box.height / 2);
  };
  const lift = ['pointerup'];
  await timeInput(page, tapBack, lift);  // the About panel
  const taps = [];
  for (let i = 0; i < 10; i++) {
    const [cx, cy] = await h.clientPoint(page, 50, 20);
    taps.push(await timeInput(page, () => tap(cx, cy), lift));
    taps.push(await timeInput(page, tapBack, lift));
  }
  console.log(`tap (from the finger's lift) to changed canvas: median ${fmt(median(taps))}, max ${fmt(Math.max(...taps))} over ${taps.length} taps (goal: at most 16 ms)`);
  goal('tap to changed canvas', median(taps), 16, 'ms');
  await page.close();
  await context.close();
}

// CPU seconds used so far by the browser's process and all its descendants.
function treeCpuSeconds(rootPid) {
  const ticks = Number(require('node:child_process').execSync('getconf CLK_TCK'));
  const procs = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      procs.set(+entry, { ppid: +fields[1], cpu: (+fields[11]) + (+fields[12]) });
    } catch (e) { /* gone */ }
  }
  let total = 0;
  const inTree = (pid) => { for (let p = pid; p > 1; p = procs.get(p) ? procs.get(p).ppid : 0) if (p === rootPid) return true; return false; };
  for (const [pid, info] of procs) if (inTree(pid)) total += info.cpu;
  return total / ticks;
}

async function idleCost(url) {
  const measure = async (open) => {
    const browser = await h.launchBrowser();
    try {
      await open(browser);
      await new Promise((r) => setTimeout(r, 2000));
      const pid = browser.process().pid;
      const start = treeCpuSeconds(pid);
      await new Promise((r) => setTimeout(r, 10000));
      return (treeCpuSeconds(pid) - start) / 10;
    } finally {
      await h.closeBrowser(browser);
    }
  };
  const blank = await measure(async (b) => { const p = await b.newPage(); await p.goto('about:blank'); });
  // What waking every 10 ms costs by itself: a blank page with a 10 ms timer and nothing else.
  const timer = await measure(async (b) => {
    const p = await b.newPage();
    await p.goto('about:blank');
    await p.evaluate(() => { const loop = () => setTimeout(loop, 10); loop(); });
  });
  const menu = await measure(async (b) => {
    const p = await h.openPage(b, url);
    const [cx, cy] = await h.clientPoint(p, 320, 250);
    await p.mouse.move(cx, cy);
    await p.mouse.down({ button: 'right' });
    await p.mouse.up({ button: 'right' });
    await h.settle(p, 100);
  });
  console.log(`a tab waiting in the MAIN MENU: ${(menu * 100).toFixed(2)}% of a core, a blank page ` +
    `${(blank * 100).toFixed(2)}%: ${((menu - blank) * 100).toFixed(2)}% above it over 10 s (goal: at most 1%); ` +
    `a blank page with only a 10 ms timer: ${((timer - blank) * 100).toFixed(2)}% above it`);
  goal('a tab waiting in the MAIN MENU above a blank page', (menu - blank) * 100, 1, '%');
}

(async () => {
  sizes();
  const { server, url } = await h.servePage();
  const browser = await h.launchBrowser();
  try {
    await loadToAbout(browser, url);
    await offlineToAbout(browser, url);
    await inputLatency(browser, url);
  } finally {
    await h.closeBrowser(browser);
  }
  await idleCost(url);
  server.close();
  if (missed.length === 0) console.log('missed goals: none');
  for (const line of missed) console.log('missed goals: ' + line);
})().catch((e) => { console.error(e); process.exit(1); });
