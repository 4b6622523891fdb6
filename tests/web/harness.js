// What the browser tests share: a static server for the page on 127.0.0.1
// (with a folder of test files beside it), Debian's Chromium headless with
// software WebGL through playwright-core, the native game for reference runs,
// and trace and picture comparison.
'use strict';

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { execFileSync, spawnSync } = require('child_process');

const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
  '.script': 'text/plain', '.txt': 'text/plain',
};

// Serves `page` at / and `extra` at /t/. Resolves to { url, close, requests }.
function serve(page, extra) {
  const requests = [];
  const server = http.createServer((req, res) => {
    const u = new URL(req.url, 'http://127.0.0.1');
    requests.push(u.pathname);
    let rel = decodeURIComponent(u.pathname);
    let root = page;
    if (rel.startsWith('/t/')) { root = extra; rel = rel.slice(2); }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(root, path.normalize(rel));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                         'Cache-Control': 'no-cache' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({ url: 'http://127.0.0.1:' + server.address().port + '/', requests,
                close: () => new Promise((r) => server.close(r)) });
    });
  });
}

const CHROMIUM = process.env.SPROUT_CHROMIUM || '/usr/lib/chromium/chromium';

// Sound may start before the page's first touch here (headless Chromium
// lets it, whatever its autoplay flags say); see holdSoundUntilTouch.
async function browser() {
  const { chromium } = require('playwright-core');
  return chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--autoplay-policy=no-user-gesture-required', '--no-sandbox'],
  });
}

// What a phone's or a desktop browser's autoplay policy does, for a page of
// headless Chromium: an audio context stays "suspended" and resume() does
// nothing until the page has had a real gesture (navigator.userActivation).
async function holdSoundUntilTouch(page) {
  await page.addInitScript(() => {
    const Real = window.AudioContext;
    window.AudioContext = class extends Real {
      constructor(options) {
        super(options);
        this.held = true;
        Real.prototype.suspend.call(this);
      }
      get state() { return this.held ? 'suspended' : super.state; }
      resume() {
        if (!navigator.userActivation.hasBeenActive) return Promise.resolve();
        this.held = false;
        return super.resume().then(() => { this.dispatchEvent(new Event('statechange')); });
      }
    };
  });
}

// Every page opened since the last explain(): what a failed test shows.
let opened = [];

// A page of a fresh context at 1024 x 768 CSS pixels, ratio 1, that records
// console errors, page errors and failed requests into `problems`.
async function openPage(b, options = {}) {
  const context = await b.newContext({ viewport: { width: 1024, height: 768 }, deviceScaleFactor: 1,
                                       hasTouch: true, ...options });
  const page = await context.newPage();
  const problems = [];
  const lines = [];
  page.on('console', (m) => {
    lines.push(m.type() + ': ' + m.text());
    if (m.type() === 'error') problems.push('console error: ' + m.text());
  });
  page.on('pageerror', (e) => problems.push('page error: ' + e.message));
  page.on('requestfailed', (r) => problems.push('request failed: ' + r.url() + ' ' + (r.failure() || {}).errorText));
  opened.push({ url: () => page.url(), problems, lines, context });
  return { context, page, problems, lines };
}

// The last console lines and the problems of the pages opened since the last
// closePages(), for a failed test's report.
function explain(count = 12) {
  const out = opened.map((p) => '  page ' + p.url() + ':\n' +
    p.lines.slice(-count).concat(p.problems).map((l) => '    ' + l).join('\n')).join('\n');
  return out;
}

// Closes every page opened since the last call: a page left open goes on
// playing, and its frames would slow the next test's.
async function closePages() {
  await Promise.all(opened.map((p) => p.context.close().catch(() => {})));
  opened = [];
}

// Waits until the game has run `frames` more frames (its own time on the fixed clock).
async function waitFrames(page, frames, timeout = 60000) {
  const start = await page.evaluate(() => window.sprout.module._sproutFrameCount());
  await page.waitForFunction((n) => window.sprout.module._sproutFrameCount() >= n, start + frames,
                             { timeout, polling: 20 });
}

async function waitFor(page, expr, timeout = 60000) {
  await page.waitForFunction(expr, null, { timeout, polling: 50 });
}

// The game's file from the page's memory file system (as a Buffer), or null.
async function readPageFile(page, file) {
  const b64 = await page.evaluate((f) => {
    try {
      const bytes = window.sprout.module.FS.readFile(f);
      let s = '';
      for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return btoa(s);
    } catch (e) {
      return null;
    }
  }, file);
  return b64 === null ? null : Buffer.from(b64, 'base64');
}

// Runs the native game headless with a script; returns its folder (trace.jsonl, shots).
function nativeRun(game, script, name, env = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dentist-native-' + name + '-'));
  fs.mkdirSync(path.join(dir, 'writable'));
  const r = spawnSync(game, ['--headless', '--script', script, '--trace', 'trace.jsonl'], {
    cwd: dir, encoding: 'utf8', timeout: 900000,
    env: { ...process.env, SPROUT_WRITABLE_DIR: path.join(dir, 'writable'), SPROUT_AUDIO: 'none',
           LIBGL_ALWAYS_SOFTWARE: '1', ASAN_OPTIONS: process.env.ASAN_OPTIONS || 'detect_leaks=0', ...env },
  });
  if (r.status !== 0) throw new Error('native run failed (' + r.status + '): ' + (r.stderr || '').slice(-2000));
  return dir;
}

// Trace lines with what may differ between platforms taken out: when a sound
// ends (real time), which GL or sound output was found, and the wall-clock
// fields of the renderer's counters.
const PLATFORM_LINE = /^sprout: (GL view |no GL context|no window: |audio: )/;
function comparableTrace(text) {
  const out = [];
  for (const l of text.split('\n')) {
    if (!l) continue;
    const e = JSON.parse(l);
    if (e.kind === 'audio' && e.name === 'update') continue;
    if (e.kind === 'log' && PLATFORM_LINE.test(e.detail.text || '')) continue;
    if (e.kind === 'stats') {
      delete e.detail.seconds;
      delete e.detail.worst_frame_ms;
      out.push(JSON.stringify(e));
      continue;
    }
    out.push(l);
  }
  return out;
}

// The first differing lines of two traces, or null when they are the same.
function traceDifference(a, b) {
  const n = Math.max(a.length, b.length);
  for (let i = 0; i < n; i++) {
    if (a[i] !== b[i]) return 'line ' + (i + 1) + ':\n  native: ' + a[i] + '\n  web:    ' + b[i];
  }
  return null;
}

// Pixels of two pictures that differ by more than `fuzz` percent of a channel
// (ImageMagick's compare), as a fraction of all pixels.
function pictureDifference(a, b, fuzz = 5) {
  const r = spawnSync('compare', ['-fuzz', fuzz + '%', '-metric', 'AE', a, b, 'null:'], { encoding: 'utf8' });
  const count = parseFloat((r.stderr || '').trim());
  if (!Number.isFinite(count)) throw new Error('compare failed on ' + a + ': ' + r.stderr);
  const size = execFileSync('identify', ['-format', '%w %h', a], { encoding: 'utf8' }).split(' ').map(Number);
  return count / (size[0] * size[1]);
}

module.exports = { serve, browser, holdSoundUntilTouch, openPage, explain, closePages, waitFrames, waitFor, readPageFile, nativeRun, comparableTrace, traceDifference,
                   pictureDifference };
