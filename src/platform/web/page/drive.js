// The file panel of drive C:: downloads, the mesh files of each .POT, and added .POT files.
'use strict';

(function (page) {
  const DRIVE = '/CLAYVANE';
  const MAX_UPLOAD = 1024 * 1024;

  const message = document.getElementById('message');
  function say(text) { message.textContent = text; }
  page.say = say;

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

  page.listFiles = listFiles;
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

  page.installPanel = function installPanel() {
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
  };
})(window.ClayvanePage);
