// The page around the program: the loading line, one tab at a time, the program started with
// the page's storage, layout, input, touch and file panel (drive.js, layout.js, input.js,
// touch.js, lease.js), the notices shown in its place (ended, open in another tab, failed),
// the help's fold, and the service worker that keeps the page for offline use.
'use strict';

(function (page) {
  const canvas = document.getElementById('canvas');
  const display = document.getElementById('display');
  const program = document.getElementById('program');
  const notice = document.getElementById('notice');
  const status = document.getElementById('status');

  function setStatus(text) {
    status.textContent = text;
    status.hidden = text === '';
  }

  // A notice in the program's place, at the top of the page: its lines, and a link that loads
  // the page again when given.
  function showNotice(lines, link) {
    program.hidden = true;
    notice.textContent = '';
    for (const line of lines) {
      const p = document.createElement('p');
      p.textContent = line;
      notice.appendChild(p);
    }
    if (link) {
      const p = document.createElement('p');
      const a = document.createElement('a');
      a.id = 'again';
      a.href = location.pathname + location.search;
      a.textContent = link;
      p.appendChild(a);
      notice.appendChild(p);
    }
    notice.hidden = false;
    window.scrollTo(0, 0);
    const again = document.getElementById('again');
    if (again) again.focus();
  }

  function hideNotice() {
    notice.hidden = true;
    notice.textContent = '';
    program.hidden = false;
    page.fitCanvas();
  }

  // Something the page cannot go on without failed (the program's file, the storage): the
  // message says what happened and what to do, in the program's place. Nothing more is stored
  // from this tab, and another tab may have the drive.
  page.fail = function fail(message) {
    if (page.failed) return;
    page.failed = message;
    page.ended = true;
    window.clayvaneFailed = message;
    setStatus('');
    showNotice([message], 'Reload the page');
    notice.setAttribute('role', 'alert');
    if (page.releaseDrive) page.releaseDrive();
  };

  // exit() ends the program by throwing ExitStatus up through the browser's callback; that is
  // its normal end, not an error of the page.
  window.addEventListener('error', (e) => {
    if (e.error && e.error.name === 'ExitStatus') e.preventDefault();
  });

  const RELOAD = ' Reload the page to try again; if this message comes back, the page\'s files on ' +
    'the server are incomplete and need to be copied there again.';

  // The program's code, fetched with its progress on the loading line and compiled while it
  // arrives; a missing or damaged file fails the page with what happened.
  async function loadProgram(imports) {
    let response;
    try {
      response = await fetch('clayvane.wasm', { credentials: 'same-origin' });
    } catch (error) {
      throw new Error('CLAYVANE 3D could not start: its program file (clayvane.wasm) could not ' +
        'be fetched; the network or the server did not answer.' + RELOAD);
    }
    if (!response.ok) {
      throw new Error('CLAYVANE 3D could not start: its program file (clayvane.wasm) is missing ' +
        `on the server (HTTP ${response.status}).` + RELOAD);
    }
    followProgress(response.clone(), Number(response.headers.get('Content-Length')) || 0);
    try {
      const type = response.headers.get('Content-Type') || '';
      if (WebAssembly.instantiateStreaming && type.startsWith('application/wasm'))
        return await WebAssembly.instantiateStreaming(response, imports);
      return await WebAssembly.instantiate(await response.arrayBuffer(), imports);
    } catch (error) {
      throw new Error('CLAYVANE 3D could not start: its program file (clayvane.wasm) is damaged ' +
        `or incomplete (${error.message}).` + RELOAD);
    }
  }

  async function followProgress(response, total) {
    if (!response.body) return;
    const reader = response.body.getReader();
    let got = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      got += value.length;
      if (page.started || page.failed) return;
      // A server that does not say the length (or compresses) gets the kilobytes so far.
      if (total >= got) {
        setStatus(`Loading CLAYVANE 3D: ${Math.floor(got * 100 / total)} % of ` +
          `${Math.round(total / 1024)} KB`);
      } else {
        setStatus(`Loading CLAYVANE 3D: ${Math.round(got / 1024)} KB`);
      }
    }
    if (!page.started && !page.failed) setStatus('Starting CLAYVANE 3D…');
  }

  // The open state of the help is remembered: open on the first visit, then as it was left.
  function installHelp() {
    const help = document.getElementById('help');
    const KEY = 'clayvane-help';
    let stored = null;
    try {
      stored = localStorage.getItem(KEY);
      if (stored === null) localStorage.setItem(KEY, 'folded');
    } catch (error) { /* no local storage: open every time */ }
    help.open = stored !== 'folded';
    help.querySelector('summary').addEventListener('click', () => {
      // The click's own action opens or folds it after this.
      try { localStorage.setItem(KEY, help.open ? 'folded' : 'open'); } catch (error) { /* none */ }
    });
  }

  // The service worker keeps this version of the page for offline use; it is asked for once
  // the program shows its first picture, so that it does not slow the first load.
  let workerChanged = false;
  if (navigator.serviceWorker && !page.insecure) {
    const hadWorker = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (hadWorker) workerChanged = true;
    });
  }
  function registerWorker() {
    if (!navigator.serviceWorker || page.insecure) return;
    navigator.serviceWorker.register('sw.js').catch((error) => {
      console.warn('The page cannot be kept for offline use: ' + error.message);
    });
  }

  function start() {
    // A tab that waited for the drive while a new version of the page took over starts that
    // version, not the old page with the new program.
    if (workerChanged) {
      location.reload();
      return;
    }
    hideNotice();
    window.clayvaneRefused = false;
    setStatus('Loading CLAYVANE 3D…');
    window.Module = {
      canvas: canvas,
      display: display,
      clayvaneQueue: page.queue,
      clayvaneWake: null,
      instantiateWasm: (imports, receive) => {
        loadProgram(imports).then((result) => receive(result.instance, result.module),
          (error) => page.fail(error.message));
        return {};
      },
      onAbort: (what) => page.fail('CLAYVANE 3D stopped with an error (' + what + '). Reload the ' +
        'page to start it again; drive C: keeps what was saved.'),
      onFilesChanged: () => page.listFiles(),
      onEnded: (status) => {
        window.clayvaneStatus = status;
        page.ended = true;
        // The drive is written once more, then another tab may have it.
        Module.FS.syncfs(false, () => page.releaseDrive());
        showNotice(['CLAYVANE 3D has ended.'], 'Start CLAYVANE 3D again');
      },
      onRuntimeInitialized: () => {
        // The fixed-segments box starts at the program's own sector count.
        const segments = document.getElementById('segments');
        if (segments.value === '') segments.value = String(Module._clayvane_web_world_sectors());
        page.listFiles();
      },
      onSleep: () => { window.clayvaneSleeps = (window.clayvaneSleeps || 0) + 1; },
      onPresent: () => {
        window.clayvanePresents = (window.clayvanePresents || 0) + 1;
        window.clayvaneLastPresentMs = performance.now();
        if (window.clayvaneFirstPresentMs === undefined) {
          window.clayvaneFirstPresentMs = performance.now();
          page.started = true;
          setStatus('');
          registerWorker();
        }
      },
      print: (t) => console.log(t),
      printErr: (t) => console.error(t),
    };
    if (page.installStorage) page.installStorage();
    page.installLayout();
    page.installInput();
    if (page.installTouch) page.installTouch();
    page.installPanel();
    window.addEventListener('pagehide', () => {
      if (Module.FS) Module.FS.syncfs(false, () => {});
    });
    const script = document.createElement('script');
    script.src = 'clayvane.js';
    script.onerror = () => page.fail('CLAYVANE 3D could not start: its program file ' +
      '(clayvane.js) could not be loaded.' + RELOAD);
    document.body.appendChild(script);
    canvas.focus();
  }

  installHelp();
  document.getElementById('insecure').hidden = !page.insecure;
  page.installLayout();
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    page.fail('CLAYVANE 3D cannot run in this browser: it has no WebAssembly, or WebAssembly is ' +
      'turned off. Open this page in a current browser, or turn WebAssembly on in this ' +
      'browser\'s settings.');
    return;
  }
  page.whenDriveIsOurs(start, () => {
    window.clayvaneRefused = true;
    setStatus('');
    showNotice(['CLAYVANE 3D is already open in another tab of this browser.',
      'It starts here by itself once that tab is closed or CLAYVANE 3D has ended there.']);
  });
})(window.ClayvanePage);
