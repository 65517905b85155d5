// The page around the program: one tab at a time, the canvas's size and input, the file panel
// of drive C: (downloads, the mesh files of each .POT and added .POT files), and the page shown
// when the program has ended.
'use strict';

(function () {
  const WIDTH = 640;
  const HEIGHT = 350;
  const DRIVE = '/CLAYVANE';
  const MAX_UPLOAD = 1024 * 1024;
  const canvas = document.getElementById('canvas');
  const queue = [];

  function post(kind, a, b, c) {
    queue.push(kind, a | 0, b | 0, c | 0);
    // The program resumes after this event's handlers, not inside them; events of one task
    // then reach it together.
    if (window.Module && Module.clayvaneWake) setTimeout(Module.clayvaneWake, 0);
  }
  const Move = 1, Buttons = 2, KeyDown = 3, KeyUp = 4, ReleaseAll = 5;

  const display = document.getElementById('display');

  // The largest 4:3 picture that fits, in whole device pixels so that it stays sharp. The
  // display has the device's own pixels, so a resize or a page zoom has the program draw it
  // again for the new size.
  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const panel = document.getElementById('panel').getBoundingClientRect();
    const availW = Math.max(320, document.documentElement.clientWidth - panel.width - 60);
    const availH = Math.max(240, window.innerHeight - 16);
    let w = Math.min(availW, availH * 4 / 3);
    w = Math.floor(w * ratio / 4) * 4 / ratio;
    for (const c of [canvas, display]) {
      c.style.width = w + 'px';
      c.style.height = (w * 3 / 4) + 'px';
    }
    const width = Math.round(w * ratio), height = Math.round(w * 3 / 4 * ratio);
    if (display.width === width && display.height === height) return;
    display.width = width;
    display.height = height;
    if (window.Module) {
      Module.clayvaneDisplayChanged = true;
      if (Module.clayvaneWake) setTimeout(Module.clayvaneWake, 0);
    }
  }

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
  function installInput() {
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
  }

  // ---- the file panel ----
  const message = document.getElementById('message');
  function say(text) { message.textContent = text; }

  function driveFiles() {
    try {
      return Module.FS.readdir(DRIVE).filter((n) => /\.(POT|WRL)$/i.test(n)).sort();
    } catch (e) {
      return [];
    }
  }

  function download(name) {
    saveBytes(name, Module.FS.readFile(DRIVE + '/' + name));
  }

  function saveBytes(name, bytes) {
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  function listFiles() {
    const list = document.getElementById('files');
    list.textContent = '';
    for (const name of driveFiles()) {
      const item = document.createElement('li');
      const link = document.createElement('a');
      link.href = '#';
      link.textContent = name;
      link.dataset.file = name;
      link.addEventListener('click', (e) => { e.preventDefault(); download(name); });
      item.appendChild(link);
      if (/\.POT$/i.test(name)) {
        for (const [format, label] of MESH_FORMATS) {
          const mesh = document.createElement('a');
          mesh.href = '#';
          mesh.className = 'mesh';
          mesh.textContent = label;
          mesh.dataset.shape = name;
          mesh.dataset.format = format;
          mesh.addEventListener('click', (e) => { e.preventDefault(); downloadMesh(name, format); });
          item.appendChild(mesh);
        }
      }
      list.appendChild(item);
    }
  }

  const NAME_CHARS = /[^A-Z0-9_\-$~!#%&'(){}@^`]/g;
  function isShortName(name) {
    return /^[A-Z0-9_\-$~!#%&'(){}@^`]{1,8}(\.[A-Z0-9_\-$~!#%&'(){}@^`]{0,3})?$/.test(name);
  }
  function shortNameFor(name) {
    const upper = name.toUpperCase();
    const dot = upper.lastIndexOf('.');
    const stem = (dot > 0 ? upper.slice(0, dot) : upper).replace(NAME_CHARS, '').slice(0, 8);
    return (stem || 'NONAME') + '.POT';
  }

  function validShape(bytes) {
    const ptr = Module._malloc(Math.max(1, bytes.length));
    try {
      Module.HEAPU8.set(bytes, ptr);
      return Module._clayvane_web_valid_shape(ptr, bytes.length) === 1;
    } finally {
      Module._free(ptr);
    }
  }

  // The mesh files of a .POT, made by the exporter's code from the file's bytes: the program's
  // own profile (also one being drawn in the 2D SHAPER) is never read or changed. The panel's
  // choices become the exporter's own options, and its parser judges what was typed.
  const MESH_FORMATS = [['stl', 'STL'], ['obj', 'OBJ'], ['glb', 'glb']];
  function cString(text) {
    const bytes = new TextEncoder().encode(text + '\0');
    const ptr = Module._malloc(bytes.length);
    Module.HEAPU8.set(bytes, ptr);
    return ptr;
  }
  function readCString(ptr) {
    const end = Module.HEAPU8.indexOf(0, ptr);
    return new TextDecoder().decode(Module.HEAPU8.subarray(ptr, end));
  }
  function makeMesh(bytes, name, args) {
    const data = Module._malloc(Math.max(1, bytes.length));
    const namePtr = cString(name);
    const argPtrs = args.map(cString);
    const argv = Module._malloc(Math.max(1, args.length) * 4);
    try {
      Module.HEAPU8.set(bytes, data);
      argPtrs.forEach((ptr, i) => { Module.HEAPU32[(argv >> 2) + i] = ptr; });
      const result = Module._clayvane_web_mesh(data, bytes.length, namePtr, argv, args.length) >> 2;
      const words = Module.HEAP32;
      const start = words[result + 1] >>> 0;
      const out = Module.HEAPU8.slice(start, start + words[result + 2]);
      if (words[result] !== 1) return { done: false, text: new TextDecoder().decode(out) };
      return { done: true, bytes: out, name: readCString(words[result + 3] >>> 0),
        warnings: readCString(words[result + 4] >>> 0) };
    } finally {
      Module._free(data);
      Module._free(namePtr);
      argPtrs.forEach((ptr) => Module._free(ptr));
      Module._free(argv);
    }
  }

  function checked(group) {
    return document.querySelector(`#mesh-options input[name="${group}"]:checked`).value;
  }
  // The number boxes that the choices leave open.
  function updateMeshOptions() {
    document.getElementById('size').disabled = checked('size') === 'scale';
    const sectors = checked('sectors');
    document.getElementById('tolerance').disabled = sectors !== 'tolerance';
    document.getElementById('segments').disabled = sectors !== 'segments';
  }
  // The exporter's arguments for the panel's choices, or null (with a message) when a size box
  // was left empty.
  function meshArguments(format) {
    const args = ['--format', format, '--aspect', checked('aspect')];
    const size = checked('size');
    if (size !== 'scale') {
      const millimetres = document.getElementById('size').value.trim();
      if (millimetres === '') { say('Type the ' + size + ' in millimetres.'); return null; }
      args.push('--' + size, millimetres);
    }
    const sectors = checked('sectors');
    args.push('--' + sectors, document.getElementById(sectors).value.trim());
    if (document.getElementById('smooth').checked) args.push('--smooth');
    return args;
  }
  function downloadMesh(name, format) {
    const args = meshArguments(format);
    if (args === null) return;
    let bytes;
    try {
      bytes = Module.FS.readFile(DRIVE + '/' + name);
    } catch (e) {
      say(name + ' cannot be read.');
      return;
    }
    const made = makeMesh(bytes, name, args);
    if (!made.done) { say(made.text); return; }
    saveBytes(made.name, made.bytes);
    say(made.name + ' made.' + (made.warnings ? '\n' + made.warnings : ''));
  }

  function syncDrive() {
    return new Promise((resolve) => Module.FS.syncfs(false, (error) => resolve(!error)));
  }

  async function addFile(file) {
    if (file.size > MAX_UPLOAD) { say(file.name + ' is refused: larger than 1 MB.'); return; }
    const bytes = new Uint8Array(await file.arrayBuffer());
    if (!validShape(bytes)) { say(file.name + ' is refused: not a valid shape file.'); return; }
    let name = file.name;
    if (!isShortName(name)) {
      const offered = window.prompt('Name on drive C: (8.3)', shortNameFor(name));
      if (offered === null) { say('Nothing added.'); return; }
      name = offered.toUpperCase();
      if (!isShortName(name)) { say(name + ' is not an 8.3 name; nothing added.'); return; }
    }
    const path = DRIVE + '/' + name;
    const exists = driveFiles().some((n) => n.toUpperCase() === name);
    if (exists && !window.confirm(name + ' exists on drive C:. Replace it?')) {
      say('Nothing added.');
      return;
    }
    const temporary = DRIVE + '/.clayvane-tmp-upload';
    Module.FS.writeFile(temporary, bytes);
    Module.FS.rename(temporary, path);
    const stored = await syncDrive();
    listFiles();
    say(stored ? name + ' added.' : name + ' could not be stored.');
  }

  function installPanel() {
    for (const input of document.querySelectorAll('#mesh-options input[type="radio"]'))
      input.addEventListener('change', updateMeshOptions);
    updateMeshOptions();
    const upload = document.getElementById('upload');
    upload.addEventListener('change', () => {
      if (upload.files.length > 0) addFile(upload.files[0]);
      upload.value = '';
    });
    document.addEventListener('dragover', (e) => e.preventDefault());
    document.addEventListener('drop', (e) => {
      e.preventDefault();
      if (e.dataTransfer.files.length > 0) addFile(e.dataTransfer.files[0]);
    });
  }

  function showNotice(html) {
    document.getElementById('program').hidden = true;
    const notice = document.getElementById('notice');
    notice.innerHTML = html;
    notice.hidden = false;
  }

  // exit() ends the program by throwing ExitStatus up through the browser's callback; that is
  // its normal end, not an error of the page.
  window.addEventListener('error', (e) => {
    if (e.error && e.error.name === 'ExitStatus') e.preventDefault();
  });

  function start() {
    window.Module = {
      canvas: canvas,
      display: display,
      clayvaneQueue: queue,
      clayvaneWake: null,
      onFilesChanged: listFiles,
      onEnded: (status) => {
        window.clayvaneStatus = status;
        // The drive is written once more, then another tab may have it.
        Module.FS.syncfs(false, () => releaseDrive());
        showNotice('<p>CLAYVANE 3D has ended.</p><p><a id="again" href="' +
          location.pathname + location.search + '">Start CLAYVANE 3D again</a></p>');
      },
      onRuntimeInitialized: () => { listFiles(); },
      onSleep: () => { window.clayvaneSleeps = (window.clayvaneSleeps || 0) + 1; },
      onPresent: () => {
        window.clayvanePresents = (window.clayvanePresents || 0) + 1;
        window.clayvaneLastPresentMs = performance.now();
        if (window.clayvaneFirstPresentMs === undefined) window.clayvaneFirstPresentMs = performance.now();
      },
      print: (t) => console.log(t),
      printErr: (t) => console.error(t),
    };
    fitCanvas();
    window.addEventListener('resize', fitCanvas);
    // A page zoom changes the device pixel ratio, which a resize event need not tell.
    const watchRatio = () => {
      matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener('change', () => {
        fitCanvas();
        watchRatio();
      }, { once: true });
    };
    watchRatio();
    installInput();
    installPanel();
    window.addEventListener('pagehide', () => {
      if (Module.FS) Module.FS.syncfs(false, () => {});
    });
    const script = document.createElement('script');
    script.src = 'clayvane.js';
    document.body.appendChild(script);
    canvas.focus();
  }

  // Two tabs syncing one store would lose each other's files: only the first one runs.
  let releaseDrive = () => {};
  if (navigator.locks) {
    navigator.locks.request('clayvane-3d-drive', { ifAvailable: true }, (lock) => {
      if (!lock) {
        window.clayvaneRefused = true;
        showNotice('<p>CLAYVANE 3D is already open in another tab of this browser.</p>');
        return undefined;
      }
      start();
      // Held while the program runs in this tab; let go once it has ended.
      return new Promise((resolve) => { releaseDrive = resolve; });
    });
  } else {
    start();
  }
})();
