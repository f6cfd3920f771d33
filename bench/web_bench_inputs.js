// What the page's two benches (web_page_bench.js in the browsers,
// wasm_engine_bench.js in Node) share, so that both measure the same
// inputs against brackle-sim timed the same way: the note they give, and
// brackle-sim's time on an input with its output written to a file, as a
// designer captures it.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');

// A note of `entries` entries, every form of value the readers meet in turn.
function note(entries) {
  const forms = ['3', '5s', '2m', '#FF8000', '$Kills', 'Lever1', "'a; b'", '08', '1.5e2', '!'];
  const parts = [];
  for (let i = 0; i < entries; i++) parts.push('p' + i + '=' + forms[i % forms.length]);
  return parts.join('; ');
}

// brackle-sim `sim`'s time in milliseconds on `args`, its output written to
// a file in `dir`; the best of three, start-up included.
function timeCli(sim, args, dir) {
  let best = Infinity;
  for (let i = 0; i < 3; i++) {
    const out = fs.openSync(path.join(dir, 'out.jsonl'), 'w');
    const start = process.hrtime.bigint();
    try {
      execFileSync(sim, args, { stdio: ['ignore', out, 'ignore'] });
    } catch (e) { /* a status other than 0 is still an answer */ }
    best = Math.min(best, Number(process.hrtime.bigint() - start) / 1e6);
    fs.closeSync(out);
  }
  return best;
}

module.exports = { note, timeCli };
