// The one name the page's scripts share: each adds its part to window.ClayvanePage, and
// clayvane-page.js, loaded last, starts the program with them.
//   queue       the program's input events (input.js fills it, the program takes them)
//   listeners   name -> functions called when the program tells the page something
//   insecure    the page is not a secure context: no service worker, installing, persistent
//               storage or usage figure exist here
//   ended       the program has ended or failed: nothing more is stored from this tab
'use strict';

window.ClayvanePage = {
  queue: [],
  listeners: {},
  insecure: !window.isSecureContext,
  ended: false,
};
