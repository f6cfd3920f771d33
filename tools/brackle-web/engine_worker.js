// The page's worker: brackle-sim's C++ (the engine script that follows this
// one in the worker's blob) answering the page's requests off the page's
// thread, so the page never waits on a run. The page owns the worker: it
// ends one that is busy with an answer nobody wants any more and starts
// another.
//
// Messages:
//   to the page, once:   {kind: 'ready', version}
//   from the page:       {id, op: 'explain', note, mission, name}
//                        {id, op: 'run', mission, name}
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
//   which carries `engineMs` too: how long the C++ took (the bench reads it).
// Texts go to the C++ as bytes with their length, so every byte (a NUL
// too) reaches it: the note and the mission come as the bytes the page
// holds them as (a Uint8Array), the rest as strings, sent as UTF-8.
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
  },
};

const workerEncoder = new TextEncoder();

// Calls `fn` with each of `sized` as (pointer, length) and then each of
// `plain` as a NUL-terminated pointer, all on the module's heap, and gives
// back its answer.
function callEngine(fn, sized, plain) {
  const pointers = [];
  try {
    const args = [];
    const put = (text) => {
      const bytes = typeof text === 'string' ? workerEncoder.encode(text) : text;
      const pointer = Module._malloc(bytes.length + 1);
      if (!pointer) throw new Error('out of memory for a text of ' + bytes.length + ' bytes');
      pointers.push(pointer);
      Module.HEAPU8.set(bytes, pointer);
      Module.HEAPU8[pointer + bytes.length] = 0;
      return [pointer, bytes.length];
    };
    for (const text of sized) args.push(...put(text));
    for (const text of plain) args.push(put(text)[0]);
    return Module.UTF8ToString(fn(...args));
  } finally {
    for (const pointer of pointers) Module._free(pointer);
  }
}

// The parts of the answer being handed over, each as where its lines are
// in the answer's text, and its id.
let parts = [], partsId = 0;

// The message that hands `part` over: its lines as one JSON array. Made
// as it is handed over, so that the first part goes at once and each next
// one is made while the page reads the one before.
function partMessage({ id, answerText, from, to, last, engineMs }) {
  const lines = answerText.slice(from, to).split('\n').filter((line) => line !== '');
  return { id, text: '[' + lines.join(',') + ']', last, engineMs };
}

onmessage = (event) => {
  const { id, op, note, mission, name, object, earlier } = event.data;
  if (op === 'more') {
    if (id === partsId && parts.length) postMessage(partMessage(parts.shift()));
    return;
  }
  const started = performance.now();
  const answer = op === 'explain' ? callEngine(Module._brackle_explain, [note, mission], [name])
    : op === 'lookup' ? callEngine(Module._brackle_lookup, [mission], [object, name])
    : op === 'objects' ? callEngine(Module._brackle_objects, [mission], [])
    : op === 'check' ? callEngine(Module._brackle_check, [mission], [name])
    : earlier ? callEngine(Module._brackle_run_compare, [mission, earlier], [name])
    : callEngine(Module._brackle_run, [mission], [name]);
  const engineMs = performance.now() - started;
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
  parts.push({ id, answerText: answer, from, to: answer.length, last: true, engineMs });
  postMessage(partMessage(parts.shift()));
};
