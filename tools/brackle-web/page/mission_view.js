// The mission pane: a run as brackle-sim runs it (its records' lines,
// taken part by part as the worker answers, drawn as they come into
// view), Stop, the error's place in the editor, the object view
// (brackle-sim note --object's words for the mission in the editor, on the
// note's worker, as a run may be going on) and its picker of the mission's
// objects.
import { $, el, linesView, RecordList } from './draw.js';
import { placeError, clearPlace } from './error_place.js';

// REQUIRES: `editor` (createEditor's, the mission), the two Engines.
export function MissionView(editor, missionEngine, noteEngine) {
  let runCount = 0, lookupCount = 0;
  let shown = [];
  // The records each output draws from (those of the run being drawn, and
  // of the lookup), kept as data: their elements are made as they come
  // into view.
  let runRecords = [], lookupRecords = [];
  const runList = RecordList($('mission-output'), (i) => recordView(runRecords[i]), (i) => runRecords[i].lines);
  const lookupList = RecordList($('lookup-output'), (i) => recordView(lookupRecords[i]), (i) => lookupRecords[i].lines);

  function recordView(rec) {
    const node = linesView(rec);
    if (rec.kind === 'exit') node.classList.add(rec.status === 0 ? 'ok' : 'bad');
    if (rec.kind === 'ledger') node.classList.add(rec.balanced ? 'ok' : 'bad');
    if (rec.kind === 'screen') {
      // The colour the text is shown in on screen (red in the low byte).
      const c = rec.colour >>> 0;
      node.style.borderLeftColor = 'rgb(' + (c & 255) + ',' + ((c >>> 8) & 255) + ',' + ((c >>> 16) & 255) + ')';
    }
    return node;
  }

  function setRunning(running) {
    $('mission-stop').disabled = !running;
    $('mission-status').textContent = running ? 'Running…' : '';
  }

  let previousRun = null;
  function run() {
    const out = $('mission-output');
    runList.clear();
    clearPlace(editor);
    const recs = [];
    runRecords = recs;
    setRunning(true);
    // The previous run of the same mission, for the engine to compare with (its words, not the page's).
    const name = $('mission-name').textContent;
    const earlier = previousRun && previousRun.name === name ? previousRun.answer : null;
    missionEngine.ask({ op: 'run', mission: editor.value, name, earlier }, (part, last, answer) => {
      for (const rec of part) {
        runList.add(recs.length);
        recs.push(rec);
        if (rec.kind === 'exit' && rec.line !== undefined) placeError(editor, rec);
      }
      runList.draw();
      if (!last) return;
      setRunning(false);
      if (recs.some((r) => r.kind === 'ledger')) {
        previousRun = { name, answer };
      }
      shown = recs;
      out.dataset.done = String(++runCount);
    }, true);
  }

  function stop() {
    if (missionEngine.stop()) {
      setRunning(false);
      $('mission-status').textContent = 'Stopped: what is above is as far as the run got.';
    }
  }

  // Ends a run and empties its output (the mission is gone from the editor).
  function clear() {
    missionEngine.stop();
    setRunning(false);
    runList.clear();
  }

  function lookUp() {
    const out = $('lookup-output');
    const recs = [];
    noteEngine.ask({ op: 'lookup', mission: editor.value, object: $('lookup-object').value.trim(),
      name: $('lookup-name').value }, (part, last) => {
      recs.push(...part);
      if (!last) return;
      lookupList.clear();
      lookupRecords = recs;
      for (let i = 0; i < recs.length; i++) lookupList.add(i);
      lookupList.draw();
      out.dataset.done = String(++lookupCount);
    }, true);
  }

  // The object picker: the mission's objects as the C++ mission reader
  // reads them, offered on the object field, asked again only when the
  // mission text differs from the one they came from. It waits for an idle
  // worker, so it never displaces an explanation waiting its turn. The
  // field offers the first PICKER_OPTIONS of them that hold what is typed
  // in it (a list of 50,000 would hold the page up for a third of a second,
  // and no one reads it).
  const PICKER_OPTIONS = 500;
  let pickerMission = null, pickerRetry = null, pickerObjects = [];
  function offerObjects() {
    const typed = $('lookup-object').value.trim().toLowerCase();
    const options = document.createDocumentFragment();
    let count = 0;
    for (const rec of pickerObjects) {
      if (count === PICKER_OPTIONS) break;
      if (typed !== '' && !rec.value.toLowerCase().includes(typed) && !rec.label.toLowerCase().includes(typed)) continue;
      const option = el('option', '', rec.label);
      option.value = rec.value;
      option.label = rec.label;
      options.appendChild(option);
      count++;
    }
    $('lookup-objects').replaceChildren(options);
  }
  function fillPicker() {
    const mission = editor.value;
    if (mission === pickerMission || pickerRetry !== null) return;
    if (!noteEngine.idle) {
      pickerRetry = setTimeout(() => { pickerRetry = null; fillPicker(); }, 100);
      return;
    }
    const recs = [];
    noteEngine.ask({ op: 'objects', mission }, (part, last) => {
      recs.push(...part);
      if (!last || mission !== editor.value) return;
      pickerMission = mission;
      pickerObjects = recs.filter((rec) => rec.kind === 'object');
      offerObjects();
      const list = $('lookup-objects');
      list.dataset.filled = String(Number(list.dataset.filled || 0) + 1);
    }, false);
  }

  // brackle-sim's text form of the run: its records' lines (a clean exit
  // has none to show).
  function text() {
    const out = [];
    for (const rec of shown) if (!(rec.kind === 'exit' && rec.status === 0)) out.push(...rec.lines);
    return out.join('\n') + '\n';
  }

  return { run, stop, clear, lookUp, fillPicker, offerObjects, text,
    get records() { return shown; }, get lookupRecords() { return lookupRecords; } };
}
