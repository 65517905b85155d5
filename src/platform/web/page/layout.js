// The page's layout: the picture as the largest 4:3 that fits, in whole device pixels.
'use strict';

(function (page) {
  const canvas = document.getElementById('canvas');
  const display = document.getElementById('display');

  // The largest 4:3 picture that fits, in whole device pixels so that it stays sharp. The
  // display has the device's own pixels, so a resize or a page zoom has the program draw it
  // again for the new size.
  page.fitCanvas = function fitCanvas() {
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
  };

  // Fits now, and again after a resize or a page zoom, which changes the device pixel ratio
  // that a resize event need not tell.
  page.installLayout = function () {
    page.fitCanvas();
    window.addEventListener('resize', page.fitCanvas);
    const watchRatio = () => {
      matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener('change', () => {
        page.fitCanvas();
        watchRatio();
      }, { once: true });
    };
    watchRatio();
  };
})(window.ClayvanePage);
