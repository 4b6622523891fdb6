// The page around the game: loads dentist.js/.wasm/.data with a loading bar,
// keeps the game's writable folder in IndexedDB, answers the game's host calls
// (a grown-up question before the more-apps link and the share picture; the
// picture goes to the browser's share sheet or is downloaded), shows the
// native message box as a page dialog, and installs the service worker that
// keeps the game playable offline.
//
// Address options (for tests and tools): ?script=FILE (a script beside the
// page, played a frame at a time), &trace (a trace in /tmp/trace.jsonl),
// &fixed (every frame stands for 1/60 s), &fit=exact (stretch the picture over
// the window instead of showing it whole with side art).
'use strict';

(function () {
  const WRITABLE = '/data';
  const params = new URLSearchParams(location.search);
  // What tests and tools read: the module, when the first frame was drawn
  // and the script ended (ms since navigation), the script's exit status,
  // settings writes saved.
  const page = window.sprout = { module: null, firstFrameAt: 0, done: null, doneAt: 0, saved: 0, saving: false };

  // ---- loading bar ----
  // The game's own package reports "(loaded/total)" through setStatus; the
  // sharp picture set, when the page fetches it, adds its own bytes.
  const bar = document.getElementById('bar');
  const statusLine = document.getElementById('status');
  const loading = document.getElementById('loading');
  const progress = { game: [0, 0], sharp: [0, 0] };
  function showProgress() {
    const done = progress.game[0] + progress.sharp[0], total = progress.game[1] + progress.sharp[1];
    if (total <= 0) return;
    const pct = Math.min(100, Math.round(100 * done / total));
    bar.style.width = pct + '%';
    loading.setAttribute('aria-valuenow', String(pct));
    statusLine.textContent = 'Loading\u2026 ' + pct + '%';
  }
  function setStatus(text) {
    const m = /\((\d+)\/(\d+)\)/.exec(text || '');
    if (m) {
      progress.game = [Number(m[1]), Number(m[2])];
      showProgress();
    } else if (text) {
      statusLine.textContent = 'Loading\u2026';
    }
  }

  // ---- the sharp picture set ----
  // The director draws the sharp pictures on a surface at least 1.5 times the
  // 1024 x 768 design in both directions; the canvas covers the window at the
  // device's pixel ratio. Only such a page fetches them (Resources/2x/), beside
  // the game's own package; without them (a failed download) the 1x pictures
  // are shown.
  const SHARP = 'dentist-2x';
  function wantsSharpSet() {
    const dpr = window.devicePixelRatio || 1;
    return Math.round(window.innerWidth * dpr) >= 1536 && Math.round(window.innerHeight * dpr) >= 1152;
  }
  async function fetchBytes(name, counter) {
    const res = await fetch(name);
    if (!res.ok) throw new Error(name + ': HTTP ' + res.status);
    const total = Number(res.headers.get('Content-Length')) || 0;
    if (!counter || !res.body || !total) return new Uint8Array(await res.arrayBuffer());
    counter[1] = total;
    const bytes = new Uint8Array(total);
    const reader = res.body.getReader();
    let at = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (at + value.length > total) throw new Error(name + ': longer than it said');
      bytes.set(value, at);
      at += value.length;
      counter[0] = at;
      showProgress();
    }
    if (at !== total) throw new Error(name + ': ' + at + ' of ' + total + ' bytes');
    return bytes;
  }
  async function fetchSharpSet() {
    const [meta, data] = await Promise.all([
      fetchBytes(SHARP + '.js.metadata').then((b) => JSON.parse(new TextDecoder().decode(b))),
      fetchBytes(SHARP + '.data', progress.sharp)]);
    const files = [];
    for (const f of (meta && meta.files) || []) {
      const name = String(f.filename || '');
      if (!name.startsWith('/Resources/2x/') || name.includes('/../') ||
          !(f.start >= 0 && f.end >= f.start && f.end <= data.length)) {
        throw new Error('a file list that does not fit its package (' + JSON.stringify(f).slice(0, 80) + ')');
      }
      files.push({ name, bytes: data.subarray(f.start, f.end) });
    }
    return files;
  }
  function addSharpSet(M, pending) {
    M.addRunDependency('sharp pictures');
    pending.then((files) => {
      for (const f of files) {
        M.FS.mkdirTree(f.name.slice(0, f.name.lastIndexOf('/')));
        M.FS.writeFile(f.name, f.bytes);
      }
    }).catch((e) => {
      console.warn('the sharp pictures could not be loaded (' + e.message + '); the 1x ones are shown');
    }).finally(() => M.removeRunDependency('sharp pictures'));
  }

  // ---- the writable folder in IndexedDB ----
  // A file is written whole to memory and renamed into place by the game; one
  // IndexedDB transaction then stores every changed file, so a tab closed in
  // the middle keeps the old files or the new ones.
  let again = false;
  function persist() {
    const M = page.module;
    if (!M) return;
    if (page.saving) { again = true; return; }
    page.saving = true;
    M.FS.syncfs(false, (err) => {
      page.saving = false;
      if (err) console.warn('settings could not be saved: ' + err);
      else page.saved++;
      if (again) { again = false; persist(); }
    });
  }

  // ---- dialogs ----
  function messageBox(title, text) {
    document.getElementById('message-title').textContent = title;
    document.getElementById('message-text').textContent = text;
    const d = document.getElementById('message');
    if (!d.open) d.showModal();
  }

  // A sum a child of the game's age does not yet do; three answers to pick from.
  function askGrownUp() {
    return new Promise((resolve) => {
      const d = document.getElementById('grown-up');
      const a = 6 + Math.floor(Math.random() * 4), b = 7 + Math.floor(Math.random() * 3);
      const right = a * b;
      const answers = [right, right + a, right - b].sort(() => Math.random() - 0.5);
      document.getElementById('grown-up-question').textContent = 'What is ' + a + ' \u00d7 ' + b + '?';
      const box = document.getElementById('grown-up-answers');
      box.replaceChildren();
      for (const n of answers) {
        const btn = document.createElement('button');
        btn.value = String(n);
        btn.textContent = String(n);
        box.appendChild(btn);
      }
      d.onclose = () => resolve(d.returnValue === String(right));
      d.returnValue = '';
      d.showModal();
    });
  }

  function download(name, bytes) {
    const url = URL.createObjectURL(new Blob([bytes], { type: 'image/png' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  async function sharePicture(name) {
    // Only a plain file name inside the writable folder.
    if (!/^[A-Za-z0-9_.-]+$/.test(name) || name.startsWith('.')) {
      console.warn('share: refused the file name ' + JSON.stringify(name));
      return;
    }
    let bytes;
    try {
      bytes = page.module.FS.readFile(WRITABLE + '/' + name);
    } catch (e) {
      console.warn('share: ' + name + ' is missing');
      return;
    }
    if (!(await askGrownUp())) return;
    const file = new File([bytes], name, { type: 'image/png' });
    if (navigator.canShare && navigator.canShare({ files: [file] })) {
      try {
        await navigator.share({ files: [file], title: document.title });
        return;
      } catch (e) {
        if (e && e.name === 'AbortError') return;  // the grown-up closed the sheet
      }
    }
    download(name, bytes);
  }

  async function openMoreApps() {
    const meta = document.querySelector('meta[name="more-apps"]');
    const url = meta && meta.content;
    if (!url) {
      console.info('more apps: this page names no more-apps address');
      return;
    }
    if (await askGrownUp()) window.open(url, '_blank', 'noopener');
  }

  // The game's calls to its host, by method (the stand-ins have logged them).
  const hostMethods = {
    openMoreApps: () => { openMoreApps(); },
    SaveImageAndroidJNI: (args) => { sharePicture(args[0] || ''); },
  };
  function host(className, method, args) {
    const fn = hostMethods[method];
    if (fn) fn(args);
  }

  // ---- start ----
  function sameOriginFile(name) {
    const url = new URL(name, location.href);
    if (url.origin !== location.origin) throw new Error('a script from another site: ' + name);
    return url;
  }

  window.sproutStart = async function () {
    const args = [];
    let scriptText = null;
    if (params.has('script')) {
      const res = await fetch(sameOriginFile(params.get('script')));
      if (!res.ok) throw new Error('no script ' + params.get('script'));
      scriptText = await res.text();
      args.push('--script', '/tmp/script.txt');
    }
    if (params.has('trace')) args.push('--trace', '/tmp/trace.jsonl');
    if (params.has('fixed')) args.push('--fixed-clock');
    if (params.has('fit')) args.push('--fit', params.get('fit'));
    const sharp = wantsSharpSet() ? fetchSharpSet() : null;

    const M = await createDentist({
      canvas: document.getElementById('canvas'),
      arguments: args,
      setStatus,
      print: (t) => console.log(t),
      printErr: (t) => console.log(t),
      preRun: [(M) => {
        page.module = M;
        M.FS.mkdir(WRITABLE);
        M.FS.mount(M.FS.filesystems.IDBFS, {}, WRITABLE);
        M.addRunDependency('writable');
        M.FS.syncfs(true, (err) => {
          if (err) console.warn('saved settings could not be read: ' + err);
          M.removeRunDependency('writable');
        });
        if (scriptText !== null) M.FS.writeFile('/tmp/script.txt', scriptText);
        if (sharp) addSharpSet(M, sharp);
      }],
      sproutFilesWritten: persist,
      sproutHost: host,
      sproutMessageBox: messageBox,
      sproutFirstFrame: () => {
        page.firstFrameAt = performance.now();
        loading.classList.add('done');
      },
      sproutScriptDone: (status) => { page.doneAt = performance.now(); page.done = status; },
    });
    page.module = M;
  };

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('no offline copy: ' + e));
  }
})();
