// The page around the program: one tab at a time, the program started with the page's input,
// layout and file panel (input.js, layout.js, drive.js), and the page shown when the program
// has ended.
'use strict';

(function (page) {
  const canvas = document.getElementById('canvas');
  const display = document.getElementById('display');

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
      clayvaneQueue: page.queue,
      clayvaneWake: null,
      onFilesChanged: page.listFiles,
      onEnded: (status) => {
        window.clayvaneStatus = status;
        // The drive is written once more, then another tab may have it.
        Module.FS.syncfs(false, () => page.releaseDrive());
        showNotice('<p>CLAYVANE 3D has ended.</p><p><a id="again" href="' +
          location.pathname + location.search + '">Start CLAYVANE 3D again</a></p>');
      },
      onRuntimeInitialized: () => { page.listFiles(); },
      onSleep: () => { window.clayvaneSleeps = (window.clayvaneSleeps || 0) + 1; },
      onPresent: () => {
        window.clayvanePresents = (window.clayvanePresents || 0) + 1;
        window.clayvaneLastPresentMs = performance.now();
        if (window.clayvaneFirstPresentMs === undefined) window.clayvaneFirstPresentMs = performance.now();
      },
      print: (t) => console.log(t),
      printErr: (t) => console.error(t),
    };
    page.installLayout();
    page.installInput();
    page.installPanel();
    window.addEventListener('pagehide', () => {
      if (Module.FS) Module.FS.syncfs(false, () => {});
    });
    const script = document.createElement('script');
    script.src = 'clayvane.js';
    document.body.appendChild(script);
    canvas.focus();
  }

  page.whenDriveIsOurs(start, () => {
    window.clayvaneRefused = true;
    showNotice('<p>CLAYVANE 3D is already open in another tab of this browser.</p>');
  });
})(window.ClayvanePage);
