// Brackle's page: a thin view over brackle-sim's C++ (web_api.cpp), which
// answers in brackle-sim's JSON lines. Everything the page shows about a
// note or a run comes from those records: a record's words are its
// "lines", brackle-sim's own text form of it, and the page lays them out.
// Record kinds without lines are shown with all their fields, so nothing
// a record says is hidden.
//
// The C++ runs in a Web Worker (engine_worker.js and the engine, started
// from a blob of their script elements: a file:// page may load no script
// from disk), one for the note and one for the mission, so the page never
// waits on either: a new input cancels an answer nobody wants any more (by
// ending that worker and starting another), a run can be stopped, and an
// answer is drawn part by part as it arrives.
//
// Each record is a <div class="rec" data-kind="KIND">, in order; a note
// record without lines shows each field as <span data-f="FIELD" data-v=
// "JSON of the value">. The browser tests compare both with brackle-sim.
//
// The address holds what the designer gave, exactly: #note=TEXT,
// missionz= and runz= (the missions deflated, base64url; plain mission=
// and run= are read too), tab=mission. A new address sets every input (what
// it does not give is emptied); typing pushes a history entry at a pause.
'use strict';

var Page = (function () {
  const $ = (id) => document.getElementById(id);
  const encoder = new TextEncoder();

  // ------------------------------------------------------------ the C++
  // The worker's script: the glue and the engine, from the page itself.
  let workerUrl = null;
  function workerScript() {
    if (!workerUrl) {
      const source = $('engine-glue').textContent + '\n' + $('engine-source').textContent;
      workerUrl = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
    }
    return workerUrl;
  }

  // One worker and the request it answers. ask() sends a request (a newer
  // one waits for the current answer unless `cancel`, which ends the busy
  // worker); each part of the answer goes to onPart(records, last).
  function Engine(onReady) {
    let worker = null, ready = false, current = null, waiting = null, nextId = 1;
    const engine = {
      version: '',
      get busy() { return current !== null; },
      // Nothing asked and not answered: a request now displaces none.
      get idle() { return ready && current === null && waiting === null; },
      busySince: 0,
      ask(message, onPart, cancel) {
        waiting = { message: Object.assign({ id: nextId++ }, message), onPart };
        if (current && cancel) engine.stop();
        pump();
      },
      // Ends the busy worker (its answer is dropped) and starts another.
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
    function start() {
      ready = false;
      worker = new Worker(workerScript());
      worker.onmessage = (event) => {
        const data = event.data;
        if (data.kind === 'ready') {
          ready = true;
          engine.version = data.version;
          if (onReady) { onReady(engine); onReady = null; }
          pump();
          return;
        }
        if (!current || data.id !== current.message.id) return;
        const onPart = current.onPart;
        if (data.last) current = null;
        onPart(data.records, data.last);
        if (data.last) pump();
      };
      worker.onerror = (event) => { console.error('the engine failed: ' + event.message); };
    }
    start();
    return engine;
  }

  // ------------------------------------------------------------ helpers
  function el(tag, cls, text) {
    const node = document.createElement(tag);
    if (cls) node.className = cls;
    if (text !== undefined) node.textContent = text;
    return node;
  }

  // How brackle-sim shows a name or value in a note record that has no
  // lines yet (the note explainer's records gain them): between double
  // quotes, with backslash, double quote and control characters escaped.
  function quoted(text) {
    let out = '"';
    for (const ch of String(text)) {
      const code = ch.codePointAt(0);
      if (ch === '\\') out += '\\\\';
      else if (ch === '"') out += '\\"';
      else if (ch === '\n') out += '\\n';
      else if (ch === '\t') out += '\\t';
      else if (ch === '\r') out += '\\r';
      else if (code < 0x20 || code === 0x7f) out += '\\x' + code.toString(16).padStart(2, '0');
      else out += ch;
    }
    return out + '"';
  }

  // A record shown by its lines, brackle-sim's words for it.
  function linesView(rec) {
    const node = el('div', 'rec lines kind-' + String(rec.kind).replace(/[^a-z0-9-]/gi, '_'), rec.lines.join('\n'));
    node.dataset.kind = rec.kind;
    return node;
  }

  // One record's element: fields go in through field(), and rest() shows
  // every field no renderer used, so nothing a record says is hidden.
  function recordView(rec) {
    const node = el('div', 'rec kind-' + String(rec.kind).replace(/[^a-z0-9-]/gi, '_'));
    node.dataset.kind = rec.kind;
    const used = new Set(['kind']);
    const view = {
      node,
      field(key, shown, cls) {
        const span = el('span', cls || '', shown);
        span.dataset.f = key;
        span.dataset.v = JSON.stringify(rec[key] === undefined ? null : rec[key]);
        used.add(key);
        return span;
      },
      // A field the view shows by other means (a place, a highlight): an
      // empty span, so every field of the record is on the page.
      quiet(...keys) {
        for (const key of keys) if (!used.has(key) && key in rec) node.append(view.field(key, ''));
        return view;
      },
      add(...parts) {
        for (const part of parts) node.append(part);
        return view;
      },
      rest() {
        for (const key of Object.keys(rec)) {
          if (used.has(key)) continue;
          const value = rec[key];
          const shown = typeof value === 'string' ? quoted(value) : JSON.stringify(value);
          node.append(view.field(key, key + ' ' + shown, 'f-extra'));
        }
        return node;
      },
    };
    return view;
  }

  // UTF-16 index in `text` of its UTF-8 byte `byte` (records count bytes).
  function byteIndexer(text) {
    const starts = [];  // starts[i]: the byte where code unit i starts
    let bytes = 0;
    for (let i = 0; i < text.length; i++) {
      starts.push(bytes);
      const code = text.codePointAt(i);
      bytes += code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
      if (code > 0xffff) { starts.push(bytes); i++; }
    }
    starts.push(bytes);
    return (byte) => {
      let lo = 0, hi = starts.length - 1;
      while (lo < hi) {
        const mid = (lo + hi) >> 1;
        if (starts[mid] < byte) lo = mid + 1; else hi = mid;
      }
      return lo;
    };
  }

  // Draws part of an answer into `out`, in boxes of a hundred records,
  // which the browser lays out only when they come into view.
  // `linesOf(node)` estimates a node's height in lines.
  const BOX_RECORDS = 100;
  function drawPart(out, nodes, linesOf) {
    for (let i = 0; i < nodes.length; i += BOX_RECORDS) {
      const some = nodes.slice(i, i + BOX_RECORDS);
      const box = el('div', 'part');
      let lines = 0;
      for (const node of some) lines += linesOf ? linesOf(node) : 1;
      box.style.containIntrinsicSize = 'auto ' + Math.max(1, lines) * 20 + 'px';
      box.append(...some);
      out.append(box);
    }
  }

  // -------------------------------------------------------- the address
  // The longest address the page writes: Chromium takes 2 MB; below that
  // every browser keeps it.
  const ADDRESS_LIMIT = 2000000;
  const keys = ['note', 'mission', 'missionz', 'run', 'runz', 'tab'];

  function base64url(bytes) {
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }
  function fromBase64url(text) {
    const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }
  async function through(stream, bytes) {
    const piped = new Blob([bytes]).stream().pipeThrough(stream);
    return new Uint8Array(await new Response(piped).arrayBuffer());
  }
  async function deflate(text) {
    return base64url(await through(new CompressionStream('deflate-raw'), encoder.encode(text)));
  }
  async function inflate(text) {
    return new TextDecoder().decode(await through(new DecompressionStream('deflate-raw'), fromBase64url(text)));
  }

  // What the address gives: {note, mission, run, tab}, each absent when
  // not given. Throws for a compressed value that does not inflate.
  async function readAddress() {
    const found = {};
    let last = null;
    for (const piece of location.hash.replace(/^#/, '').split('&')) {
      const eq = piece.indexOf('=');
      const key = eq > 0 ? piece.slice(0, eq) : '';
      if (keys.includes(key)) {
        last = key;
        found[key] = piece.slice(eq + 1);
      } else if (last) {
        found[last] += '&' + piece;  // a "&" typed inside a value, in a link written by hand
      }
    }
    for (const key of Object.keys(found)) {
      if (key.endsWith('z')) continue;
      try { found[key] = decodeURIComponent(found[key]); } catch (e) { /* kept as typed */ }
    }
    if (found.missionz !== undefined) found.mission = await inflate(found.missionz);
    if (found.runz !== undefined) found.run = await inflate(found.runz);
    return found;
  }

  // Percent-encodes all but the characters a note reads well with and the
  // address keeps as they are (a blank is encoded: browsers trim one at the
  // end of an address).
  function encodeValue(text) {
    return encodeURIComponent(text).replace(/%(3B|3D|2C|2F|3A|24|40)/gi, (m) => decodeURIComponent(m));
  }

  let addressWrites = 0;
  let lastHash = null;
  // Puts what is typed into the address: a new history entry when `push`,
  // else the current one changed. A link that would be too long is not
  // written; the page says so.
  async function writeAddress(push) {
    const write = ++addressWrites;
    const parts = [];
    const note = $('note-input').value;
    const noteMission = $('note-mission').value;
    const missionTab = !$('pane-mission').hidden;
    if (note !== '') parts.push('note=' + encodeValue(note));
    if (noteMission !== '') parts.push('missionz=' + await deflate(noteMission));
    if (missionTab) {
      const run = $('mission-input').value;
      parts.push(run !== '' ? 'runz=' + await deflate(run) : 'tab=mission');
    } else if (!$('pane-help').hidden) {
      parts.push('tab=help');
    }
    if (write !== addressWrites) return;  // a later write is on its way
    let hash = parts.length ? '#' + parts.join('&') : '';
    const base = location.href.length - location.hash.length;
    const tooLong = base + hash.length > ADDRESS_LIMIT;
    const notice = $('link-notice');
    notice.hidden = !tooLong;
    if (tooLong) {
      notice.textContent = 'This input is too large for a link (' + (base + hash.length).toLocaleString('en') +
        ' characters, compressed; a link holds at most ' + ADDRESS_LIMIT.toLocaleString('en') +
        '): the address keeps the last input that fit. Save the mission as a file to pass it on.';
      return;
    }
    if (hash === location.hash || (hash === '' && location.hash === '')) return;
    lastHash = hash;
    const url = hash || location.pathname;
    if (push) history.pushState(null, '', url); else history.replaceState(null, '', url);
  }

  // ----------------------------------------------------------- the note
  // The views below show a note record that has no "lines" yet, field by
  // field; a record with lines is shown by its lines (linesView), and these
  // go once every note record carries them.
  function entryHead(rec, view) {
    const n = 'entry ' + rec.entry + ': ';
    view.add(view.field('entry', n));
    switch (rec.form) {
      case 'empty':
        view.add(view.field('form', 'empty, ignored'));
        break;
      case 'no-name':
        view.add(view.field('raw', quoted(rec.raw)), view.field('form', ': no name, ignored'));
        break;
      case 'hidden':
        view.add(view.field('name', quoted(rec.name)),
          view.field('form', ' hidden (hiding mark: a lookup that reaches this object stops here without a value)'));
        break;
      case 'name-only':
      case 'value':
        view.add(view.field('name', quoted(rec.name)), ' -> ', view.field('value', quoted(rec.value)),
          view.field('form', rec.form === 'name-only' ? ' (no "=": present with an empty value)' : ''));
        break;
      default:
        view.add(view.field('form', rec.form));
    }
    if (rec.ignoredFor !== undefined) {
      view.add(view.field('ignoredFor', '  [ignored: entry ' + rec.ignoredFor + ' has this name]'));
      view.node.classList.add('ignored');
    }
    if (rec.readAs !== undefined) view.add(view.field('readAs', 'read as ' + rec.readAs, 'read'));
    view.quiet('offset', 'length', 'raw');
  }

  // The note as typed, each entry a span and each warning a <mark> on the
  // characters it is about (markOffset/markLength; the entry's span when a
  // record has none), focusable, its warning's words shown on hover and on
  // focus. Marks that overlap are shown as one, with both warnings.
  // REQUIRES: `tips` gives each warning record's shown words and the id of
  // its element.
  // Drawn a few hundred entries at a time, each slice its own task, so a
  // long note never holds the page up; then calls `done` (not when a newer
  // note's view has started meanwhile).
  let noteViewToken = 0;
  function showNoteView(note, recs, tips, done) {
    const token = ++noteViewToken;
    const view = $('note-view');
    const at = byteIndexer(note);
    view.textContent = '';
    const marks = new Map();  // entry -> [{start, end, tips, ids}] in note order
    for (const rec of recs) {
      if (rec.kind !== 'warning' || rec.offset === undefined) continue;
      const byte = rec.markOffset !== undefined ? rec.markOffset : rec.offset;
      const bytes = rec.markLength !== undefined ? rec.markLength : rec.length;
      const start = at(byte), end = Math.max(at(byte + bytes), start);
      if (!marks.has(rec.entry)) marks.set(rec.entry, []);
      marks.get(rec.entry).push({ start, end, tips: [tips.get(rec).text], ids: [tips.get(rec).id] });
    }
    let shown = 0;
    const addMark = (parent, m, text) => {
      const mark = el('mark', '', text === '' ? '\u2038' : text);  // an empty span marked by a caret
      mark.tabIndex = 0;
      mark.dataset.entry = m.entry;
      mark.dataset.tip = m.tips.join('\n');
      mark.setAttribute('aria-describedby', m.ids.join(' '));
      parent.append(mark);
    };
    // Each slice a block of its own, which the browser lays out only when it
    // is in view (a long note's view is long), so adding one costs only its
    // own layout.
    const entries = recs.filter((rec) => rec.kind === 'entry');
    const slice = (from) => {
      if (token !== noteViewToken) return;
      // (Only a long note's: a block clips what overflows it, a mark's words too.)
      const block = el('div', entries.length > 500 ? 'view-part long' : 'view-part');
      for (const rec of entries.slice(from, from + 500)) drawEntry(block, rec);
      if (from + 500 < entries.length) {
        view.append(block);
        setTimeout(() => slice(from + 500), 0);
        return;
      }
      if (shown < note.length) block.append(el('span', 'sep', note.slice(shown)));
      view.append(block);
      done();
    };
    function drawEntry(frag, rec) {
      const start = at(rec.offset), end = at(rec.offset + rec.length);
      if (start > shown) frag.append(el('span', 'sep', note.slice(shown, start)));
      const seg = el('span', 'seg ' + (rec.form === 'value' || rec.form === 'name-only' || rec.form === 'hidden' ? 'counts' : '') +
        (rec.ignoredFor !== undefined ? ' ignored' : ''));
      seg.dataset.entry = rec.entry;
      // The entry's marks, in order, overlapping ones merged.
      const list = (marks.get(rec.entry) || []).slice().sort((x, y) => x.start - y.start);
      const merged = [];
      for (const m of list) {
        const last = merged[merged.length - 1];
        if (last && m.start < last.end) {
          last.end = Math.max(last.end, m.end);
          last.tips.push(...m.tips);
          last.ids.push(...m.ids);
        } else {
          merged.push(Object.assign({ entry: rec.entry }, m, { tips: m.tips.slice(), ids: m.ids.slice() }));
        }
      }
      let inside = start;
      for (const m of merged) {
        const from = Math.max(m.start, inside), to = Math.max(m.end, from);
        if (from > inside) seg.append(note.slice(inside, from));
        addMark(seg, m, note.slice(from, to));
        inside = to;
      }
      if (end > inside) seg.append(note.slice(inside, end));
      frag.append(seg);
      shown = Math.max(shown, end, inside);
    }
    slice(0);
  }

  function selectBytes(textarea, byteStart, byteLength) {
    const at = byteIndexer(textarea.value);
    textarea.focus();
    textarea.setSelectionRange(at(byteStart), at(byteStart + byteLength));
  }

  function noteRecordView(rec) {
    const view = recordView(rec);
    switch (rec.kind) {
      case 'version':
        view.add(view.field('brackle-sim', 'brackle-sim ' + rec['brackle-sim']));
        break;
      case 'note':
        view.add('Note ', view.field('text', quoted(rec.text)), ' as the module reads it',
          view.field('mission', rec.mission === null ? '' : ' (on a new object in ' + rec.mission + ')'), ':');
        break;
      case 'cache':
        view.add(view.field('built', ''), '(The module\'s cache could not be built on this mission\'s host: ',
          view.field('why', rec.why), '; every reader gives the script\'s default.)');
        break;
      case 'entry':
        entryHead(rec, view);
        break;
      case 'warning':
        view.add(view.field('entry', 'entry ' + rec.entry + ': '), view.field('text', rec.text));
        view.quiet('offset', 'length');
        if (rec.offset !== undefined) {
          view.node.title = 'select it in the note';
          view.node.addEventListener('click', () => selectBytes($('note-input'), rec.offset, rec.length));
        }
        break;
      case 'ledger':
        view.node.classList.add(rec.balanced ? 'ok' : 'bad');
        view.add(view.field('balanced', rec.balanced ? '' :
          'WARNING: the module\'s readers did not give back everything they took from the host:'));
        view.add(view.field('problems', rec.problems.join('\n'), 'mono'));
        break;
      case 'exit':
        exitView(rec, view);
        break;
    }
    return view.rest();
  }

  function exitView(rec, view) {
    view.node.classList.add(rec.status === 0 ? 'ok' : 'bad');
    view.add(view.field('status', rec.status === 0 ? '' : 'exit status ' + rec.status + ': '),
      view.field('stderr', rec.stderr, 'mono'));
    view.quiet('line', 'column', 'path');
  }

  // ---------------------------------------------------- note: the answer
  let noteEngine = null, missionEngine = null;
  let explainCount = 0, runCount = 0;
  const shownRecords = { note: [], mission: [], lookup: [] };

  function explainNow() {
    if (!noteEngine) return;
    const note = $('note-input').value;
    const mission = $('note-mission').value;
    const out = $('note-output');
    const recs = [];
    const tips = new Map();          // warning record -> {text, id} of its element
    const entryEnds = new Map();     // entry -> the last element shown for it
    let warnings = 0, entries = 0, started = false;
    const explanation = ++explainCount;
    // A busy worker's answer is for an older note: a slow one is ended.
    const cancel = noteEngine.busy && performance.now() - noteEngine.busySince > 200;
    noteEngine.ask({ op: 'explain', note, mission: mission.trim() === '' ? '' : mission, name: 'mission.json' },
      (part, last) => {
        if (!started) {
          started = true;
          out.textContent = '';
          clearPlace($('note-mission'));
        }
        const nodes = [];
        for (const rec of part) {
          const index = recs.length;
          recs.push(rec);
          if (rec.kind === 'version') continue;  // the page shows its version once, above
          if (rec.kind === 'warning') warnings++;
          if (rec.kind === 'entry' && rec.form !== 'empty') entries++;
          if (!rec.lines && rec.kind === 'ledger') {
            // Until the explainer's records carry their lines.
            if (entries === 0) nodes.push(el('div', 'summary', '  no entries'));
            if (warnings === 0) nodes.push(el('div', 'summary', 'No warnings.'));
          }
          const node = rec.lines ? linesView(rec) : noteRecordView(rec);
          node.dataset.i = String(index);
          if (rec.kind === 'warning') {
            // Under its own entry, and a target for the entry's mark.
            node.id = 'warning-' + explanation + '-' + index;
            node.tabIndex = 0;
            tips.set(rec, { text: node.textContent, id: node.id });
            const after = entryEnds.get(rec.entry);
            if (after) {
              if (after.parentNode) after.after(node); else nodes.splice(nodes.indexOf(after) + 1, 0, node);
              entryEnds.set(rec.entry, node);
              continue;
            }
          }
          if (rec.kind === 'entry') entryEnds.set(rec.entry, node);
          nodes.push(node);
          if (rec.kind === 'exit' && rec.status !== 0 && rec.line !== undefined) {
            placeError($('note-mission'), rec);
            $('note-mission-box').open = true;
          }
        }
        drawPart(out, nodes, null);
        if (!last) return;
        shownRecords.note = recs;
        showNoteView(note, recs, tips, () => { out.dataset.done = String(explanation); });
      }, cancel);
  }

  // ------------------------------------------------- mission: the answer
  function missionRecordView(rec) {
    if (rec.lines) {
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
    const node = el('div', 'rec generic', JSON.stringify(rec));
    node.dataset.kind = rec.kind;
    return node;
  }

  function setRunning(running) {
    $('mission-stop').disabled = !running;
    $('mission-status').textContent = running ? 'Running…' : '';
  }

  let previousRun = null;
  function runNow() {
    if (!missionEngine) return;
    const input = $('mission-input');
    const out = $('mission-output');
    out.textContent = '';
    clearPlace(input);
    const recs = [];
    setRunning(true);
    // The previous run of the same mission, for the engine to compare with (its words, not the page's).
    const name = $('mission-name').textContent;
    const earlier = previousRun && previousRun.name === name ? previousRun.records : '';
    missionEngine.ask({ op: 'run', mission: input.value, name, earlier }, (part, last) => {
      const nodes = [];
      for (const rec of part) {
        recs.push(rec);
        const node = missionRecordView(rec);
        node.lineCount = rec.lines ? rec.lines.length : 1;
        nodes.push(node);
        if (rec.kind === 'exit' && rec.line !== undefined) placeError(input, rec);
      }
      drawPart(out, nodes, (node) => node.lineCount);
      if (!last) return;
      setRunning(false);
      if (recs.some((r) => r.kind === 'ledger')) {
        previousRun = { name, records: recs.filter((r) => r.kind !== 'compare').map((r) => JSON.stringify(r)).join('\n') };
      }
      shownRecords.mission = recs;
      out.dataset.done = String(++runCount);
    }, true);
  }

  // The object view: brackle-sim note --object's words for the mission in
  // the editor, on the note worker (a run may be going on).
  let lookupCount = 0;
  function lookUp() {
    const out = $('lookup-output');
    const recs = [];
    noteEngine.ask({ op: 'lookup', mission: $('mission-input').value, object: $('lookup-object').value.trim(),
      name: $('lookup-name').value }, (part, last) => {
      recs.push(...part);
      if (!last) return;
      out.textContent = '';
      drawPart(out, recs.map(missionRecordView), null);
      shownRecords.lookup = recs;
      out.dataset.done = String(++lookupCount);
    }, true);
  }

  // The object picker: the mission's objects as the C++ mission reader
  // reads them, offered on the object field, asked again only when the
  // mission text differs from the one they came from. It waits for an idle
  // worker, so it never displaces an explanation waiting its turn.
  let pickerMission = null, pickerRetry = null;
  function fillPicker() {
    const mission = $('mission-input').value;
    if (!noteEngine || mission === pickerMission || pickerRetry !== null) return;
    if (!noteEngine.idle) {
      pickerRetry = setTimeout(() => { pickerRetry = null; fillPicker(); }, 100);
      return;
    }
    const recs = [];
    noteEngine.ask({ op: 'objects', mission }, (part, last) => {
      recs.push(...part);
      if (!last || mission !== $('mission-input').value) return;
      pickerMission = mission;
      const list = $('lookup-objects');
      const options = document.createDocumentFragment();
      for (const rec of recs) {
        if (rec.kind !== 'object') continue;
        const option = document.createElement('option');
        option.value = rec.value;
        option.label = rec.label;
        option.textContent = rec.label;
        options.appendChild(option);
      }
      list.replaceChildren(options);
      list.dataset.filled = String(Number(list.dataset.filled || 0) + 1);
    }, false);
  }

  function stopRun() {
    if (missionEngine.stop()) {
      setRunning(false);
      $('mission-status').textContent = 'Stopped: what is above is as far as the run got.';
    }
  }

  function clearPlace(textarea) {
    const box = textarea.closest('section').querySelector('.error-place');
    if (box) box.remove();
    if (textarea === $('mission-input')) gutter();
  }

  // Puts the cursor on an error's line and column (bytes in the line) and
  // shows the line with a caret under the place, under the editor.
  function placeError(textarea, rec) {
    const lines = textarea.value.split('\n');
    const lineText = lines[rec.line - 1] !== undefined ? lines[rec.line - 1] : '';
    const column = Math.min(byteIndexer(lineText)(Math.max(rec.column - 1, 0)), lineText.length);
    let index = column;
    for (let i = 0; i < rec.line - 1 && i < lines.length; i++) index += lines[i].length + 1;
    textarea.focus();
    textarea.setSelectionRange(index, Math.min(index + 1, textarea.value.length));
    const box = el('div', 'error-place', 'line ' + rec.line + ', column ' + rec.column + ':\n' + lineText + '\n' +
      ' '.repeat(column) + '^');
    const editor = textarea.closest('.editor') || textarea;
    editor.after(box);
    if (textarea === $('mission-input')) gutter(rec.line);
  }

  function gutter(errorLine) {
    const count = $('mission-input').value.split('\n').length;
    const g = $('mission-gutter');
    g.textContent = '';
    let plain = '';
    for (let i = 1; i <= count; i++) {
      if (i === errorLine) {
        g.append(plain, el('span', 'err', String(i)));
        plain = '';
      } else {
        plain += String(i);
      }
      if (i < count) plain += '\n';
    }
    g.append(plain);
  }

  function openFile(file) {
    const reader = new FileReader();
    reader.onload = () => {
      $('mission-input').value = String(reader.result);
      $('mission-name').textContent = file.name;
      gutter();
      writeAddress(true);
      runNow();
    };
    reader.readAsText(file);
  }

  // ------------------------------------------------------------ wiring
  function showTab(name) {
    for (const tab of document.querySelectorAll('[role="tab"]')) {
      const on = tab.dataset.pane === name;
      tab.setAttribute('aria-selected', String(on));
      tab.tabIndex = on ? 0 : -1;
      $('pane-' + tab.dataset.pane).hidden = !on;
    }
  }

  function debounce(fn, ms) {
    let timer = 0;
    return () => { clearTimeout(timer); timer = setTimeout(fn, ms); };
  }

  async function copyLink() {
    const status = $('link-status');
    try {
      await navigator.clipboard.writeText(location.href);
      status.textContent = 'Link copied.';
    } catch (e) {
      // No clipboard (a page opened from a file may have none): the link
      // selected, for the designer to copy.
      const field = $('link-field');
      field.hidden = false;
      field.value = location.href;
      field.select();
      status.textContent = 'Copy the selected link.';
    }
  }

  function wire() {
    const tabs = [...document.querySelectorAll('[role="tab"]')];
    for (const tab of tabs) {
      tab.addEventListener('click', () => { showTab(tab.dataset.pane); writeAddress(true); });
      tab.addEventListener('keydown', (e) => {
        const step = { ArrowRight: 1, ArrowLeft: -1 }[e.key];
        const to = e.key === 'Home' ? tabs[0] : e.key === 'End' ? tabs[tabs.length - 1] :
          step ? tabs[(tabs.indexOf(tab) + step + tabs.length) % tabs.length] : null;
        if (!to) return;
        e.preventDefault();
        to.focus();
        to.click();
      });
    }
    // The view follows each key at once. The history gets an entry for the
    // first key after a pause; the keys after it change that entry.
    let typing = false;
    const paused = debounce(() => { typing = false; }, 1000);
    const remember = () => { writeAddress(!typing); typing = true; paused(); };
    const typed = () => { explainNow(); remember(); };
    $('note-input').addEventListener('input', typed);
    $('note-mission').addEventListener('input', typed);
    $('mission-run').addEventListener('click', () => { runNow(); writeAddress(true); });
    $('mission-stop').addEventListener('click', stopRun);
    $('copy-link').addEventListener('click', copyLink);
    const input = $('mission-input');
    input.addEventListener('input', () => { gutter(); remember(); });
    input.addEventListener('scroll', () => { $('mission-gutter').scrollTop = input.scrollTop; });
    input.addEventListener('keydown', (e) => {
      if (e.key === 'Enter' && (e.ctrlKey || e.metaKey)) { e.preventDefault(); runNow(); writeAddress(true); }
    });
    $('mission-file').addEventListener('change', (e) => { if (e.target.files[0]) openFile(e.target.files[0]); });
    const editor = $('mission-editor');
    editor.addEventListener('dragover', (e) => { e.preventDefault(); editor.classList.add('drop'); });
    editor.addEventListener('dragleave', () => editor.classList.remove('drop'));
    editor.addEventListener('drop', (e) => {
      e.preventDefault();
      editor.classList.remove('drop');
      if (e.dataTransfer.files[0]) openFile(e.dataTransfer.files[0]);
    });
    $('mission-download').addEventListener('click', downloadMission);
    $('lookup-form').addEventListener('submit', (e) => { e.preventDefault(); lookUp(); });
    $('lookup-box').addEventListener('toggle', () => { if ($('lookup-box').open) fillPicker(); });
    $('lookup-object').addEventListener('focus', fillPicker);
    $('mission-copy').addEventListener('click', () => copyText(textOf('mission'), $('mission-status')));
    $('note-copy').addEventListener('click', () => copyText(textOf('note'), $('note-copy-status')));
    wireExamples();
    window.addEventListener('popstate', fromAddress);
    window.addEventListener('hashchange', fromAddress);
  }

  // ------------------------------------------- examples, copy, download
  let examples = [];  // [{name, text}], from the page (read once it is loaded)

  function openNote(note, missionName) {
    const mission = examples.find((e) => e.name === missionName);
    $('note-input').value = note;
    $('note-mission').value = mission ? mission.text : '';
    if (mission) $('note-mission-box').open = true;
    showTab('note');
    explainNow();
    writeAddress(true);
  }

  function openMission(name) {
    const mission = examples.find((e) => e.name === name);
    $('mission-input').value = mission.text;
    $('mission-name').textContent = name;
    showTab('mission');
    gutter();
    runNow();
    writeAddress(true);
  }

  // The menu: every example mission, and each note example of the guide
  // (the Help tab's buttons, which open them too).
  function wireExamples() {
    examples = JSON.parse($('examples-data').textContent);
    for (const e of examples) {
      const option = el('option', '', e.name);
      option.value = 'mission:' + e.name;
      $('examples-missions').append(option);
    }
    for (const button of document.querySelectorAll('#pane-help button.try')) {
      const option = el('option', '', button.dataset.note + (button.dataset.mission ? '  (with ' + button.dataset.mission + ')' : ''));
      option.value = 'note:' + JSON.stringify([button.dataset.note, button.dataset.mission]);
      $('examples-notes').append(option);
      button.addEventListener('click', () => openNote(button.dataset.note, button.dataset.mission));
    }
    $('examples').addEventListener('change', (event) => {
      const value = event.target.value;
      event.target.value = '';
      if (value.startsWith('mission:')) openMission(value.slice(8));
      else if (value.startsWith('note:')) openNote(...JSON.parse(value.slice(5)));
    });
  }

  // brackle-sim's text form of what a pane shows: the records' lines (a
  // record without them as the page shows it, until the explainer's
  // records carry theirs).
  function textOf(pane) {
    const out = [];
    if (pane === 'note') {
      for (const node of document.querySelectorAll('#note-output .rec, #note-output .summary')) out.push(node.textContent);
      return out.join('\n') + '\n';
    }
    for (const rec of shownRecords.mission) {
      if (rec.kind === 'exit' && rec.status === 0) continue;
      if (rec.lines) out.push(...rec.lines);
    }
    return out.join('\n') + '\n';
  }

  async function copyText(text, status) {
    try {
      await navigator.clipboard.writeText(text);
      status.textContent = 'Copied.';
    } catch (e) {
      status.textContent = 'The browser gave no clipboard: select the text and copy it.';
    }
  }

  function downloadMission() {
    const url = URL.createObjectURL(new Blob([$('mission-input').value], { type: 'application/json' }));
    const link = el('a');
    link.href = url;
    link.download = $('mission-name').textContent || 'mission.json';
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }

  // Sets every input from the address: what it gives, and empty what it
  // does not (a second link in the same tab keeps nothing of the first).
  let addressApplied = null;
  async function fromAddress() {
    if (location.hash === addressApplied || location.hash === lastHash) {
      addressApplied = location.hash;
      return;
    }
    addressApplied = location.hash;
    let given;
    try {
      given = await readAddress();
    } catch (e) {
      given = {};
      $('link-notice').hidden = false;
      $('link-notice').textContent = 'The link\'s mission could not be read (the link is cut short or damaged).';
    }
    lastHash = location.hash;
    $('note-input').value = given.note !== undefined ? given.note : '';
    $('note-mission').value = given.mission !== undefined ? given.mission : '';
    if (given.mission !== undefined) $('note-mission-box').open = true;
    explainNow();
    const run = given.run !== undefined ? given.run : '';
    const missionChanged = run !== $('mission-input').value;
    $('mission-input').value = run;
    gutter();
    showTab(given.run !== undefined || given.tab === 'mission' ? 'mission' : given.tab === 'help' ? 'help' : 'note');
    if (given.run !== undefined && missionChanged) runNow();
    if (given.run === undefined && missionChanged) {
      missionEngine.stop();
      setRunning(false);
      $('mission-output').textContent = '';
    }
  }

  function started() {
    if (!noteEngine || !missionEngine || noteEngine.version === '' || missionEngine.version === '') return;
    const version = noteEngine.version;
    $('version').textContent = 'module code ' + version + ' (brackle-sim ' + version + ')';
    $('version').dataset.version = version;
    wire();
    gutter();
    fromAddress().then(() => { document.body.dataset.ready = 'true'; });
  }

  function start() {
    noteEngine = Engine(() => started());
    missionEngine = Engine(() => started());
  }

  return { start, explainNow, runNow, records: (pane) => shownRecords[pane] };
})();
document.addEventListener('DOMContentLoaded', Page.start);
