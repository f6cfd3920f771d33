// The page's worker: brackle-sim's C++ (the engine script that follows this
// one in the worker's blob) answering the page's requests off the page's
// thread, so the page never waits on a run. The page owns the worker: it
// ends one that is busy with an answer nobody wants any more and starts
// another.
//
// Messages:
//   to the page, once:   {kind: 'ready', version}, and {kind: 'warm'}
//                        once the warm-up below is done
//   from the page:       {id, op: 'explain', note, mission, name}
//                        {id, op: 'run', mission, name, earlier}
//                        {id, op: 'lookup', mission, object, name}
//                        {id, op: 'objects', mission}
//                        {id, op: 'check', mission, name}
//                        {id, op: 'more'}: the next part of answer `id`
//   to the page, per request, in order: {id, text, last}, `text` a part of
//   the answer's JSON lines as one JSON array of its records, up to
//   CHUNK_RECORDS at a time, so that the page takes each part in one
//   short step (a string crosses to the page's thread as it is, and one
//   JSON.parse there costs less than the worker parsing the records and
//   the page taking them as cloned objects); the first part at once, each
//   next one when the page asks for it (so the page takes no more parts
//   than it can take between two frames); `last` on the final part,
//   which carries `engineMs` too: how long the C++ took (the bench reads
//   it), and for a run `answer`: the run's answer as it came (an
//   ArrayBuffer of its bytes, handed over, not copied), which the page
//   keeps and sends back as `earlier` for the next run to be compared with.
//   The page keeps it, not the worker, so that a worker ended by Stop or by
//   a newer run loses nothing; and as bytes, so that the page never writes
//   tens of megabytes of records out again (sending them is one copy of
//   the bytes). Not a Blob: WebKit's workers cannot read one on a page
//   opened from file://.
// Texts go to the C++ as bytes with their length, so every byte (a NUL
// too) reaches it: the note and the mission come as the bytes the page
// holds them as (a Uint8Array), `earlier` as an ArrayBuffer, the rest as
// strings, sent as UTF-8; the answer comes back by its length as well.
//
// WARM_UP_MISSIONS, when the worker's blob defines it before this script:
// the texts of missions to warm the engine up on (the page's examples).
'use strict';

// Records per part. The page reads a part in one step (its JSON.parse of
// a megabyte or so, a few milliseconds; it draws only the records in view)
// and takes at most one part per frame once a frame's budget is spent:
// larger parts wait fewer frames, but add to the frame that takes them
// (20,000 records made WebKit's frame of a 10,000-entry note 140 ms
// instead of 80, for no time saved overall).
const CHUNK_RECORDS = 5000;

var Module = {
  print() {},
  printErr(text) { console.warn(text); },
  onRuntimeInitialized() {
    postMessage({ kind: 'ready', version: Module.UTF8ToString(Module._brackle_version()) });
    setTimeout(warmUp, 0);
  },
};

const workerEncoder = new TextEncoder();
const workerDecoder = new TextDecoder();

// Calls `fn` with each of `sized` (a string, or an ArrayBuffer of bytes) as
// (pointer, length) and then each of `plain` as a NUL-terminated pointer,
// all on the module's heap, and gives back its answer's bytes: a view of
// the heap, good until the next call.
function callEngine(fn, sized, plain) {
  const pointers = [];
  try {
    const args = [];
    const put = (text) => {
      const bytes = typeof text === 'string' ? workerEncoder.encode(text) : new Uint8Array(text);
      const pointer = Module._malloc(bytes.length + 1);
      if (!pointer) throw new Error('out of memory for a text of ' + bytes.length + ' bytes');
      pointers.push(pointer);
      Module.HEAPU8.set(bytes, pointer);
      Module.HEAPU8[pointer + bytes.length] = 0;
      return [pointer, bytes.length];
    };
    for (const text of sized) args.push(...put(text));
    for (const text of plain) args.push(put(text)[0]);
    const answer = fn(...args);
    // The heap as it is after the call (a call may have grown it).
    return Module.HEAPU8.subarray(answer, answer + (Module._brackle_answer_length() >>> 0));
  } finally {
    for (const pointer of pointers) Module._free(pointer);
  }
}

// The answer to a request `data` of the page's, as its bytes.
function answerTo(data) {
  const { op, note, mission, name, object, earlier } = data;
  return op === 'explain' ? callEngine(Module._brackle_explain, [note, mission], [name])
    : op === 'lookup' ? callEngine(Module._brackle_lookup, [mission], [object, name])
    : op === 'objects' ? callEngine(Module._brackle_objects, [mission], [])
    : op === 'check' ? callEngine(Module._brackle_check, [mission], [name])
    : earlier ? callEngine(Module._brackle_run_compare, [mission, earlier], [name])
    : callEngine(Module._brackle_run, [mission], [name]);
}

// The parts of the answer being handed over, each as where its lines are
// in the answer's text, and its id.
let parts = [], partsId = 0;

// Hands the page the next part: its lines as one JSON array. Made as it
// is handed over, so that the first part goes at once and each next one is
// made while the page reads the one before. The run's answer on the last
// is moved, not copied.
function postPart() {
  const { id, answerText, from, to, last, engineMs, answer } = parts.shift();
  const lines = answerText.slice(from, to).split('\n').filter((line) => line !== '');
  postMessage({ id, text: '[' + lines.join(',') + ']', last, engineMs, answer }, answer ? [answer] : []);
}

onmessage = (event) => {
  const { id, op } = event.data;
  if (op === 'more') {
    if (id === partsId && parts.length) postPart();
    return;
  }
  const started = performance.now();
  const bytes = answerTo(event.data);
  const answer = workerDecoder.decode(bytes);
  const engineMs = performance.now() - started;
  const kept = op === 'run' ? bytes.slice().buffer : undefined;
  let records = 0;  // in the part from `from`
  let from = 0, start = 0;
  parts = [];
  partsId = id;
  while (start < answer.length) {
    let end = answer.indexOf('\n', start);
    if (end < 0) end = answer.length;
    if (end > start) records++;
    start = end + 1;
    if (records === CHUNK_RECORDS) {
      parts.push({ id, answerText: answer, from, to: start, last: false });
      records = 0;
      from = start;
    }
  }
  parts.push({ id, answerText: answer, from, to: answer.length, last: true, engineMs, answer: kept });
  postPart();
};

// The warm-up. Browsers run each WebAssembly function from quickly made
// (or, in WebKit, interpreted) code first and optimise it only once it has
// run a while, so a designer's first large request ran slower than the
// next ones (a 10,000-entry note: 78 ms of C++ in Chromium, the same note
// again 63 ms; in WebKit 772 ms, then 75). So, once started, the worker
// runs the engine on small inputs of the kinds the page asks for (a note of
// every form, each mission the page offers as an example, run, checked,
// listed, looked up), one short call per step, yielding to the worker's
// messages between steps, so that a request that comes meanwhile waits
// for one step at most; a request's engineMs counts from when it is taken
// up, so none of this is in it. While an answer's parts are being handed
// over the warm-up waits, so that it never holds a part up.
const WARM_UP_ROUNDS = 30;
const warmUpSteps = (() => {
  const forms = ['3', '5s', '2m', '#FF8000', '$Kills', 'Lever1', "'a; b'", '08', '1.5e2', '!', '"x"', '-1', 'a=b'];
  const entries = [];
  for (let i = 0; i < 300; i++) entries.push('p' + i + '=' + forms[i % forms.length]);
  const note = entries.join('; ');
  const missions = typeof WARM_UP_MISSIONS === 'undefined' ? [] : WARM_UP_MISSIONS;
  // The note first: a page opened from a link explains one at once, and
  // its answers are the page's largest but a long run's.
  const steps = Array.from({ length: WARM_UP_ROUNDS / 3 }, () => ({ op: 'explain', note, mission: '', name: 'note' }));
  for (let round = 0; round < WARM_UP_ROUNDS; round++) {
    steps.push({ op: 'explain', note, mission: '', name: 'note' });
    for (const mission of missions) {
      steps.push({ op: 'run', mission, name: 'mission.json' });
      if (round % 5 === 0) {
        steps.push({ op: 'check', mission, name: 'mission.json' });
        steps.push({ op: 'objects', mission });
        steps.push({ op: 'lookup', mission, object: '1', name: '' });
        steps.push({ op: 'explain', note, mission, name: 'note' });
      }
    }
  }
  return steps;
})();

// The first large answer also paid for growing the module's memory and
// for the first touch of each new page of it: the warm-up's first step
// does that, once, for as much memory as a large note's answer takes.
const WARM_UP_MEMORY = 32 << 20;
warmUpSteps.unshift(() => {
  const pointer = Module._malloc(WARM_UP_MEMORY);
  if (pointer) {
    Module.HEAPU8.fill(0, pointer, pointer + WARM_UP_MEMORY);
    Module._free(pointer);
  }
});

function warmUp() {
  if (!warmUpSteps.length) {
    postMessage({ kind: 'warm' });
    return;
  }
  if (!parts.length) {
    const step = warmUpSteps.shift();
    if (typeof step === 'function') step(); else answerTo(step);
  }
  if (parts.length) setTimeout(warmUp, 50); else nextStep.port2.postMessage(null);
}
// The next step comes as a message, not a timer: timers set from timers
// wait 4 ms at least, which, over the hundreds of steps, kept WebKit's
// engine in its slow first tiers for seconds. A request the page sent
// meanwhile is a message queued before it, so it comes first.
const nextStep = new MessageChannel();
nextStep.port1.onmessage = warmUp;
