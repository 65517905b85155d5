// One tab at a time has drive C:: two tabs syncing one store would lose each other's files.
'use strict';

(function (page) {
  page.releaseDrive = () => {};

  // Calls start when this tab may have the drive, refused when another tab has it.
  page.whenDriveIsOurs = function (start, refused) {
    if (!navigator.locks) {
      start();
      return;
    }
    navigator.locks.request('clayvane-3d-drive', { ifAvailable: true }, (lock) => {
      if (!lock) {
        refused();
        return undefined;
      }
      start();
      // Held while the program runs in this tab; let go once it has ended.
      return new Promise((resolve) => { page.releaseDrive = resolve; });
    });
  };
})(window.ClayvanePage);
