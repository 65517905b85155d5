// Touch on the page: a tap on the canvas is a left click where it was made, a long press and a
// two-finger tap go back as the right button does, and a finger that moves more than a tap may
// takes the pointer with it. A bar of large buttons under the picture (#touchbar, shown on a
// device whose primary pointer is coarse, or from the first touch or pen on) gives what the
// keyboard and the right button give; while the program's text field is open, a text input in
// the bar brings up the device's keyboard and passes what is typed on to the program.
'use strict';

(function (page) {
  // Loaded once, whether by the page or by input.js.
  if (page.touchLoaded) return;
  page.touchLoaded = true;
  const LONG_PRESS_MS = 500;
  const SLOP_PX = 8;  // CSS pixels a finger may move and still tap
  const canvas = document.getElementById('canvas');
  const { Move, Buttons, KeyDown, KeyUp } = page.events;
  // The program reads buttons when it has a mouse, and keys (Y, T, O for the boxes) without.
  const mouseOff = new URLSearchParams(location.search).get('mouse') === 'off';

  const ENTER = 40, ESCAPE = 41, BACKSPACE = 42;
  const letter = (c) => page.usages['Key' + c.toUpperCase()];

  // A key pressed and let go; typed is the character it types (0 for none), shift 1 with Shift.
  function key(usage, typed = 0, shift = 0) {
    page.post(KeyDown, usage, typed, shift);
    page.post(KeyUp, usage);
  }
  function typeLetter(c) {
    key(letter(c), c.codePointAt(0), c === c.toUpperCase() ? 1 : 0);
  }
  // A button change and its release, where the pointer is.
  function click(buttons) {
    page.post(Buttons, buttons);
    page.post(Buttons, 0);
  }
  // Back: the right button with a mouse, Esc without.
  function back() {
    if (mouseOff) key(ESCAPE); else click(2);
  }

  // The bar: each button sends what the program reads for it.
  const answers = {
    Back: back,
    Esc: () => key(ESCAPE),
    Enter: () => key(ENTER),
    Yes: () => { if (mouseOff) typeLetter('y'); else click(3); },  // left and right together
    No: () => { if (mouseOff) typeLetter('t'); else click(4); },   // the middle button
    Ok: () => { if (mouseOff) typeLetter('o'); else click(5); },   // left and middle together
  };
  const ROTATIONS = ['X', 'x', 'Y', 'y', 'Z', 'z'];

  const STYLE = `
#canvas { touch-action: none; -webkit-user-select: none; user-select: none;
  -webkit-touch-callout: none; }
#touchbar { display: flex; flex-wrap: wrap; justify-content: center; gap: 6px;
  margin: 8px 0 0; max-width: 100%; line-height: normal; }
#touchbar button { min-width: 48px; min-height: 44px; padding: 6px 10px; font-size: 16px;
  touch-action: manipulation; -webkit-user-select: none; user-select: none; }
#touchbar .rotate { display: flex; gap: 6px; }
#touchbar[hidden], #touchbar [hidden] { display: none !important; }
#touchtext { flex: 1 1 100%; min-height: 40px; font-size: 18px; padding: 4px 8px;
  text-transform: uppercase; box-sizing: border-box; }
`;

  let bar = null;
  let rotate = null;
  let text = null;
  let typedSoFar = '';  // the text input's value as last passed on

  function button(label, action, title) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = label;
    b.dataset.send = label;
    if (title) b.title = title;
    // The click comes at once (touch-action: manipulation), and the program answers inside it.
    b.addEventListener('click', () => {
      action();
      page.wakeNow();
    });
    return b;
  }

  function makeBar() {
    const style = document.createElement('style');
    style.textContent = STYLE;
    document.head.appendChild(style);
    bar = document.createElement('div');
    bar.id = 'touchbar';
    bar.setAttribute('role', 'toolbar');
    bar.setAttribute('aria-label', 'CLAYVANE 3D keys and buttons');
    bar.hidden = true;
    text = document.createElement('input');
    text.id = 'touchtext';
    text.type = 'text';
    text.hidden = true;
    text.autocomplete = 'off';
    text.spellcheck = false;
    text.setAttribute('autocapitalize', 'characters');
    text.setAttribute('aria-label', 'Text for the program\'s field');
    bar.appendChild(text);
    const titles = { Back: 'Back (the right button)', Yes: 'Yes in a box', No: 'No in a box',
      Ok: 'Ok in a box' };
    for (const [label, action] of Object.entries(answers))
      bar.appendChild(button(label, action, titles[label]));
    rotate = document.createElement('span');
    rotate.className = 'rotate';
    rotate.hidden = true;
    for (const c of ROTATIONS) rotate.appendChild(button(c, () => typeLetter(c), 'Turn ' + c));
    bar.appendChild(rotate);
    const frame = document.getElementById('frame');
    frame.insertAdjacentElement('afterend', bar);
  }

  function showBar() {
    if (!bar.hidden) return;
    bar.hidden = false;
    if (page.fitCanvas) page.fitCanvas();
  }

  // The text input: open with the program's field, and focused at once, inside the tap that
  // opened it, so that the device's keyboard comes up.
  function textField(open) {
    if (open && !bar.hidden) {
      text.value = '';
      typedSoFar = '';
      text.hidden = false;
      text.focus();
      if (page.fitCanvas) page.fitCanvas();
    } else if (!open && !text.hidden) {
      const focused = document.activeElement === text;
      text.hidden = true;
      text.value = '';
      typedSoFar = '';
      if (focused) canvas.focus();
      if (page.fitCanvas) page.fitCanvas();
    }
  }

  // What the input's value became is passed on as keys: a Backspace for each character gone
  // from the end, then the characters added (a device keyboard changes the value as it likes,
  // word by word or a letter at a time).
  function passTyping() {
    const now = text.value;
    let same = 0;
    while (same < typedSoFar.length && same < now.length && typedSoFar[same] === now[same]) same++;
    for (let i = same; i < typedSoFar.length; i++) key(BACKSPACE);
    for (const c of now.slice(same)) {
      const code = c.codePointAt(0);
      // A character of its own key id, which the program takes as the character typed.
      if (code >= 0x20 && code <= 0x7e) key(0x100 + code, code);
    }
    typedSoFar = now;
    page.wakeNow();
  }

  function textKey(e) {
    const keys = { Enter: ENTER, Escape: ESCAPE };
    let usage = keys[e.key];
    // A Backspace in an empty input changes nothing there, but still deletes in the field.
    if (e.key === 'Backspace' && text.value === '') usage = BACKSPACE;
    if (usage === undefined) return;
    e.preventDefault();
    key(usage);
    page.wakeNow();
  }

  // Touch on the canvas: the fingers down, and the gesture they make.
  const fingers = new Map();  // pointerId -> where it went down (client position)
  let gesture = null;         // { at, fingers, moved, done, timer }

  function endGesture() {
    if (gesture) clearTimeout(gesture.timer);
    gesture = null;
  }

  // A right-button click where the finger is, as a tap is a left one.
  function longPress() {
    if (!gesture || gesture.done) return;
    gesture.done = true;
    page.post(Move, ...gesture.at);
    back();
    page.wakeNow();
  }

  function touchDown(e) {
    if (e.pointerType !== 'touch') return;
    e.preventDefault();
    fingers.set(e.pointerId, { x: e.clientX, y: e.clientY });
    if (fingers.size === 1) {
      // The pointer stays until the finger lifts or moves: the tap's picture then is the first
      // since the last one, and may be shown at once.
      endGesture();
      gesture = { at: page.toPage(e), fingers: 1, moved: false, done: false,
        timer: setTimeout(longPress, LONG_PRESS_MS) };
    } else if (gesture) {
      gesture.fingers = Math.max(gesture.fingers, fingers.size);
      clearTimeout(gesture.timer);
    }
  }

  function touchMove(e) {
    const start = fingers.get(e.pointerId);
    if (e.pointerType !== 'touch' || !start || !gesture) return;
    if (Math.hypot(e.clientX - start.x, e.clientY - start.y) > SLOP_PX && !gesture.moved) {
      gesture.moved = true;
      clearTimeout(gesture.timer);
    }
    // One finger that moves takes the pointer with it; two are no tap once they move.
    if (gesture.moved && gesture.fingers === 1 && !gesture.done) page.post(Move, ...page.toPage(e));
  }

  function touchUp(e) {
    if (e.pointerType !== 'touch' || !fingers.has(e.pointerId)) return;
    fingers.delete(e.pointerId);
    if (fingers.size > 0 || !gesture) return;
    const done = gesture;
    endGesture();
    if (done.done || done.moved) return;
    if (done.fingers >= 2) {
      back();
    } else {
      page.post(Move, ...done.at);
      click(1);
    }
    page.wakeNow();
  }

  function touchCancel(e) {
    if (e.pointerType !== 'touch') return;
    fingers.delete(e.pointerId);
    if (fingers.size === 0) endGesture();
  }

  let installed = false;
  page.installTouch = function installTouch() {
    if (installed) return;
    installed = true;
    makeBar();
    text.addEventListener('input', passTyping);
    text.addEventListener('keydown', textKey);
    page.listeners = page.listeners || {};
    (page.listeners.textField = page.listeners.textField || []).push(textField);
    (page.listeners.preview = page.listeners.preview || []).push((shown) => {
      rotate.hidden = !shown;
      if (page.fitCanvas) page.fitCanvas();
    });
    canvas.addEventListener('pointerdown', touchDown);
    canvas.addEventListener('pointermove', touchMove);
    canvas.addEventListener('pointerup', touchUp);
    canvas.addEventListener('pointercancel', touchCancel);
    // The bar from the first touch or pen on, or at once where the primary pointer is coarse.
    const coarse = matchMedia('(pointer: coarse)');
    if (coarse.matches) showBar();
    coarse.addEventListener('change', () => { if (coarse.matches) showBar(); });
    // After the canvas's own handlers, which take the tap's place in the picture as it was.
    window.addEventListener('pointerdown', (e) => {
      if (e.pointerType === 'touch' || e.pointerType === 'pen') showBar();
    });
  };
  // The page's elements are all there (the scripts come last): nothing to wait for.
  page.installTouch();
})(window.ClayvanePage);
