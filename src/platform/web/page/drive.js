// The file panel of drive C:: each file with its size and date, its download, its mesh files
// (for a .POT) and its Delete button; .POT files added from the computer (chosen or dropped,
// each checked as the program's Load reads it); how much storage the page uses; and the
// question before leaving the page with a profile that was not saved.
'use strict';

(function (page) {
  const DRIVE = '/CLAYVANE';
  // Load never reads more of a shape file than 13 vertices and one byte.
  const READ_LIMIT = 12 * 13 + 1;
  const TEMPORARY_PREFIX = '.clayvane-tmp-';

  const message = document.getElementById('message');
  function say(text) { message.textContent = text; }
  page.say = say;

  // The panel's own look: the file list, the drop zone and the storage line.
  const style = document.createElement('style');
  style.textContent = `
    #files { list-style: none; margin: 0 0 8px; padding: 0; }
    #files li { margin: 0 0 8px; }
    #files .file-info { display: block; font-size: 12px; color: #b0b0b0; }
    #files button { font-size: 12px; padding: 4px 10px; min-height: 32px; margin: 4px 4px 0 0; }
    #files .empty { color: #b0b0b0; }
    #dropzone { border: 2px dashed #606060; border-radius: 6px; padding: 8px; margin: 8px 0; }
    #dropzone p { margin: 4px 0 0; font-size: 12px; color: #b0b0b0; }
    #dropzone.dragging { border-color: #8cf; background: #203040; }
    #dropzone.dragging p { color: #e0e0e0; }
    #storage-status { font-size: 12px; color: #b0b0b0; }`;
  document.head.appendChild(style);

  // ---- the file list ----

  function driveFiles() {
    try {
      return Module.FS.readdir(DRIVE).filter((name) => name !== '.' && name !== '..' &&
        !name.startsWith(TEMPORARY_PREFIX) && Module.FS.isFile(Module.FS.stat(DRIVE + '/' + name).mode)).sort();
    } catch (e) {
      return [];
    }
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

  function sizeText(bytes) {
    if (bytes < 1024) return bytes === 1 ? '1 byte' : bytes + ' bytes';
    if (bytes < 1024 * 1024) return (bytes / 1024).toFixed(1) + ' KB';
    if (bytes < 1024 * 1024 * 1024) return (bytes / 1024 / 1024).toFixed(1) + ' MB';
    return (bytes / 1024 / 1024 / 1024).toFixed(1) + ' GB';
  }

  const two = (n) => String(n).padStart(2, '0');
  function dateText(date) {
    return `${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())} ` +
      `${two(date.getHours())}:${two(date.getMinutes())}`;
  }

  function button(text, label, onClick) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = text;
    b.setAttribute('aria-label', label);
    b.addEventListener('click', onClick);
    return b;
  }

  // The download links' addresses of the current list, let go at the next listing.
  let fileUrls = [];

  page.listFiles = listFiles;
  function listFiles() {
    const list = document.getElementById('files');
    for (const url of fileUrls) URL.revokeObjectURL(url);
    fileUrls = [];
    list.textContent = '';
    const names = driveFiles();
    for (const name of names) {
      let bytes, stat;
      try {
        stat = Module.FS.stat(DRIVE + '/' + name);
        bytes = Module.FS.readFile(DRIVE + '/' + name);
      } catch (e) {
        continue;
      }
      const item = document.createElement('li');
      const link = document.createElement('a');
      const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      fileUrls.push(url);
      link.href = url;
      link.download = name;
      link.textContent = name;
      link.dataset.file = name;
      link.setAttribute('aria-label', 'Download ' + name);
      item.appendChild(link);
      const info = document.createElement('span');
      info.className = 'file-info';
      const time = document.createElement('time');
      time.dateTime = stat.mtime.toISOString();
      time.textContent = dateText(stat.mtime);
      info.append(sizeText(bytes.length) + ', saved ', time);
      item.appendChild(info);
      if (/\.POT$/i.test(name)) {
        for (const [format, label] of MESH_FORMATS) {
          const mesh = button(label, name + ' as ' + label, () => downloadMesh(name, format));
          mesh.className = 'mesh';
          mesh.dataset.shape = name;
          mesh.dataset.format = format;
          item.appendChild(mesh);
        }
      }
      const remove = button('Delete', 'Delete ' + name, () => deleteFile(name));
      remove.className = 'delete';
      remove.dataset.delete = name;
      item.appendChild(remove);
      list.appendChild(item);
    }
    if (names.length === 0 && page.storage.loaded()) {
      const item = document.createElement('li');
      item.className = 'empty';
      item.textContent = 'No files yet: save a profile, or add a .POT file below.';
      list.appendChild(item);
    }
  }

  // ---- mesh files ----

  // The mesh files of a .POT, made by the exporter's code from the file's bytes: the program's
  // own profile (also one being drawn in the 2D SHAPER) is never read or changed. The panel's
  // choices go to the exporter's own value checks, which judge what was typed.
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
  // choices: format, aspect, sizing, size (the typed text, or null for the scale of 1),
  // sectors, sectorsValue (the typed text), smooth; as clayvane_web_mesh takes them.
  function makeMesh(bytes, name, choices) {
    const data = Module._malloc(Math.max(1, bytes.length));
    const texts = [name, choices.format, choices.aspect, choices.sizing, choices.size,
      choices.sectors, choices.sectorsValue].map((text) => (text === null ? 0 : cString(text)));
    try {
      Module.HEAPU8.set(bytes, data);
      const result = Module._clayvane_web_mesh(data, bytes.length, ...texts,
        choices.smooth ? 1 : 0, 0) >> 2;
      const words = Module.HEAP32;
      const start = words[result + 1] >>> 0;
      const out = Module.HEAPU8.slice(start, start + words[result + 2]);
      if (words[result] !== 1) return { done: false, text: new TextDecoder().decode(out) };
      return { done: true, bytes: out, name: readCString(words[result + 3] >>> 0),
        warnings: readCString(words[result + 4] >>> 0) };
    } finally {
      Module._free(data);
      texts.forEach((ptr) => Module._free(ptr));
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
  // The panel's choices for a file of format, or null (with a message) when a size box was left
  // empty.
  function meshChoices(format) {
    const sizing = checked('size');
    let size = null;
    if (sizing !== 'scale') {
      size = document.getElementById('size').value.trim();
      if (size === '') { say('Type the ' + sizing + ' in millimetres.'); return null; }
    }
    const sectors = checked('sectors');
    return { format, aspect: checked('aspect'), sizing, size, sectors,
      sectorsValue: document.getElementById(sectors).value.trim(),
      smooth: document.getElementById('smooth').checked };
  }
  function downloadMesh(name, format) {
    const choices = meshChoices(format);
    if (choices === null) return;
    let bytes;
    try {
      bytes = Module.FS.readFile(DRIVE + '/' + name);
    } catch (e) {
      say(name + ' cannot be read.');
      return;
    }
    const made = makeMesh(bytes, name, choices);
    if (!made.done) { say(made.text); return; }
    saveBytes(made.name, made.bytes);
    say(made.name + ' made.' + (made.warnings ? '\n' + made.warnings : ''));
  }

  // ---- changes to the drive ----

  // Why the storage did not take a change, for the panel's messages.
  function storageReason(reason) {
    switch (reason) {
      case 'QuotaExceededError':
        return 'the browser\'s storage for this page is full: delete files you no longer need, ' +
          'or free space on the computer';
      case 'lost': return 'another tab of this browser has drive C: now';
      case 'released': return 'this tab no longer has drive C:';
      case 'timeout': return 'the browser\'s storage did not answer in time';
      case 'InvalidStateError': return 'the browser\'s storage was closed';
      default: return 'the browser\'s storage refused it (' + reason + ')';
    }
  }

  // A write of the program that the storage did not take: the program says "Fail to write",
  // the panel says why.
  page.storageFailed = (names, reason) => {
    say(names.join(', ') + ' could not be stored: ' + storageReason(reason) + '.');
  };

  // Why the panel may not change the drive now, or '' when it may.
  function cannotChange() {
    if (page.ended) return 'CLAYVANE 3D has ended in this tab';
    if (!page.storage.loaded()) return 'CLAYVANE 3D has not started yet';
    if (!page.storage.holds()) return 'another tab of this browser has drive C:';
    return '';
  }

  async function deleteFile(name) {
    const why = cannotChange();
    if (why !== '') {
      say(name + ' is not deleted: ' + why + '.');
      return;
    }
    if (!window.confirm('Delete ' + name + ' from drive C:? It cannot be brought back.')) {
      say('Nothing deleted.');
      return;
    }
    const result = await page.storage.remove(name);
    listFiles();
    say(result.ok ? name + ' deleted.' : name + ' is not deleted: ' + storageReason(result.reason) + '.');
  }

  // The characters of a name that the program's own Save takes (upper-cased).
  const NAME_CHARACTERS = 'A-Z0-9(){}@#$%^&!\\-_~`\'';
  const SHAPE_NAME = new RegExp(`^[${NAME_CHARACTERS}]{1,8}\\.POT$`);
  const NOT_NAME_CHARACTER = new RegExp(`[^${NAME_CHARACTERS}]`, 'g');
  // The name offered for a file whose own name is no shape file's name on drive C:: its name
  // without the extension, upper-cased, the characters the program's Save takes, cut to 8, and
  // .POT.
  function offeredName(name) {
    const upper = name.toUpperCase();
    const dot = upper.lastIndexOf('.');
    const stem = (dot > 0 ? upper.slice(0, dot) : upper).replace(NOT_NAME_CHARACTER, '').slice(0, 8);
    return (stem || 'NONAME') + '.POT';
  }
  // Why name is not a shape file's name on drive C:, or '' when it is one.
  function nameRefusal(name) {
    if (SHAPE_NAME.test(name)) return '';
    if (name === '') return 'no name was given';
    const dot = name.lastIndexOf('.');
    if (dot < 0 || name.slice(dot) !== '.POT') return 'a shape file\'s name on drive C: ends in .POT';
    const stem = name.slice(0, dot);
    if (stem.length === 0 || stem.length > 8) return 'the name before .POT has 1 to 8 characters';
    return 'the name holds a character that drive C: names do not: letters, digits and ' +
      '( ) { } @ # $ % ^ & ! - _ ~ ` \' only';
  }

  // What Load takes of the file's first bytes: { size } to keep, or { reason } it is refused.
  function shapeCheck(bytes) {
    const data = Module._malloc(Math.max(1, bytes.length));
    try {
      Module.HEAPU8.set(bytes, data);
      const result = Module._clayvane_web_upload_check(data, bytes.length) >> 2;
      const size = Module.HEAP32[result];
      const reason = readCString(Module.HEAPU32[result + 1] >>> 0);
      return size > 0 ? { size } : { reason };
    } finally {
      Module._free(data);
    }
  }

  // Adds one file; its answer, one line.
  async function addFile(file) {
    const bytes = new Uint8Array(await file.slice(0, READ_LIMIT).arrayBuffer());
    const check = shapeCheck(bytes);
    if (check.reason) return file.name + ' is refused: ' + check.reason + '.';
    let name = file.name.toUpperCase();
    if (nameRefusal(name) !== '') {
      const offered = window.prompt('Name on drive C: for ' + file.name +
        ' (up to 8 letters or digits, then .POT)', offeredName(file.name));
      if (offered === null) return file.name + ': nothing added.';
      name = offered.trim().toUpperCase();
      const why = nameRefusal(name);
      if (why !== '') return (name || file.name) + ' is refused: ' + why + '.';
    }
    if (driveFiles().includes(name) &&
        !window.confirm(name + ' exists on drive C:. Replace it?')) {
      return name + ': nothing added.';
    }
    const why = cannotChange();
    if (why !== '') return name + ' is not added: ' + why + '.';
    const result = await page.storage.put(name, bytes.subarray(0, check.size));
    listFiles();
    if (!result.ok) return name + ' is not added: ' + storageReason(result.reason) + '.';
    if (check.size === file.size) return name + ' added.';
    return name + ' added: its first ' + check.size + ' of ' + file.size +
      ' bytes, all that Load reads.';
  }

  // Adds files one after the other, each with its own answer.
  let adding = Promise.resolve();
  function addFiles(files) {
    const list = Array.from(files);
    if (list.length === 0) return;
    adding = adding.then(async () => {
      if (!page.storage.loaded() && !page.ended) {
        say('Waiting for CLAYVANE 3D to start, then adding ' + list.map((f) => f.name).join(', ') + '.');
        try {
          await page.driveReady;
        } catch (e) {
          say('Drive C: cannot be opened: nothing is added.');
          return;
        }
      }
      const answers = [];
      for (const file of list) {
        const why = cannotChange();
        answers.push(why !== '' ? file.name + ' is not added: ' + why + '.' : await addFile(file));
        say(answers.join('\n'));
      }
    });
  }

  // ---- the storage line ----

  let persisted = null;
  function storageLine() {
    let line = document.getElementById('storage-status');
    if (!line) {
      line = document.createElement('p');
      line.id = 'storage-status';
      const after = document.getElementById('message');
      if (after) after.after(line); else document.getElementById('panel').appendChild(line);
    }
    return line;
  }
  async function showUsage() {
    const line = storageLine();
    if (!window.isSecureContext || !navigator.storage || !navigator.storage.estimate) {
      line.textContent = 'This page is not a secure context (plain http from another address ' +
        'than this computer): the browser cannot be asked to keep drive C: for good, nor say ' +
        'how much room it uses. Drive C: keeps its files all the same.';
      return;
    }
    try {
      const { usage, quota } = await navigator.storage.estimate();
      const kept = persisted ? 'kept until you delete it' :
        'the browser may clear it when the computer runs short of space';
      line.textContent = `Drive C: and this page use ${sizeText(usage || 0)} of the ` +
        `${sizeText(quota || 0)} the browser allows; ${kept}.`;
    } catch (e) {
      line.textContent = 'The browser does not say how much room drive C: uses.';
    }
  }
  page.storageChanged = showUsage;

  // Asks the browser to keep drive C: (it may decide by itself), then shows the usage.
  page.installStorage = function installStorage() {
    if (window.Module) window.Module.clayvaneStorage = page.storage;
    if (!window.isSecureContext || !navigator.storage || !navigator.storage.persist) {
      showUsage();
      return;
    }
    navigator.storage.persisted().then((already) => already || navigator.storage.persist())
      .then((kept) => { persisted = kept; }, () => { persisted = false; })
      .then(showUsage);
  };

  // ---- leaving with a profile that was not saved ----

  function askBeforeLeaving(e) {
    if (page.ended) return undefined;
    e.preventDefault();
    e.returnValue = '';
    return '';
  }
  page.listeners = page.listeners || {};
  (page.listeners.profileChanged = page.listeners.profileChanged || []).push((differs) => {
    window.onbeforeunload = differs && !page.ended ? askBeforeLeaving : null;
  });
  // Once the program has ended nothing more can be saved here.
  (page.listeners.driveReleased = page.listeners.driveReleased || []).push(() => {
    window.onbeforeunload = null;
  });

  // ---- the panel ----

  // The drop zone: the file chooser, and where dropped files go (anywhere on the page takes
  // them; the zone lights up while files are dragged over the page).
  function buildDropZone() {
    const input = document.getElementById('upload');
    const old = input.closest('p');
    const zone = document.createElement('div');
    zone.id = 'dropzone';
    const label = document.createElement('label');
    label.append('Add .POT files: ', input);
    input.multiple = true;
    const hint = document.createElement('p');
    hint.id = 'dropzone-hint';
    hint.textContent = 'or drop them here. A file is added only as the program\'s Load reads ' +
      'it: at most 13 vertices of 12 bytes, each on the drawing half.';
    zone.append(label, hint);
    if (old) old.replaceWith(zone); else document.getElementById('message').before(zone);
    return zone;
  }

  page.installPanel = function installPanel() {
    if (window.Module) window.Module.clayvaneStorage = page.storage;
    const list = document.getElementById('files');
    // A list without bullets is still read as a list.
    list.setAttribute('role', 'list');
    list.setAttribute('aria-label', 'Files on drive C:');
    for (const input of document.querySelectorAll('#mesh-options input[type="radio"]'))
      input.addEventListener('change', updateMeshOptions);
    updateMeshOptions();
    const zone = buildDropZone();
    const upload = document.getElementById('upload');
    upload.addEventListener('change', () => {
      addFiles(upload.files);
      upload.value = '';
    });
    const carriesFiles = (e) => e.dataTransfer && Array.from(e.dataTransfer.types || []).includes('Files');
    let depth = 0;
    const lit = (on) => zone.classList.toggle('dragging', on);
    document.addEventListener('dragenter', (e) => {
      if (!carriesFiles(e)) return;
      depth++;
      lit(true);
    });
    document.addEventListener('dragleave', (e) => {
      if (!carriesFiles(e)) return;
      depth = Math.max(0, depth - 1);
      if (depth === 0) lit(false);
    });
    document.addEventListener('dragover', (e) => {
      e.preventDefault();
      if (carriesFiles(e)) {
        e.dataTransfer.dropEffect = 'copy';
        lit(true);
      }
    });
    document.addEventListener('drop', (e) => {
      e.preventDefault();
      depth = 0;
      lit(false);
      if (e.dataTransfer && e.dataTransfer.files.length > 0) addFiles(e.dataTransfer.files);
    });
    listFiles();
  };
})(window.ClayvanePage);
