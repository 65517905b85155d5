// Shared pieces of the drive's browser tests (storage, uploads): shape files made from
// vertices, files added through the panel's chooser or dropped on the page, the dialogs'
// answers, the drive as the panel, the page's file system and the browser's storage hold it,
// and replay script parts that draw, save and quit.
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const EXAMPLES = path.resolve(__dirname, '../../examples');
const VASE = fs.readFileSync(path.join(EXAMPLES, 'SAMPLE.POT'));

// A shape file's 6-byte real of v: exponent byte (bias 129), then 39 fraction bits from the
// lowest byte up, the sign in the top bit of the last byte. Exact for the numbers used here.
function real48(v) {
  const bytes = Buffer.alloc(6);
  if (v === 0) return bytes;
  const magnitude = Math.abs(v);
  let exponent = Math.floor(Math.log2(magnitude));
  if (2 ** exponent > magnitude) exponent--;
  bytes[0] = exponent + 129;
  let fraction = (magnitude / 2 ** exponent - 1) * 2 ** 39;
  for (let i = 1; i < 6; i++) {
    bytes[i] = fraction % 256;
    fraction = Math.floor(fraction / 256);
  }
  if (v < 0) bytes[5] |= 0x80;
  return bytes;
}
function shapeFile(vertices) {
  return Buffer.concat(vertices.flatMap(([x, y]) => [real48(x), real48(y)]));
}

// Answers the page's dialogs from a queue: true accepts (a prompt with its offered text),
// false dismisses, a string is typed into a prompt. Each dialog is recorded.
function answerDialogs(page) {
  const answers = [];
  const seen = [];
  page.on('dialog', async (dialog) => {
    seen.push({ type: dialog.type(), message: dialog.message(), offered: dialog.defaultValue() });
    const answer = answers.shift();
    if (answer === false) await dialog.dismiss();
    else if (answer === true || answer === undefined) {
      await dialog.accept(dialog.type() === 'prompt' ? dialog.defaultValue() : undefined);
    } else {
      await dialog.accept(answer);
    }
  });
  return { answers, seen };
}

const messageText = (page) => page.evaluate(() => document.getElementById('message').textContent);

// Adds files (name to bytes, in order) through the panel's file chooser; resolves with the
// message once it has a line for each of them.
async function upload(page, files, timeout = 5000) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'clayvane-upload-'));
  const paths = Object.entries(files).map(([name, bytes]) => {
    fs.writeFileSync(path.join(dir, name), bytes);
    return path.join(dir, name);
  });
  await page.evaluate(() => { document.getElementById('message').textContent = ''; });
  const input = await page.$('#upload');
  await input.uploadFile(...paths);
  await page.waitForFunction((n) => {
    const text = document.getElementById('message').textContent;
    return text !== '' && !text.startsWith('Waiting') && text.split('\n').length >= n;
  }, { timeout }, paths.length);
  fs.rmSync(dir, { recursive: true, force: true });
  return messageText(page);
}

// Drops files (name to bytes) on the page as one drop; resolves with the message once it has
// a line for each.
async function drop(page, files) {
  const list = Object.entries(files).map(([name, bytes]) => [name, Buffer.from(bytes).toString('base64')]);
  await page.evaluate((items) => {
    document.getElementById('message').textContent = '';
    const data = new DataTransfer();
    for (const [name, b64] of items)
      data.items.add(new File([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))], name));
    const target = document.getElementById('panel');
    for (const type of ['dragenter', 'dragover', 'drop'])
      target.dispatchEvent(new DragEvent(type, { dataTransfer: data, bubbles: true, cancelable: true }));
  }, list);
  await page.waitForFunction((n) => document.getElementById('message').textContent.split('\n').length >= n &&
    document.getElementById('message').textContent !== '', { timeout: 5000 }, list.length);
  return messageText(page);
}

// The names the panel lists, and the names in the page's folder.
const listed = (page) => page.evaluate(() =>
  Array.from(document.querySelectorAll('#files a[data-file]')).map((a) => a.dataset.file));
const driveNames = (page) => page.evaluate(() =>
  Module.FS.readdir('/CLAYVANE').filter((n) => n !== '.' && n !== '..').sort());

// The files the browser's storage holds (what a reload loads): name to bytes.
async function storedFiles(page) {
  const files = await page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/CLAYVANE');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const out = {};
      const tx = db.transaction(['FILE_DATA'], 'readonly');
      const cursor = tx.objectStore('FILE_DATA').openCursor();
      cursor.onsuccess = () => {
        const at = cursor.result;
        if (!at) return;
        if (typeof at.key === 'string' && at.key.startsWith('/CLAYVANE/'))
          out[at.key.slice(10)] = Array.from(at.value.contents);
        at.continue();
      };
      tx.oncomplete = () => { db.close(); resolve(out); };
    };
  }));
  const result = {};
  for (const name of Object.keys(files).sort()) result[name] = Buffer.from(files[name]);
  return result;
}

// Script parts: past the About panel; the vase's outline drawn in the 2D SHAPER and back to the
// MAIN MENU; the FILE menu (from the MAIN MENU); and in the FILE menu: Save under a name, New,
// Load's file picker, and Quit with Yes.
const vaseLines = fs.readFileSync(path.join(EXAMPLES, 'vase.replay'), 'utf8').split('\n');
const outline = vaseLines.slice(vaseLines.indexOf('click 50 28') + 1, vaseLines.indexOf('shot editor.png'))
  .filter((l) => !l.startsWith('#'));
const script = (...parts) => ['mouse on', ...parts.flat(), ''].join('\n');
// More lines for a script.
const lines = (...parts) => [...parts.flat(), ''].join('\n');
const START = ['press right', 'release'];
const DRAW_VASE = ['click 50 28', ...outline, 'press right', 'release'];
const FILE_MENU = ['click 50 20'];
const saveAs = (name) => ['click 50 44', 'type ' + name, 'key enter'];
const NEW = ['click 50 28', 'click 280 111'];
const PICKER = ['click 50 36'];
const QUIT = ['click 50 68', 'click 280 111'];

// FILE (unless the FILE menu is open), Quit and Yes, then waits until the program has ended
// (the events that follow the Yes are never taken, so the replay's own wait would not end).
async function quit(page, h, inFileMenu = false) {
  await h.replayInBrowser(page, script(inFileMenu ? [] : FILE_MENU, 'click 50 68'), async () => {});
  const [x, y] = await h.clientPoint(page, 280, 111);
  await page.mouse.move(x, y);
  await h.settle(page);
  await page.mouse.down();
  await h.settle(page, 45);
  await page.mouse.up();
  await page.waitForFunction(() => window.clayvaneStatus !== undefined, { timeout: 10000 });
}

module.exports = { VASE, real48, shapeFile, answerDialogs, messageText, upload, drop, listed,
  driveNames, storedFiles, script, lines, START, DRAW_VASE, FILE_MENU, saveAs, NEW, PICKER, QUIT, quit };
