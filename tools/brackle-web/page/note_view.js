// The note pane: the note explained as brackle-sim note explains it (its
// records' lines, each warning under its own entry), and each warning a
// diagnostic in the note's own editor at its characters (markOffset and
// markLength, bytes of the note; the entry's when a record has none), its
// words on hover and when the cursor is on it. A warning in the reading
// puts the cursor on its entry when clicked (or on Enter).
import { $, linesView, byteIndexer, RecordList } from './draw.js';
import { placeError, clearPlace } from './error_place.js';

// REQUIRES: editors {note, noteMission} (createEditor's), an Engine.
export function NoteView(editors, engine) {
  let explainCount = 0;
  let shown = [];
  // The explanation being drawn: its records, kept as data (their elements
  // are made as they come into view), and its byte-to-character index.
  let drawn = { recs: [], at: null };
  const list = RecordList($('note-output'), (i) => recordView(drawn.recs[i], i, drawn.at), (i) => drawn.recs[i].lines);

  // Record i's element; a warning's puts the cursor on its entry.
  function recordView(rec, i, at) {
    const node = linesView(rec);
    node.dataset.i = String(i);
    if (rec.kind === 'warning' && rec.offset !== undefined) {
      node.tabIndex = 0;
      node.title = 'put the cursor on its entry';
      const go = () => editors.note.select(at(rec.offset), at(rec.offset + rec.length));
      node.addEventListener('click', go);
      node.addEventListener('keydown', (e) => { if (e.key === 'Enter') go(); });
    }
    return node;
  }

  // Asks for the explanation of what the editors hold and draws it as it
  // comes; an answer for an older note still on its way is dropped (ended
  // when it has taken long already).
  function explain() {
    const note = editors.note.value;
    const mission = editors.noteMission.value;
    const out = $('note-output');
    const recs = [];
    const entryEnds = new Map();     // entry -> the last record shown for it
    let started = false;
    const explanation = ++explainCount;
    const at = byteIndexer(note);
    const cancel = engine.busy && performance.now() - engine.busySince > 200;
    engine.ask({ op: 'explain', note, mission: mission.trim() === '' ? '' : mission, name: 'mission.json' },
      (part, last) => {
        if (!started) {
          started = true;
          list.clear();
          drawn = { recs, at };
          clearPlace(editors.noteMission);
        }
        for (const rec of part) {
          const index = recs.length;
          recs.push(rec);
          if (rec.kind === 'version') continue;  // the page shows its version once, above
          // A warning under its own entry.
          const previous = rec.kind === 'warning' ? entryEnds.get(rec.entry) : undefined;
          if (previous !== undefined) {
            list.after(previous, index);
            entryEnds.set(rec.entry, index);
            continue;
          }
          if (rec.kind === 'entry') entryEnds.set(rec.entry, index);
          list.add(index);
          if (rec.kind === 'exit' && rec.status !== 0 && rec.line !== undefined) {
            $('note-mission-box').open = true;
            placeError(editors.noteMission, rec);
          }
        }
        list.draw();
        if (!last) return;
        shown = recs;
        markWarnings(note, recs, at);
        out.dataset.done = String(explanation);
      }, cancel);
  }

  // The warnings as diagnostics on the note, unless it has changed since.
  function markWarnings(note, recs, at) {
    if (editors.note.value !== note) return;
    const marks = [];
    for (const rec of recs) {
      if (rec.kind !== 'warning' || rec.offset === undefined) continue;
      const byte = rec.markOffset !== undefined ? rec.markOffset : rec.offset;
      const bytes = rec.markLength !== undefined ? rec.markLength : rec.length;
      marks.push({ from: at(byte), to: at(byte + bytes), severity: 'warning', message: rec.lines.join('\n') });
    }
    editors.note.mark(marks);
  }

  // brackle-sim's text form of the reading: its records' lines.
  function text() {
    const out = [];
    for (const rec of shown) if (rec.kind !== 'version' && !(rec.kind === 'exit' && rec.status === 0)) out.push(...rec.lines);
    return out.join('\n') + '\n';
  }

  return { explain, text, get records() { return shown; } };
}
