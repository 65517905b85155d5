// The page's layout: the picture as the largest 4:3 that fits, in whole device pixels, beside
// the panel on a wide viewport and above it on a narrow one; and full screen (the button and
// Alt+Enter).
'use strict';

(function (page) {
  const canvas = document.getElementById('canvas');
  const display = document.getElementById('display');
  const screenBox = document.getElementById('screen');

  // The sizes clayvane.css lays out, in CSS pixels: the page's padding, the panel's width and
  // the gap beside it on a viewport at least 900 px wide.
  const PAD = 8, PANEL = 280, GAP = 12;
  const wide = matchMedia('(min-width: 900px)');

  const fullscreenElement = () => document.fullscreenElement || document.webkitFullscreenElement || null;

  // The height the touch bar (touch.js's #touchbar under the picture) takes, when it shows.
  function touchBarHeight() {
    const bar = document.getElementById('touchbar');
    if (!bar || bar.hidden) return 0;
    const box = bar.getBoundingClientRect();
    if (box.height === 0) return 0;
    const style = getComputedStyle(bar);
    return box.height + (parseFloat(style.marginTop) || 0) + (parseFloat(style.marginBottom) || 0);
  }

  // Centring may leave the picture between device pixels: it is moved to the next whole one
  // (a transform, which changes no layout), so that the display's pixels are the screen's.
  const frame = document.getElementById('frame');
  function snapToDevicePixels(ratio) {
    frame.style.transform = '';
    const box = frame.getBoundingClientRect();
    const x = box.left + window.scrollX, y = box.top + window.scrollY;
    const dx = (Math.round(x * ratio) - x * ratio) / ratio;
    const dy = (Math.round(y * ratio) - y * ratio) / ratio;
    if (Math.abs(dx) > 1e-3 || Math.abs(dy) > 1e-3) frame.style.transform = `translate(${dx}px, ${dy}px)`;
  }

  // The largest 4:3 picture that fits, in whole device pixels so that it stays sharp: a
  // multiple of 4 device pixels wide, so that its height is whole too. The display has the
  // device's own pixels, so a resize or a page zoom has the program draw it again for the new
  // size.
  page.fitCanvas = function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    let availW, availH;
    if (fullscreenElement() === screenBox) {
      availW = screenBox.clientWidth;
      availH = screenBox.clientHeight - touchBarHeight();
    } else {
      const root = document.documentElement;
      availW = root.clientWidth - 2 * PAD - (wide.matches ? PANEL + GAP : 0);
      availH = root.clientHeight - 2 * PAD - touchBarHeight();
    }
    const w = Math.max(4 / ratio, Math.min(availW, availH * 4 / 3));
    const deviceWidth = Math.max(4, Math.floor(w * ratio / 4) * 4);
    const deviceHeight = deviceWidth * 3 / 4;
    for (const c of [canvas, display]) {
      c.style.width = deviceWidth / ratio + 'px';
      c.style.height = deviceHeight / ratio + 'px';
    }
    snapToDevicePixels(ratio);
    if (display.width === deviceWidth && display.height === deviceHeight) return;
    display.width = deviceWidth;
    display.height = deviceHeight;
    if (window.Module) {
      Module.clayvaneDisplayChanged = true;
      if (Module.clayvaneWake) setTimeout(Module.clayvaneWake, 0);
    }
  };

  // Full screen shows the picture (and the touch bar) alone; the panel stays behind.
  function fullscreenSupported() {
    return !!(document.fullscreenEnabled || document.webkitFullscreenEnabled);
  }
  page.toggleFullscreen = function toggleFullscreen() {
    if (fullscreenElement()) {
      (document.exitFullscreen || document.webkitExitFullscreen).call(document);
    } else if (fullscreenSupported()) {
      const request = screenBox.requestFullscreen || screenBox.webkitRequestFullscreen;
      const asked = request.call(screenBox);
      if (asked && asked.catch) asked.catch(() => {});
    }
    if (!canvas.closest('[hidden]')) canvas.focus();
  };

  // Alt+Enter anywhere in the page is full screen's, before the canvas's own key handlers: the
  // program never sees it as Enter, nor the release of that Enter.
  let swallowEnterUp = false;
  const isEnter = (e) => e.code === 'Enter' || e.code === 'NumpadEnter';
  window.addEventListener('keydown', (e) => {
    if (!isEnter(e) || !e.altKey || e.ctrlKey || e.metaKey || e.shiftKey) return;
    e.preventDefault();
    e.stopImmediatePropagation();
    swallowEnterUp = true;
    if (!e.repeat) page.toggleFullscreen();
  }, true);
  window.addEventListener('keyup', (e) => {
    if (!swallowEnterUp || !isEnter(e)) return;
    swallowEnterUp = false;
    e.preventDefault();
    e.stopImmediatePropagation();
  }, true);

  const button = document.getElementById('fullscreen');
  if (fullscreenSupported()) {
    button.addEventListener('click', page.toggleFullscreen);
  } else {
    button.hidden = true;
  }
  const showFullscreenState = () => {
    button.textContent = fullscreenElement() ? 'Leave full screen' : 'Full screen';
    page.fitCanvas();
  };

  // Fits now, and again after a resize, a page zoom (which changes the device pixel ratio that
  // a resize event need not tell), a scroll bar coming or going, and full screen.
  let installed = false;
  page.installLayout = function installLayout() {
    page.fitCanvas();
    if (installed) return;
    installed = true;
    window.addEventListener('resize', page.fitCanvas);
    wide.addEventListener('change', page.fitCanvas);
    document.addEventListener('fullscreenchange', showFullscreenState);
    document.addEventListener('webkitfullscreenchange', showFullscreenState);
    if (window.ResizeObserver) new ResizeObserver(() => page.fitCanvas()).observe(document.documentElement);
    const watchRatio = () => {
      matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener('change', () => {
        page.fitCanvas();
        watchRatio();
      }, { once: true });
    };
    watchRatio();
  };
})(window.ClayvanePage);
