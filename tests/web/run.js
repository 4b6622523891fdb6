#!/usr/bin/env node
// The browser tests of the game's page (run by `scripts/web test`):
//
//   node-tour    the tour under node without GL: its trace is the native
//                headless trace, but for when sounds end and which output was found
//   browser-tour headless Chromium plays the tour on the fixed clock: the same
//                trace, and every shot within a small tolerance of the native shot
//   touch        DevTools touch events play from the splash to the teeth screen
//                and drag the drill over a cavity (its sound starts and goes on)
//   settings     a setting written before a reload is in the settings store after it
//   offline      with the network cut, a reload still plays
//   sound-before-touch
//                before the first real touch the music waits and effects are
//                dropped (never reported finished); the touch starts the music
//   sharp-set    a page of twice the design's pixels fetches and draws the sharp
//                pictures; a 1x page does not fetch them
//
// A scripted page runs its frames as fast as they go, so its load event can
// wait: such pages are awaited from the navigation's start on.
//
// usage: run.js --page DIR [--native GAME] [--tour SCRIPT [--native-tour DIR]] [--only NAME,...]
// (--native-tour: the folder of a native headless run of the same tour, with
// its trace.jsonl and shots, instead of playing it natively now)
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const h = require('./harness');

const ROOT = path.resolve(__dirname, '..', '..');

function option(name, fallback) {
  const i = process.argv.indexOf('--' + name);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}
const PAGE = path.resolve(option('page', path.join(ROOT, 'build-web', 'page')));
const ONLY = option('only', '').split(',').filter(Boolean);
// The tour the tour tests play (the one scripts/run plays unless told).
const TOUR = path.resolve(option('tour', path.join(ROOT, 'scripts', 'tour.script')));
function nativeGame() {
  const given = option('native', process.env.SPROUT_NATIVE_GAME || '');
  const candidates = given ? [given] : ['build-test', 'build'].map((b) => path.join(ROOT, b, 'Classes', 'dentist'));
  const found = candidates.find((c) => fs.existsSync(c));
  if (found) return path.resolve(found);
  throw new Error('no native game (build it, or pass --native GAME): ' + candidates.join(', '));
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'dentist-web-tests-'));
function writeWork(name, text) {
  const p = path.join(work, name);
  fs.writeFileSync(p, text);
  return p;
}
const tourWithoutShots = () =>
  writeWork('tour-noshot.script', fs.readFileSync(TOUR, 'utf8').split('\n').filter((l) => !/^shot\b/.test(l)).join('\n'));

function assert(cond, message) {
  if (!cond) throw new Error(message);
}

// ---- the tests ----

async function nodeTour() {
  const script = tourWithoutShots();
  // Without GL on both sides (SDL's dummy video driver has none).
  const native = h.nativeRun(nativeGame(), script, 'node-tour', { SDL_VIDEODRIVER: 'dummy' });
  const out = fs.mkdtempSync(path.join(work, 'node-'));
  const runner = path.join(__dirname, 'node_game.js');
  const r = require('child_process').spawnSync('node', ['--no-experimental-fetch', runner, PAGE, script, out],
                                                { encoding: 'utf8', timeout: 300000 });
  assert(r.status === 0, 'the game under node ended with ' + r.status + ': ' + (r.stderr || '').slice(-1500));
  const a = h.comparableTrace(fs.readFileSync(path.join(native, 'trace.jsonl'), 'utf8'));
  const b = h.comparableTrace(fs.readFileSync(path.join(out, 'trace.jsonl'), 'utf8'));
  const diff = h.traceDifference(a, b);
  assert(!diff, 'traces differ at ' + diff);
  return a.length + ' trace lines the same';
}

async function browserTour(b, srv) {
  // The native tour: one already played (scripts/run's folder), or played now.
  const given = option('native-tour', '');
  const native = given ? path.resolve(given) : h.nativeRun(nativeGame(), TOUR, 'browser-tour');
  assert(fs.existsSync(path.join(native, 'trace.jsonl')), 'no native tour in ' + native);
  fs.copyFileSync(TOUR, path.join(work, 'tour.script'));
  const { page, problems } = await h.openPage(b);
  await page.goto(srv.url + '?script=t/tour.script&trace&fixed', { waitUntil: 'commit' });
  await h.waitFor(page, 'window.sprout && window.sprout.done !== null', 900000);
  assert((await page.evaluate('window.sprout.done')) === 0, 'the script failed in the browser');
  const trace = (await h.readPageFile(page, '/tmp/trace.jsonl')).toString('utf8');
  const diff = h.traceDifference(h.comparableTrace(fs.readFileSync(path.join(native, 'trace.jsonl'), 'utf8')),
                                 h.comparableTrace(trace));
  assert(!diff, 'traces differ at ' + diff);
  const shots = fs.readFileSync(TOUR, 'utf8').split('\n').map((l) => /^shot\s+(\S+)/.exec(l)).filter(Boolean)
    .map((m) => m[1]);
  assert(shots.length > 0, 'the tour takes no shots');
  const missing = shots.filter((name) => !fs.existsSync(path.join(native, name)));
  assert(missing.length === 0, 'the native tour lacks ' + missing.join(', '));
  const out = fs.mkdtempSync(path.join(work, 'browser-'));
  let worst = 0, worstName = '';
  const bad = [];
  for (const name of shots) {
    const bytes = await h.readPageFile(page, '/' + name);
    assert(bytes, 'no shot ' + name + ' in the browser');
    fs.writeFileSync(path.join(out, name), bytes);
    const d = h.pictureDifference(path.join(native, name), path.join(out, name));
    if (d > worst) { worst = d; worstName = name; }
    if (d > 0.01) bad.push(name + ' (' + (100 * d).toFixed(2) + '% of pixels)');
  }
  assert(bad.length === 0, 'shots off by more than 5% in over 1% of their pixels: ' + bad.join(', ') +
                           ' (pictures in ' + out + ')');
  assert(problems.length === 0, problems.join('\n'));
  return shots.length + ' shots match; worst ' + worstName + ' with ' + (100 * worst).toFixed(3) + '% of pixels off';
}

// The trace of a page without a script, as it stands.
async function pageTrace(page) {
  const bytes = await h.readPageFile(page, '/tmp/trace.jsonl');
  return bytes ? bytes.toString('utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l)) : [];
}
async function waitForTrace(page, test, what, timeout = 15000) {
  const end = Date.now() + timeout;
  for (;;) {
    const events = await pageTrace(page);
    if (events.some(test)) return events;
    if (Date.now() > end) throw new Error('waited in vain for ' + what);
    await page.waitForTimeout(100);
  }
}
const entered = (name) => (e) => e.kind === 'scene' && e.name === 'entered' && e.detail.name === name;
const replacedBy = (name) => (e) => e.kind === 'scene' && e.name === 'replace' && e.detail.to === name;

// On the fixed clock, so the waits between touches are the game's own time
// however slowly the machine draws.
async function touch(b, srv) {
  const { context, page, problems } = await h.openPage(b);
  await page.goto(srv.url + '?trace&fixed');
  await h.waitFor(page, 'window.sprout && window.sprout.firstFrameAt > 0');
  const cdp = await context.newCDPSession(page);
  // Design points (origin bottom left) to page points of the 1024 x 768 canvas.
  const send = (type, x, y) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x, y: 768 - y, id: 1 }] });
  const tap = async (x, y) => {
    await send('touchStart', x, y);
    await h.waitFrames(page, 3);
    await send('touchEnd', x, y);
  };
  await h.waitFrames(page, 30);
  await tap(538, 203);  // play
  await waitForTrace(page, replacedBy('HelloWorld'), 'the home screen');
  await h.waitFrames(page, 120);
  await tap(880, 494);  // play on the home screen
  await waitForTrace(page, replacedBy('Level_Screen'), 'patient selection');
  await h.waitFrames(page, 96);
  await tap(750, 307);  // the girl
  await waitForTrace(page, entered('Dent_View'), "the girl's teeth", 60000);
  await h.waitFrames(page, 70);
  // The drill over each place a cavity can show (which of them show is the
  // game's random pick; one at least always does).
  await send('touchStart', 517, 135);  // the drill
  await h.waitFrames(page, 30);
  const cavities = [[677, 414], [616, 409], [662, 313], [738, 345], [493, 355]];
  for (const [x, y] of cavities) {
    for (let i = 0; i < 16; i++) {
      await send('touchMove', x + (i % 2), y);
      await h.waitFrames(page, 1);
    }
  }
  await send('touchEnd', 493, 355);
  const events = await pageTrace(page);
  const drill = events.filter((e) => e.kind === 'audio' && e.name === 'playEffect' &&
                                     e.detail.file === 'cavity soumd for teeth.m4a');
  assert(drill.length > 0, 'the drill over the cavities played no drilling sound');
  const id = drill[0].detail.id;
  const resumed = events.filter((e) => e.kind === 'audio' && e.name === 'resumeEffect' && e.detail.id === id).length;
  assert(resumed >= 10, 'the drill sound went on for only ' + resumed + ' moves');
  assert(events.some((e) => e.kind === 'audio' && e.name === 'playBackgroundMusic'), 'no music');
  // A hidden tab sends the game to the background (music paused), a shown one
  // brings it back.
  const setHidden = (hidden) => page.evaluate((hide) => {
    Object.defineProperty(document, 'visibilityState', { value: hide ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  const musicVoice = () => page.evaluate(() => {
    const a = window.sprout.module.sproutAudio;
    return a.voices[a.music].state;
  });
  const count = (list, name) => list.filter((e) => e.kind === 'audio' && e.name === name).length;
  await setHidden(true);
  const hidden = await pageTrace(page);
  assert(count(hidden, 'pauseBackgroundMusic') > count(events, 'pauseBackgroundMusic'), 'a hidden tab left the music on');
  assert((await musicVoice()) === 2, 'the music voice is not paused in a hidden tab');
  await setHidden(false);
  await waitForTrace(page, (e, i, all) => i >= hidden.length && e.kind === 'audio' && e.name === 'resumeBackgroundMusic',
                     'the music back with the tab');
  assert(problems.length === 0, problems.join('\n'));
  return 'splash, home, patients, teeth; the drill sound went on for ' + resumed + ' moves; a hidden tab paused the music';
}

async function settings(b, srv) {
  writeWork('write-setting.script', 'host isAdColonyAdAvailable true\nwait 0.1\n');
  const { page, problems } = await h.openPage(b);
  await page.goto(srv.url + '?script=t/write-setting.script', { waitUntil: 'commit' });
  await h.waitFor(page, 'window.sprout && window.sprout.done === 0');
  await h.waitFor(page, 'window.sprout.saved > 0 && !window.sprout.saving');
  await page.goto(srv.url);
  await h.waitFor(page, 'window.sprout && window.sprout.firstFrameAt > 0');
  const file = await h.readPageFile(page, '/data/settings.json');
  assert(file, 'no settings file after the reload');
  const stored = JSON.parse(file.toString('utf8'));
  assert(stored.isAdColonyAdAvailable === true, 'the setting did not survive the reload: ' + file);
  assert(problems.length === 0, problems.join('\n'));
  return 'isAdColonyAdAvailable is still true after the reload';
}

async function offline(b, srv) {
  const { context, page, problems } = await h.openPage(b);
  await page.goto(srv.url);
  await h.waitFor(page, 'window.sprout && window.sprout.firstFrameAt > 0');
  await page.evaluate(() => navigator.serviceWorker.ready);
  await context.setOffline(true);
  const before = srv.requests.length;
  await page.reload();
  await h.waitFor(page, 'window.sprout && window.sprout.firstFrameAt > 0', 20000);
  await page.waitForTimeout(300);
  const picture = await page.screenshot();
  assert(srv.requests.length === before, 'the offline page still reached the server');
  assert(picture.length > 20000, 'the offline page drew nothing');
  assert(problems.length === 0, problems.join('\n'));
  return 'the reload without a network drew its first frame at ' +
    Math.round(await page.evaluate('window.sprout.firstFrameAt')) + ' ms';
}

// The sharp picture set: a page whose canvas is dense enough (twice the
// pixels of the design here) fetches it and draws from it, with no picture
// falling back to 1x; a page of 1x pixels does not fetch it at all.
async function sharpSet(b, srv) {
  const open = async (scale) => {
    const before = srv.requests.length;
    const p = await h.openPage(b, { deviceScaleFactor: scale });
    await p.page.goto(srv.url + '?trace');
    await h.waitFor(p.page, 'window.sprout && window.sprout.firstFrameAt > 0');
    await p.page.waitForTimeout(300);
    p.fetched = srv.requests.slice(before).filter((r) => /dentist-2x/.test(r));
    p.sharpFiles = await p.page.evaluate(() => {
      try { return window.sprout.module.FS.readdir('/Resources/2x').length - 2; } catch (e) { return 0; }
    });
    return p;
  };
  const dense = await open(2);
  assert(dense.fetched.length === 2, 'a dense page fetched ' + JSON.stringify(dense.fetched) + ' of the sharp set');
  assert(dense.sharpFiles > 100, 'the sharp set holds ' + dense.sharpFiles + ' files in the page');
  const fellBack = dense.lines.filter((l) => /no sharp picture/.test(l));
  assert(fellBack.length === 0, 'pictures fell back to 1x on a dense page: ' + fellBack.slice(0, 3).join('; '));
  const events = await pageTrace(dense.page);
  assert(events.some((e) => e.kind === 'log' && /GL view 2048x1536/.test(e.detail.text || '')),
         'the canvas is not at the device pixel ratio');
  assert(dense.problems.length === 0, dense.problems.join('\n'));
  await dense.context.close();
  const plain = await open(1);
  assert(plain.fetched.length === 0, 'a 1x page fetched the sharp set: ' + plain.fetched);
  assert(plain.sharpFiles === 0, 'a 1x page holds sharp pictures');
  assert(plain.problems.length === 0, plain.problems.join('\n'));
  await plain.context.close();
  return dense.sharpFiles + ' sharp pictures on a page at pixel ratio 2, none fetched at ratio 1';
}

// Before the page's first touch the browser holds sound back: the music the
// game starts waits and starts with the first touch; an effect of that time is
// dropped, and never reported finished.
async function soundBeforeTouch(b, srv) {
  writeWork('before-touch.script', 'wait 0.5\ntap 538 203\nwait 2.1\ntap 880 494\nwait 0.5\nwait 600\n');
  const { page, problems } = await h.openPage(b);
  await h.holdSoundUntilTouch(page);
  await page.goto(srv.url + '?script=t/before-touch.script&trace&fixed', { waitUntil: 'commit' });
  const effect = (e) => e.kind === 'audio' && e.name === 'playEffect';
  await waitForTrace(page, (e) => e.kind === 'script' && e.detail.line === 6, 'the effect and its frames', 60000);
  const voices = () => page.evaluate(() => {
    const a = window.sprout.module.sproutAudio;
    return { context: a.ctx.state, music: a.voices[a.music].state,
             effects: a.voices.filter((v, i) => i !== a.music).map((v) => v.state) };
  });
  const before = await voices();
  assert(before.context !== 'running', 'the browser let sound start without a touch; nothing is tested');
  assert(before.music === 3, 'the music does not wait for the first touch (voice state ' + before.music + ')');
  assert(before.effects.every((v) => v === 0), 'an effect before the first touch was kept: ' + before.effects);
  await page.mouse.click(5, 5);  // the first real gesture
  await page.waitForFunction(() => window.sprout.module.sproutAudio.ctx.state === 'running', null, { timeout: 10000 });
  const after = await voices();
  assert(after.music === 1, 'the music did not start with the first touch (voice state ' + after.music + ')');
  const events = await pageTrace(page);
  const ids = events.filter(effect).map((e) => e.detail.id);
  assert(ids.length > 0, 'the script played no effect before the touch');
  const finished = events.filter((e) => e.kind === 'audio' && e.name === 'update').flatMap((e) => e.detail.finished);
  assert(!ids.some((id) => finished.includes(id)), 'a dropped effect was reported finished: ' + finished);
  assert(problems.length === 0, problems.join('\n'));
  return 'music waited and started with the click; effects ' + ids.join(', ') + ' dropped, none reported finished';
}

const TESTS = [
  ['node-tour', nodeTour],
  ['browser-tour', browserTour],
  ['touch', touch],
  ['settings', settings],
  ['offline', offline],
  ['sound-before-touch', soundBeforeTouch],
  ['sharp-set', sharpSet],
];

(async () => {
  const srv = await h.serve(PAGE, work);
  let b = null;
  let failed = 0;
  for (const [name, fn] of TESTS) {
    if (ONLY.length && !ONLY.includes(name)) continue;
    const t0 = Date.now();
    try {
      if (fn.length > 0 && !b) b = await h.browser();
      const what = await fn(b, srv);
      console.log('web test ' + name + ': passed in ' + ((Date.now() - t0) / 1000).toFixed(1) + ' s (' + what + ')');
    } catch (e) {
      failed++;
      console.log('web test ' + name + ': FAILED: ' + (e && e.stack || e) + '\n' + h.explain());
    }
    await h.closePages();
  }
  if (b) await b.close();
  await srv.close();
  console.log(failed ? failed + ' web test(s) failed' : 'all web tests passed');
  process.exit(failed ? 1 : 0);
})();
