// The page's C++ in WebAssembly against the native brackle-sim, outside a
// browser: the very engine the page carries (build/web/brackle_engine.js)
// and its worker's glue (tools/brackle-web/engine_worker.js), run in Node
// (the same kind of WebAssembly engine as Chromium's) as a worker, fed the
// page's requests as the page sends them, each timed by the worker's own
// count (engineMs, what the page's bench reads); beside release
// brackle-sim --json on the same input, its output written to a file. One
// run each, on a shared machine: read the ratios, not the times.
//   - a 10,000-entry note; a 10,000-object mission; a mission of 10,000
//     scripted objects (about 220,000 records); that one again compared
//     with the run before it, as the page runs it (the native side with
//     --compare); goal for each: within 1.5x of brackle-sim;
//   - each the first request of a fresh worker a moment after it started
//     (as a designer's first request meets it) and the best of three in
//     one worker after that.
// Usage, after the web and release builds:
//   node bench/wasm_engine_bench.js build/web/brackle_engine.js build/release/brackle-sim
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const vm = require('vm');

const [engineFile, sim] = process.argv.slice(2, 4).map((p) => p && path.resolve(p));
if (!sim) {
  console.error('usage: node bench/wasm_engine_bench.js BRACKLE_ENGINE_JS BRACKLE_SIM');
  process.exit(2);
}
const glueFile = path.join(__dirname, '../tools/brackle-web/engine_worker.js');
const examplesDir = path.join(__dirname, '../examples');

const { note, timeCli: timeSim } = require('./web_bench_inputs');
const timeCli = (args, dir) => timeSim(sim, args, dir);

// A worker of the page's in a context of its own: the script the page
// starts its worker from (the example missions, the glue, the engine), its
// messages to the page given to `onAnswer`. Resolves once it is ready.
function startWorker() {
  const missions = fs.readdirSync(examplesDir).filter((f) => f.endsWith('.json')).sort()
    .map((f) => fs.readFileSync(path.join(examplesDir, f), 'utf8'));
  const source = 'const WARM_UP_MISSIONS = ' + JSON.stringify(missions) + ';\n' +
    fs.readFileSync(glueFile, 'utf8') + '\n' + fs.readFileSync(engineFile, 'utf8');
  return new Promise((ready) => {
    const worker = { onAnswer: null };
    const context = vm.createContext({
      self: { location: { href: 'blob:bench' } },
      onmessage: null,
      postMessage(data) {
        if (data.kind === 'ready') ready(worker);
        else if (worker.onAnswer) worker.onAnswer(data);
      },
      setTimeout, clearTimeout, MessageChannel, console, performance, TextEncoder, TextDecoder, WebAssembly, atob,
    });
    worker.send = (data) => context.onmessage({ data });
    vm.runInContext(source, context);
  });
}

// The worker's answer to `request`: its engineMs, every part taken as the page takes them.
function ask(worker, request) {
  return new Promise((done) => {
    worker.onAnswer = (part) => {
      if (part.last) done(part);
      else setTimeout(() => worker.send({ id: request.id, op: 'more' }), 0);
    };
    worker.send(request);
  });
}

const pause = (ms) => new Promise((r) => setTimeout(r, ms));

async function main() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'brackle-wasm-bench-'));
  const makeMission = path.join(__dirname, 'make-mission.sh');
  const file = (name, text) => {
    fs.writeFileSync(path.join(dir, name), text);
    return path.join(dir, name);
  };
  const inputs = {
    note: note(10000),
    objects: execFileSync(makeMission, ['10000'], { encoding: 'utf8', maxBuffer: 1 << 30 }),
    scripted: execFileSync(makeMission, ['10000', '--scripts'], { encoding: 'utf8', maxBuffer: 1 << 30 }),
  };
  const noteFile = file('note.txt', inputs.note);
  const objectsFile = file('mission.json', inputs.objects);
  const scriptedFile = file('scripted.json', inputs.scripted);
  // The page's earlier run for the comparison: the 10,000-object mission's (as the page's bench runs them).
  const earlierFile = path.join(dir, 'earlier.jsonl');
  fs.writeFileSync(earlierFile, execFileSync(sim, ['--json', objectsFile], { maxBuffer: 1 << 30 }));
  const cases = [
    { what: '10,000-entry note', request: { op: 'explain', note: inputs.note, mission: '', name: 'note' },
      cli: ['note', '--json', '--file', noteFile] },
    { what: '10,000-object mission', request: { op: 'run', mission: inputs.objects, name: 'mission.json' },
      cli: ['--json', objectsFile] },
    { what: '10,000 scripted objects', request: { op: 'run', mission: inputs.scripted, name: 'mission.json' },
      cli: ['--json', scriptedFile] },
    { what: 'the same, compared with the mission\'s run', compared: true,
      request: { op: 'run', mission: inputs.scripted, name: 'mission.json' },
      cli: ['--json', scriptedFile, '--compare', earlierFile] },
  ];
  let id = 0;
  console.log(`engine ${engineFile}: ${fs.statSync(engineFile).size} bytes; brackle-sim ${sim} (best of three, output to a file)`);
  for (const c of cases) {
    const native = timeCli(c.cli, dir);
    const earlier = c.compared
      ? (await ask(await startWorker(), { id: ++id, op: 'run', mission: inputs.objects, name: 'mission.json' })).answer
      : null;
    const request = () => Object.assign({ id: ++id, earlier: earlier && earlier.slice(0) }, c.request);
    // A fresh worker, asked a moment after it started (the page's first request comes after its load).
    const worker = await startWorker();
    await pause(500);
    const first = (await ask(worker, request())).engineMs;
    let best = Infinity;
    for (let i = 0; i < 3; i++) best = Math.min(best, (await ask(worker, request())).engineMs);
    const ms = (x) => x.toFixed(0).padStart(6) + ' ms';
    const ratio = (x) => (x / native).toFixed(2) + 'x';
    console.log(`  ${c.what.padEnd(44)} brackle-sim ${ms(native)} | wasm first ${ms(first)} ${ratio(first)}` +
      ` | best ${ms(best)} ${ratio(best)} (goal <= 1.5x: ${Math.max(first, best) / native <= 1.5 ? 'met' : 'MISSED'})`);
  }
  fs.rmSync(dir, { recursive: true, force: true });
  console.log('(brackle-sim times include its start-up; the worker\'s count is from the request to its answer\'s text)');
  process.exit(0);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
