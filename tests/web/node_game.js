// Plays a script with the page's game under node (no GL, no Web Audio):
//   node --no-experimental-fetch node_game.js PAGE_DIR SCRIPT OUT_DIR
// The trace goes to OUT_DIR/trace.jsonl; the exit status is the script's.
'use strict';

const fs = require('fs');
const path = require('path');

const [page, script, out] = process.argv.slice(2);
const createDentist = require(path.join(path.resolve(page), 'dentist.js'));
createDentist({
  locateFile: (f) => path.join(path.resolve(page), f),
  arguments: ['--script', '/out/script', '--trace', '/out/trace.jsonl'],
  preRun: [(M) => {
    M.FS.mkdir('/out');
    M.FS.mount(M.FS.filesystems.NODEFS, { root: path.resolve(out) }, '/out');
    // As text: a small file's Buffer is a view into Node's shared pool, and the
    // node file system would write the pool from its start.
    M.FS.writeFile('/out/script', fs.readFileSync(script, 'utf8'));
  }],
  sproutScriptDone: (status) => process.exit(status),
});
