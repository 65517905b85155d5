// The input half of the web backend's page calls, linked into the program with --js-library
// beside web_library.js: whether events wait in the page's queue, and the program's hints to
// the page (its text field, the 3D PREVIEW, a profile that differs from the one saved).
mergeInto(LibraryManager.library, {
  clayvane_js_events_waiting: function () {
    return Module['clayvaneQueue'].length > 0 ? 1 : 0;
  },

  clayvane_js_hint: function (kind, value) {
    var name = ['onTextField', 'onPreview', 'onProfileChanged'][kind];
    if (name && Module[name]) Module[name](value !== 0);
  },
});
