// The one name the page's scripts share: each adds its part to window.ClayvanePage, and
// clayvane-page.js, loaded last, starts the program with them.
'use strict';

window.ClayvanePage = { queue: [] };
