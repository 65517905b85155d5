// An idle tab costs nothing between events: in the MAIN MENU the program sleeps without a timer
// until the next event, while a held key wakes it on the repeat's timing, and letting go of the
// key brings the untimed sleep back.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const h = require('./harness.js');

const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const sleepState = (page) =>
  page.evaluate(() => ({ sleeps: window.clayvaneSleeps || 0, untimed: Module.clayvaneUntimed }));

test('idle sleeps in chromium', async (t) => {
  const { server, url } = await h.servePage();
  const browser = await h.launchBrowser();
  t.after(async () => { await h.closeBrowser(browser); server.close(); });

  await t.test('the MAIN MENU sleeps until the next event, with no timer', async () => {
    const page = await h.openPage(browser, url);
    const [cx, cy] = await h.clientPoint(page, 320, 175);
    await page.mouse.click(cx, cy, { button: 'right' });  // past the About panel
    await h.settle(page, 50);
    const before = await sleepState(page);
    await pause(500);
    const after = await sleepState(page);
    assert.strictEqual(after.untimed, true, 'asleep without a time limit');
    // A 10 ms timer would have woken it about 50 times.
    assert.ok(after.sleeps - before.sleeps <= 1, `woke ${after.sleeps - before.sleeps} times`);
    assert.deepStrictEqual(page.clayvaneErrors, []);
    await page.close();
  });

  await t.test('a held key wakes the program on the repeat\'s timing', async () => {
    const page = await h.openPage(browser, url, '?mouse=off');
    await h.pressKey(page, 'o');  // the keyboard notice
    await h.settle(page);
    await h.pressKey(page, 'esc');  // the About panel
    await h.settle(page, 50);
    assert.strictEqual((await sleepState(page)).untimed, true, 'the MAIN MENU waits untimed');
    const before = await sleepState(page);
    await page.keyboard.down('ArrowRight');
    await pause(1000);
    const held = await sleepState(page);
    await page.keyboard.up('ArrowRight');
    await h.settle(page, 50);
    assert.strictEqual(held.untimed, false, 'timed sleeps while the key repeats');
    assert.ok(held.sleeps - before.sleeps >= 20, `only ${held.sleeps - before.sleeps} wake-ups`);
    assert.strictEqual((await sleepState(page)).untimed, true, 'untimed again after the release');
    assert.deepStrictEqual(page.clayvaneErrors, []);
    await page.close();
  });
});
