// The program's input from the page: mouse and keys on the canvas become the events of the
// backend's queue (Module.clayvaneQueue), each waking the program.
'use strict';

(function (page) {
  const WIDTH = 640;
  const HEIGHT = 350;
  const canvas = document.getElementById('canvas');

  function post(kind, a, b, c) {
    page.queue.push(kind, a | 0, b | 0, c | 0);
    // The program resumes after this event's handlers, not inside them; events of one task
    // then reach it together.
    if (window.Module && Module.clayvaneWake) setTimeout(Module.clayvaneWake, 0);
  }
  page.post = post;
  const Move = 1, Buttons = 2, KeyDown = 3, KeyUp = 4, ReleaseAll = 5;

  // USB HID usages of KeyboardEvent.code names.
  const usages = {
    Enter: 40, Escape: 41, Backspace: 42, Tab: 43, Space: 44, Minus: 45, Equal: 46,
    BracketLeft: 47, BracketRight: 48, Backslash: 49, Semicolon: 51, Quote: 52, Backquote: 53,
    Comma: 54, Period: 55, Slash: 56, CapsLock: 57, PrintScreen: 70, ScrollLock: 71, Pause: 72,
    Insert: 73, Home: 74, PageUp: 75, Delete: 76, End: 77, PageDown: 78, ArrowRight: 79,
    ArrowLeft: 80, ArrowDown: 81, ArrowUp: 82, NumLock: 83, NumpadDivide: 84,
    NumpadMultiply: 85, NumpadSubtract: 86, NumpadAdd: 87, NumpadEnter: 88, Numpad0: 98,
    NumpadDecimal: 99, IntlBackslash: 100,
  };
  for (let i = 0; i < 26; i++) usages['Key' + String.fromCharCode(65 + i)] = 4 + i;
  for (let i = 1; i <= 9; i++) usages['Digit' + i] = 29 + i;
  usages.Digit0 = 39;
  for (let i = 1; i <= 12; i++) usages['F' + i] = 57 + i;
  for (let i = 1; i <= 9; i++) usages['Numpad' + i] = 88 + i;

  // Keys that stay the browser's: reload, close, new tab or window, address bar, tab switching.
  function browserKey(e) {
    if (e.code === 'F5' || e.code === 'F11' || e.code === 'F12') return true;
    if ((e.ctrlKey || e.metaKey) && ['KeyW', 'KeyT', 'KeyN', 'KeyR', 'KeyL', 'KeyQ', 'Tab',
      'PageUp', 'PageDown', 'Equal', 'Minus', 'Digit0'].includes(e.code)) return true;
    return false;
  }

  let leftAlt = false;
  page.installInput = function installInput() {
    const toPage = (e) => {
      const r = canvas.getBoundingClientRect();
      const x = Math.floor((e.clientX - r.left) * WIDTH / r.width);
      const y = Math.floor((e.clientY - r.top) * HEIGHT / r.height);
      return [Math.min(WIDTH - 1, Math.max(0, x)), Math.min(HEIGHT - 1, Math.max(0, y))];
    };
    // Browser bits: 1 left, 2 right, 4 middle, the same as the program's.
    canvas.addEventListener('mousemove', (e) => post(Move, ...toPage(e)));
    canvas.addEventListener('mousedown', (e) => {
      e.preventDefault();  // no middle-button autoscroll
      canvas.focus();
      post(Move, ...toPage(e));
      post(Buttons, e.buttons & 7);
    });
    window.addEventListener('mouseup', (e) => {
      if (e.target === canvas) {
        post(Move, ...toPage(e));
        post(Buttons, e.buttons & 7);
      } else {
        post(ReleaseAll);
      }
    });
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    canvas.addEventListener('auxclick', (e) => e.preventDefault());
    window.addEventListener('blur', () => { leftAlt = false; post(ReleaseAll); });
    canvas.addEventListener('blur', () => { leftAlt = false; post(ReleaseAll); });
    canvas.addEventListener('keydown', (e) => {
      if (e.code === 'AltLeft') leftAlt = true;
      const usage = usages[e.code];
      if (browserKey(e)) return;
      e.preventDefault();
      if (usage === undefined || e.repeat) return;
      const typed = e.key.length === 1 ? e.key.codePointAt(0) : 0;
      const mods = (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (leftAlt ? 4 : 0) |
        (e.getModifierState('CapsLock') ? 8 : 0) | (e.getModifierState('NumLock') ? 16 : 0);
      post(KeyDown, usage, typed, mods);
    });
    canvas.addEventListener('keyup', (e) => {
      if (e.code === 'AltLeft') leftAlt = false;
      const usage = usages[e.code];
      if (usage !== undefined) post(KeyUp, usage);
      if (!browserKey(e)) e.preventDefault();
    });
  };
})(window.ClayvanePage);
