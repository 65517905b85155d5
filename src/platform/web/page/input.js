// The program's input from the page: the mouse and the pen (Pointer Events) and the keys on the
// canvas become the events of the backend's queue (Module.clayvaneQueue), each waking the
// program; what the program tells the page (Module.onTextField, onPreview, onProfileChanged)
// becomes page.textFieldOpen, page.previewShown, page.profileDiffers and calls of the functions
// in page.listeners.textField, .preview and .profileChanged. Touch is touch.js's (loaded from
// here when the page does not load it itself).
'use strict';

(function (page) {
  const WIDTH = 640;
  const HEIGHT = 350;
  const canvas = document.getElementById('canvas');

  function post(kind, a, b, c) {
    if (page.ended) return;  // an ended program takes no more input
    page.queue.push(kind, a | 0, b | 0, c | 0);
    // The program resumes after this event's handlers, not inside them; events of one task
    // then reach it together.
    if (window.Module && Module.clayvaneWake) setTimeout(Module.clayvaneWake, 0);
  }
  page.post = post;
  page.events = { Move: 1, Buttons: 2, KeyDown: 3, KeyUp: 4, ReleaseAll: 5 };
  const { Move, Buttons, KeyDown, KeyUp, ReleaseAll } = page.events;

  // Resumes the program at once, inside the running event handler, with what has been posted:
  // what it does then (opening its text field, say) counts as done in the user's gesture.
  page.wakeNow = function wakeNow() {
    if (window.Module && Module.clayvaneWake) Module.clayvaneWake();
  };

  // The page pixel under a client position, clamped to the page.
  page.toPage = function toPage(e) {
    const r = canvas.getBoundingClientRect();
    const x = Math.floor((e.clientX - r.left) * WIDTH / r.width);
    const y = Math.floor((e.clientY - r.top) * HEIGHT / r.height);
    return [Math.min(WIDTH - 1, Math.max(0, x)), Math.min(HEIGHT - 1, Math.max(0, y))];
  };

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
  page.usages = usages;

  // Keys that stay the browser's: reload, close, new tab or window, address bar, tab switching;
  // Tab and Shift+Tab move the focus on (the program has no use for Tab); Alt+Enter is full
  // screen (layout.js), never an Enter of the program's.
  function browserKey(e) {
    if (e.code === 'F5' || e.code === 'F11' || e.code === 'F12') return true;
    if (e.code === 'Tab' && !e.ctrlKey && !e.altKey && !e.metaKey) return true;
    if (e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter')) return true;
    if ((e.ctrlKey || e.metaKey) && ['KeyW', 'KeyT', 'KeyN', 'KeyR', 'KeyL', 'KeyQ', 'Tab',
      'PageUp', 'PageDown', 'Equal', 'Minus', 'Digit0'].includes(e.code)) return true;
    return false;
  }

  // What the program tells the page.
  function installHints() {
    page.listeners = page.listeners || {};
    const hint = (name, property) => (value) => {
      page[property] = value;
      for (const listener of page.listeners[name] || []) listener(value);
    };
    page.textFieldOpen = false;
    page.previewShown = false;
    page.profileDiffers = false;
    Module.onTextField = hint('textField', 'textFieldOpen');
    Module.onPreview = hint('preview', 'previewShown');
    Module.onProfileChanged = hint('profileChanged', 'profileDiffers');
  }

  // Touch is touch.js's; a pen works as the mouse does (the tip is the left button, its side
  // button the right one).
  const isMouse = (e) => e.pointerType !== 'touch';

  let leftAlt = false;
  let installed = false;
  page.installInput = function installInput() {
    if (window.Module) installHints();
    if (installed) return;
    installed = true;
    // Each pointer event gives its position, and then its buttons when they changed: a press
    // or release comes with the position it was made at. Browser bits: 1 left, 2 right, 4
    // middle, the same as the program's.
    let buttons = 0;
    const pointer = (e) => {
      post(Move, ...page.toPage(e));
      const now = e.buttons & 7;
      if (now !== buttons) {
        buttons = now;
        post(Buttons, now);
      }
    };
    const letGo = () => {
      buttons = 0;
      post(ReleaseAll);
    };
    canvas.addEventListener('pointermove', (e) => { if (isMouse(e)) pointer(e); });
    canvas.addEventListener('pointerdown', (e) => {
      if (!isMouse(e)) return;
      canvas.focus();
      pointer(e);
    });
    // A release outside the canvas lets go of every button and key.
    window.addEventListener('pointerup', (e) => {
      if (!isMouse(e)) return;
      if (e.target === canvas) pointer(e); else letGo();
    });
    window.addEventListener('pointercancel', (e) => { if (isMouse(e)) letGo(); });
    // No middle-button autoscroll, no text selection by a drag (the focus is given above).
    canvas.addEventListener('mousedown', (e) => e.preventDefault());
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    canvas.addEventListener('auxclick', (e) => e.preventDefault());
    window.addEventListener('blur', () => { leftAlt = false; letGo(); });
    canvas.addEventListener('blur', () => { leftAlt = false; letGo(); });
    canvas.addEventListener('keydown', (e) => {
      if (e.code === 'AltLeft') leftAlt = true;
      if (browserKey(e)) return;
      e.preventDefault();
      const usage = usages[e.code];
      if (usage === undefined || e.repeat) return;
      const typed = e.key.length === 1 ? e.key.codePointAt(0) : 0;
      const mods = (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (leftAlt ? 4 : 0) |
        (e.getModifierState('CapsLock') ? 8 : 0) | (e.getModifierState('NumLock') ? 16 : 0);
      post(KeyDown, usage, typed, mods);
    });
    // Every release is passed on: a key that went down before Ctrl did must not stay down.
    canvas.addEventListener('keyup', (e) => {
      if (e.code === 'AltLeft') leftAlt = false;
      const usage = usages[e.code];
      if (usage !== undefined) post(KeyUp, usage);
      if (!browserKey(e)) e.preventDefault();
    });
  };

  // touch.js, when the page does not load it itself (looked for once the page is parsed, so
  // that a script tag after this one counts): it installs itself once loaded.
  const loadTouch = () => {
    if (page.touchLoaded || document.querySelector('script[src="touch.js"]')) return;
    const script = document.createElement('script');
    script.src = 'touch.js';
    document.body.appendChild(script);
  };
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', loadTouch);
  else loadTouch();
})(window.ClayvanePage);
