// The page's bridge to brackle-sim's C++: the worker that runs it
// (engine_worker.js and the engine, started from a blob of their script
// elements, since a file:// page may load no script from disk) and the
// request each worker answers. The page keeps two, one for the note and one
// for the mission, so neither waits on the other; a new input cancels an
// answer nobody wants any more by ending that worker and starting another.
// The messages are engine_worker.js's (its header lists them).
import { bytesOf } from './text_bytes.js';

let workerUrl = null;
function workerScript() {
  if (!workerUrl) {
    // The example missions go first, for the worker to warm the engine up on.
    const missions = JSON.parse(document.getElementById('examples-data').textContent).map((e) => e.text);
    const source = 'const WARM_UP_MISSIONS = ' + JSON.stringify(missions) + ';\n' +
      document.getElementById('engine-glue').textContent + '\n' +
      document.getElementById('engine-source').textContent;
    workerUrl = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
  }
  return workerUrl;
}

// One worker and the request it answers. ask() sends a request (a newer
// one waits for the current answer unless `cancel`, which ends the busy
// worker); each part of the answer goes to onPart(records, last, answer),
// `answer` on the last part of a run (the worker's header says what it is).
// `onReady(engine)` is called once, when the first worker has started.
// The page's thread's time per frame for taking answers' parts: well
// under a frame, so that layout and paint fit beside it; `spent`, the
// time taken since the last frame.
const FRAME_BUDGET_MS = 10;
let spent = 0;
(function frames() {
  requestAnimationFrame(() => { spent = 0; frames(); });
})();

export function Engine(onReady) {
  let worker = null, ready = false, current = null, waiting = null, nextId = 1;
  const engine = {
    version: '',
    get busy() { return current !== null; },
    // Nothing asked and not answered: a request now displaces none.
    get idle() { return ready && current === null && waiting === null; },
    busySince: 0,
    // How long the C++ took on the last answer (the worker's own count).
    lastEngineMs: 0,
    // When the worker had warmed its engine up (performance.now(), 0 until
    // then; a new worker warms up again), for the bench to measure the
    // page as a designer meets it after the first seconds.
    warmAt: 0,
    ask(message, onPart, cancel) {
      // The texts the C++ reads as bytes go as their bytes (text_bytes.js).
      const sent = Object.assign({ id: nextId++ }, message);
      for (const key of ['note', 'mission']) if (typeof sent[key] === 'string') sent[key] = bytesOf(sent[key]);
      waiting = { message: sent, onPart };
      if (current && cancel) engine.stop();
      pump();
    },
    // Ends the busy worker (its answer is dropped) and starts another.
    // Gives whether a request was being answered.
    stop() {
      const had = current;
      current = null;
      if (had) {
        worker.terminate();
        start();
      }
      return had !== null;
    },
  };
  function pump() {
    if (!ready || current || !waiting) return;
    current = waiting;
    waiting = null;
    engine.busySince = performance.now();
    worker.postMessage(current.message);
  }
  // A part is taken at once while this frame's budget lasts, else at the
  // next frame, so that taking parts never holds a frame up long (a
  // hidden page, which draws no frames, takes them at once). Taking one
  // asks for the next first, so that the worker hands it over while the
  // page reads this one; no more than one part is on its way.
  function arrived(data) {
    if (document.hidden || spent < FRAME_BUDGET_MS) take(data);
    else requestAnimationFrame(() => take(data));
  }
  function take(data) {
    if (!current || data.id !== current.message.id) return;  // stopped meanwhile
    const started = performance.now();
    const onPart = current.onPart;
    if (data.last) { current = null; engine.lastEngineMs = data.engineMs; }
    else worker.postMessage({ id: data.id, op: 'more' });
    onPart(JSON.parse(data.text), data.last, data.answer);
    spent += performance.now() - started;
    if (data.last) pump();
  }
  function start() {
    ready = false;
    worker = new Worker(workerScript());
    worker.onmessage = (event) => {
      const data = event.data;
      if (data.kind === 'warm') {
        engine.warmAt = performance.now();
        return;
      }
      if (data.kind === 'ready') {
        ready = true;
        engine.warmAt = 0;
        engine.version = data.version;
        if (onReady) { onReady(engine); onReady = null; }
        pump();
        return;
      }
      arrived(data);
    };
    worker.onerror = (event) => { console.error('the engine failed: ' + event.message); };
  }
  start();
  return engine;
}
