#!/usr/bin/env node
// Figures of the browser build beside the native game, measured in one run
// (`scripts/web figures`):
//   - dentist.wasm + dentist.js gzipped, and dentist.data,
//   - navigation to the first drawn frame in headless Chromium on a loopback
//     server (median of a few cold loads, a fresh browser context each),
//   - the steady frame cost: a script to the girl's teeth screen, then 10 s
//     (600 frames) on it between two `stats` lines, natively (headless,
//     software GL) and in the browser (SwiftShader WebGL), runs alternating:
//     the wall time per frame (all of it: the engine, GL and, in the browser,
//     the page's loop) and the slowest engine frame (Director::stepFrame alone);
//     and the engine alone, without GL on both sides (the wasm under node
//     against the native game with no GL context), which leaves out the
//     software rasterisers that dominate the frames above.
// usage: web_figures.js --page DIR [--native GAME] [--rounds N]
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { spawnSync } = require('child_process');
const h = require('../tests/web/harness');

function option(name, fallback) {
  const i = process.argv.indexOf('--' + name);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}
const ROOT = path.resolve(__dirname, '..');
const PAGE = path.resolve(option('page', path.join(ROOT, 'build-web', 'page')));
const NATIVE = path.resolve(option('native', path.join(ROOT, 'build', 'Classes', 'dentist')));
const ROUNDS = Number(option('rounds', '3'));
const STEADY_FRAMES = 600;

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'dentist-web-figures-'));
const toTeeth = 'wait 0.5\ntap 538 203\nwait 2.1\ntap 880 494\nwait 1.6\nseed 13\ntap 750 307\nwait 2.1\n';
fs.writeFileSync(path.join(work, 'steady.script'), toTeeth + 'stats\nwait ' + STEADY_FRAMES / 60 + '\nstats\n');

// The last `stats` line of a trace: { perFrameMs, worstMs, frames }.
function steadyStats(traceText) {
  const events = traceText.split('\n').filter(Boolean).map((l) => JSON.parse(l));
  if (!events.some((e) => e.kind === 'scene' && e.name === 'entered' && e.detail.name === 'Dent_View'))
    throw new Error('the script did not reach the teeth screen');
  const stats = events.filter((e) => e.kind === 'stats');
  const last = stats[stats.length - 1];
  if (!last || last.detail.frames !== STEADY_FRAMES) throw new Error('no stats line of ' + STEADY_FRAMES + ' frames');
  return { perFrameMs: 1000 * last.detail.seconds / last.detail.frames, worstMs: last.detail.worst_frame_ms,
           blended: last.detail.blended_screens, drawCalls: last.detail.draw_calls };
}
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const kb = (n) => (n / 1024).toFixed(0) + ' KB';

function nativeSteady() {
  const dir = fs.mkdtempSync(path.join(work, 'native-'));
  const r = spawnSync(NATIVE, ['--headless', '--script', path.join(work, 'steady.script'), '--trace', 'trace.jsonl'], {
    cwd: dir, env: { ...process.env, SPROUT_WRITABLE_DIR: dir, SPROUT_AUDIO: 'none', LIBGL_ALWAYS_SOFTWARE: '1' } });
  if (r.status !== 0) throw new Error('native run failed: ' + r.stderr);
  return steadyStats(fs.readFileSync(path.join(dir, 'trace.jsonl'), 'utf8'));
}

// Without GL: SDL's dummy video driver natively, node for the wasm.
function nativeSteadyNoGl() {
  const dir = fs.mkdtempSync(path.join(work, 'native-nogl-'));
  const r = spawnSync(NATIVE, ['--headless', '--script', path.join(work, 'steady.script'), '--trace', 'trace.jsonl'], {
    cwd: dir, env: { ...process.env, SPROUT_WRITABLE_DIR: dir, SPROUT_AUDIO: 'none', SDL_VIDEODRIVER: 'dummy' } });
  if (r.status !== 0) throw new Error('native run failed: ' + r.stderr);
  return steadyStats(fs.readFileSync(path.join(dir, 'trace.jsonl'), 'utf8'));
}
function nodeSteady() {
  const dir = fs.mkdtempSync(path.join(work, 'node-'));
  const r = spawnSync('node', ['--no-experimental-fetch', path.join(ROOT, 'tests', 'web', 'node_game.js'), PAGE,
                               path.join(work, 'steady.script'), dir], { encoding: 'utf8' });
  if (r.status !== 0) throw new Error('the game under node failed: ' + r.stderr);
  return steadyStats(fs.readFileSync(path.join(dir, 'trace.jsonl'), 'utf8'));
}

async function browserSteady(b, srv) {
  const { context, page } = await h.openPage(b);
  await page.goto(srv.url + '?fixed&trace&script=t/steady.script', { waitUntil: 'commit' });
  await h.waitFor(page, 'window.sprout && window.sprout.done !== null', 600000);
  const trace = await h.readPageFile(page, '/tmp/trace.jsonl');
  await context.close();
  return steadyStats(trace.toString('utf8'));
}

async function firstFrame(b, srv) {
  const { context, page } = await h.openPage(b);
  await page.goto(srv.url);
  await h.waitFor(page, 'window.sprout && window.sprout.firstFrameAt > 0');
  const ms = await page.evaluate('window.sprout.firstFrameAt');
  await context.close();
  return ms;
}

(async () => {
  const size = (f) => fs.statSync(path.join(PAGE, f)).size;
  const gz = (f) => zlib.gzipSync(fs.readFileSync(path.join(PAGE, f)), { level: 9 }).length;
  const code = gz('dentist.wasm') + gz('dentist.js');
  console.log('machine: ' + os.cpus().length + ' x ' + os.cpus()[0].model + ', load ' +
              os.loadavg().map((x) => x.toFixed(1)).join(' '));
  console.log('wasm ' + kb(size('dentist.wasm')) + ' (' + kb(gz('dentist.wasm')) + ' gzipped), js ' +
              kb(size('dentist.js')) + ' (' + kb(gz('dentist.js')) + ' gzipped): ' + kb(code) +
              ' gzipped together (goal at most 1024 KB)');
  console.log('data ' + kb(size('dentist.data')) + ' (' + kb(gz('dentist.data')) + ' gzipped); the sharp set ' +
              kb(size('dentist-2x.data')) + ' more for a dense page');

  const srv = await h.serve(PAGE, work);
  const b = await h.browser();
  const firsts = [];
  for (let i = 0; i < ROUNDS + 1; i++) firsts.push(await firstFrame(b, srv));
  firsts.shift();  // the first load also fills the browser's code cache
  console.log('navigation to first frame: median ' + median(firsts).toFixed(0) + ' ms of ' +
              firsts.map((x) => x.toFixed(0)).join(', ') + ' (goal at most 1500 ms)');

  const native = [], web = [];
  for (let i = 0; i < ROUNDS; i++) {
    native.push(nativeSteady());
    web.push(await browserSteady(b, srv));
  }
  const n = median(native.map((x) => x.perFrameMs)), w = median(web.map((x) => x.perFrameMs));
  const nw = median(native.map((x) => x.worstMs)), ww = median(web.map((x) => x.worstMs));
  console.log('steady frame on the teeth screen, ' + STEADY_FRAMES + ' frames: native ' + n.toFixed(2) +
              ' ms a frame, browser ' + w.toFixed(2) + ' ms (' + (w / n).toFixed(2) + ' x native); slowest engine frame ' +
              nw.toFixed(2) + ' ms native, ' + ww.toFixed(2) + ' ms browser (medians of ' + ROUNDS + ', alternating; ' +
              web[0].drawCalls + ' draw calls, ' + web[0].blended + ' screens of blended pixels a frame)');
  const bare = [], wasm = [];
  for (let i = 0; i < ROUNDS; i++) {
    bare.push(nativeSteadyNoGl().perFrameMs);
    wasm.push(nodeSteady().perFrameMs);
  }
  const nb = median(bare), wb = median(wasm);
  console.log('the engine alone on the teeth screen (no GL either side): native ' + nb.toFixed(3) + ' ms a frame, wasm ' +
              'under node ' + wb.toFixed(3) + ' ms (' + (wb / nb).toFixed(2) + ' x native; medians of ' + ROUNDS +
              ', alternating)');
  await b.close();
  await srv.close();
})().catch((e) => { console.error(e); process.exit(1); });
