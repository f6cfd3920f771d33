// Brackle's page: a thin view over brackle-sim's C++ (web_api.cpp), which
// answers in brackle-sim's JSON lines. Everything the page shows about a
// note or a run comes from those records: the page reads nothing itself,
// it lays the records out. Record kinds it does not know are shown with
// all their fields, and so are fields it does not know.
//
// Every shown field is a <span data-f="FIELD" data-v="JSON of the value">,
// inside a <div class="rec" data-kind="KIND">, one per record in order; the
// browser tests compare those with brackle-sim's output.
//
// The address: #note=TEXT[&mission=JSON] explains a note (against the
// mission), #run=JSON opens the Mission tab and runs the mission, #tab=mission
// opens the Mission tab. Values are percent-encoded as far as needed; the
// page keeps the address in step with what is typed.
'use strict';

var Module = {
  onRuntimeInitialized: function () { Page.start(); },
  print: function () {},
  printErr: function (text) { console.warn(text); },
};

var Page = (function () {
  const $ = (id) => document.getElementById(id);
  const encoder = new TextEncoder();

  // ------------------------------------------------------------ the C++
  function records(answer) {
    const out = [];
    for (const line of answer.split('\n')) {
      if (line !== '') out.push(JSON.parse(line));
    }
    return out;
  }
  // Calls `fn` with the texts as C strings on the module's heap (not its
  // stack, which a large mission would overflow) and reads its answer.
  function call(fn, ...texts) {
    const pointers = texts.map((text) => {
      const size = Module.lengthBytesUTF8(text) + 1;
      const pointer = Module._malloc(size);
      if (!pointer) throw new Error('out of memory for a text of ' + size + ' bytes');
      Module.stringToUTF8(text, pointer, size);
      return pointer;
    });
    try {
      return Module.UTF8ToString(fn(...pointers));
    } finally {
      for (const pointer of pointers) Module._free(pointer);
    }
  }
  const api = {
    ready: false,
    version: () => Module.UTF8ToString(Module._brackle_version()),
    explain: (note, mission, name) => records(call(Module._brackle_explain, note, mission, name)),
    run: (mission, name) => records(call(Module._brackle_run, mission, name)),
  };

  // ------------------------------------------------------------ helpers
  function el(tag, cls, text) {
    const node = document.createElement(tag);
    if (cls) node.className = cls;
    if (text !== undefined) node.textContent = text;
    return node;
  }

  // How brackle-sim shows a name or value: between double quotes, with
  // backslash, double quote and control characters escaped.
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

  function colourText(colour) {
    const hex = (n) => n.toString(16).toUpperCase().padStart(2, '0');
    return '#' + hex(colour & 255) + hex((colour >>> 8) & 255) + hex((colour >>> 16) & 255);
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
      bytes += encoder.encode(String.fromCodePoint(code)).length;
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

  // -------------------------------------------------------- the address
  const keys = ['note', 'mission', 'run', 'tab'];
  function readAddress() {
    const found = {};
    let last = null;
    for (const piece of location.hash.replace(/^#/, '').split('&')) {
      const eq = piece.indexOf('=');
      const key = eq > 0 ? piece.slice(0, eq) : '';
      if (keys.includes(key)) {
        last = key;
        found[key] = piece.slice(eq + 1);
      } else if (last) {
        found[last] += '&' + piece;  // a "&" typed inside a value
      }
    }
    for (const key of Object.keys(found)) {
      try { found[key] = decodeURIComponent(found[key]); } catch (e) { /* kept as typed */ }
    }
    return found;
  }
  // Encodes only what would change the value's meaning in the address.
  function encodeValue(text) {
    return encodeURIComponent(text).replace(/%(20|3B|3D|2C|2F|3A|24|40|27|28|29|21|2A)/gi,
      (m) => decodeURIComponent(m));
  }
  function writeAddress() {
    const parts = [];
    const note = $('note-input').value;
    const noteMission = $('note-mission').value;
    const missionTab = !$('pane-mission').hidden;
    if (note !== '') parts.push('note=' + encodeValue(note));
    if (noteMission.trim() !== '') parts.push('mission=' + encodeValue(noteMission));
    if (missionTab) {
      const run = $('mission-input').value;
      if (run.trim() !== '' && run.length < 4000) parts.push('run=' + encodeValue(run));
      else parts.push('tab=mission');
    }
    const hash = parts.length ? '#' + parts.join('&') : '';
    if (hash === location.hash) return;
    try {
      history.replaceState(null, '', hash || location.pathname);
    } catch (e) {
      location.replace(hash || '#');
    }
  }

  // ----------------------------------------------------------- the note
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

  function showNoteView(note, recs) {
    const view = $('note-view');
    view.textContent = '';
    const at = byteIndexer(note);
    const warned = new Map();  // entry -> warning texts
    for (const rec of recs) {
      if (rec.kind === 'warning') {
        if (!warned.has(rec.entry)) warned.set(rec.entry, []);
        warned.get(rec.entry).push(rec.text);
      }
    }
    let shown = 0;
    const frag = document.createDocumentFragment();
    for (const rec of recs) {
      if (rec.kind !== 'entry') continue;
      const start = at(rec.offset), end = at(rec.offset + rec.length);
      if (start > shown) frag.append(el('span', 'sep', note.slice(shown, start)));
      const texts = warned.get(rec.entry);
      const seg = el(texts ? 'mark' : 'span',
        'seg ' + (rec.form === 'value' || rec.form === 'name-only' || rec.form === 'hidden' ? 'counts' : '') +
        (rec.ignoredFor !== undefined ? ' ignored' : ''), note.slice(start, end));
      seg.dataset.entry = rec.entry;
      seg.title = texts ? texts.map((t) => 'entry ' + rec.entry + ': ' + t).join('\n') : 'entry ' + rec.entry;
      frag.append(seg);
      shown = Math.max(shown, end);
    }
    if (shown < note.length) frag.append(el('span', 'sep', note.slice(shown)));
    view.append(frag);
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

  function explainNow() {
    if (!api.ready) return;
    const note = $('note-input').value;
    const mission = $('note-mission').value;
    const recs = api.explain(note, mission.trim() === '' ? '' : mission, 'mission.json');
    const out = $('note-output');
    out.textContent = '';
    clearPlace($('note-mission'));
    const frag = document.createDocumentFragment();
    let warnings = 0, entries = 0;
    for (const rec of recs) {
      if (rec.kind === 'warning') {
        if (warnings++ === 0) frag.append(el('div', 'summary', 'warnings:'));
      }
      if (rec.kind === 'entry' && rec.form !== 'empty') entries++;
      if (rec.kind === 'ledger') {
        if (entries === 0) frag.append(el('div', 'summary', '  no entries'));
        if (warnings === 0) frag.append(el('div', 'summary', 'No warnings.'));
      }
      frag.append(noteRecordView(rec));
      if (rec.kind === 'exit' && rec.status !== 0 && rec.line !== undefined) {
        placeError($('note-mission'), rec, out);
        $('note-mission-box').open = true;
      }
    }
    if (mission.trim() === '') {
      frag.append(el('div', 'help', '(Give a mission, above, to read "$" quest variables and object names against it.)'));
    }
    out.append(frag);
    showNoteView(note, recs);
    out.dataset.done = String(++explainCount);
  }
  let explainCount = 0;

  // -------------------------------------------------------- the mission
  function missionRecordView(rec, depth) {
    const view = recordView(rec);
    const obj = () => view.field('object', rec.object ? 'object ' + rec.object : '', 'obj');
    const seq = () => view.field('seq', rec.seq !== undefined ? String(rec.seq) : '', 'seq');
    const args = rec.args || [];
    const sender = (n) => (n ? ' from object ' + n : '');
    switch (rec.kind) {
      case 'version':
        view.add(view.field('brackle-sim', 'brackle-sim ' + rec['brackle-sim']));
        if (rec.module !== undefined) view.add(view.field('module', ', module version ' + rec.module));
        break;
      case 'mission':
        view.add('mission ', view.field('file', rec.file),
          view.field('description', rec.description ? ': ' + rec.description : ''),
          el('br'), 'module ', view.field('module', quoted(rec.module)), ' offers ',
          view.field('classes', rec.classes.map(quoted).join(', ')));
        break;
      case 'quests': {
        const names = Object.keys(rec.values);
        const table = el('table');
        for (const name of names) {
          const row = el('tr');
          row.append(el('td', '', name), el('td', '', String(rec.values[name])));
          table.append(row);
        }
        const values = view.field('values', '');
        values.append(table);
        view.add('quest variables at the end:' + (names.length ? '' : ' none'), values);
        break;
      }
      case 'param-cache':
        view.add(view.field('built', ''), 'parameter cache: not built: ', view.field('why', rec.why));
        break;
      case 'allocation-fault':
        view.add('allocation fault: ', view.field('text', rec.text));
        break;
      case 'ledger':
        view.node.classList.add(rec.balanced ? 'ok' : 'bad');
        view.add(view.field('balanced', rec.balanced ?
          'ledger: balanced (every reference released, every host allocation freed)' : 'ledger: NOT balanced:'));
        view.add(el('br'), view.field('problems', rec.problems.join('\n'), 'mono'));
        break;
      case 'exit':
        exitView(rec, view);
        break;
      default:
        if (rec.seq !== undefined) timelineEvent(rec, view, obj, seq, args, sender, depth);
    }
    return view.rest();
  }

  // One event of the timeline, in the words of brackle-sim's text form.
  function timelineEvent(rec, view, obj, seq, args, sender, depth) {
    view.node.style.paddingLeft = (0.5 + depth * 1.6) + 'em';
    view.add(seq(), obj());
    const text = (shown, cls) => view.field('text', shown, cls);
    const argsField = (shown) => view.field('args', shown);
    const value = (shown) => view.field('value', shown);
    switch (rec.kind) {
      case 'screen': {
        const box = text(rec.text, 'screen');
        box.style.color = colourText(rec.colour);
        view.add('on screen for ', view.field('timeMs', rec.timeMs + ' ms'), ', colour ',
          view.field('colour', colourText(rec.colour)), ': ', box);
        break;
      }
      case 'monitor':
        view.add('monitor: ', text(rec.text, 'mono'));
        break;
      case 'command': {
        const shown = args.slice();
        while (shown.length && shown[shown.length - 1] === '') shown.pop();
        view.add('debug command ', text(quoted(rec.text)),
          argsField(shown.length ? ' with ' + shown.map(quoted).join(', ') : ' (no arguments)'));
        break;
      }
      case 'debug-print':
        view.add('debug print: ', text(rec.text, 'mono'), argsField(args.join('')));
        break;
      case 'quest-set':
        view.add('quest variable ', text(quoted(rec.text)), ' set to ', value(String(rec.value)));
        break;
      case 'book':
        view.add('book ', text(quoted(rec.text)), ' opened', argsField(args[0] ? ' with art ' + quoted(args[0]) : ''));
        break;
      case 'create':
        view.add('script ', text(rec.text), value(rec.value !== 0 ? ' created' : ' NOT created (the factory returned null)'));
        break;
      case 'message':
        view.add(el('span', 'badge', 'message'), text(quoted(rec.text)),
          argsField((args.length > 1 ? ' (' + args[1] + ')' : '') + (args.length ? ' delivered to ' + args[0] : '')),
          value(sender(rec.value)));
        break;
      case 'answer':
        view.add(argsField((args.length ? args[0] + ' ' : '') + 'answered '), text(quoted(rec.text)),
          value(': result ' + rec.value),
          ', ' + (args.length > 1 && args[1] !== '' ? 'reply ' + args[1] : 'no reply'));
        break;
      case 'send':
      case 'post': {
        // args: each value as the host describes it (already quoted when a
        // text), '' for one left absent; trailing absent ones say nothing.
        const data = args.slice();
        while (data.length && data[data.length - 1] === '') data.pop();
        view.add(el('span', 'badge ' + rec.kind, rec.kind), text(quoted(rec.text)),
          value(' from object ' + rec.value),
          argsField(data.length ? ' with data ' + data.map((v) => (v === '' ? 'absent' : v)).join(', ') : ' with no data'));
        break;
      }
      case 'broadcast': {
        const receivers = args.slice(1).join(', ');
        view.add(el('span', 'badge broadcast', 'broadcast'), text(quoted(rec.text)),
          value(' along ' + (rec.value !== 0 ? 'links of flavor ' + rec.value : 'all its links')),
          argsField((args[0] ? ' with data ' + args[0] : '') +
            (receivers ? ' to object(s) ' + receivers : ': no link, no receiver')));
        break;
      }
      case 'note-set':
        view.add(argsField(args[0] === 'removed' ? 'design note removed' : 'design note set to '),
          text(args[0] === 'removed' ? '' : quoted(rec.text)));
        break;
      case 'stopped':
        view.add('run stopped: ', text(rec.text));
        break;
      default:
        view.node.classList.add('generic');
        view.add(rec.kind, text(rec.text ? ' ' + quoted(rec.text) : ''),
          argsField(args.length ? ' [' + args.map(quoted).join(', ') + ']' : ''),
          value(rec.value ? ' value ' + rec.value : ''),
          view.field('timeMs', rec.timeMs ? ' time ' + rec.timeMs + ' ms' : ''),
          view.field('colour', rec.colour ? ' colour ' + colourText(rec.colour) : ''));
    }
    // The event fields every event has, said above or saying nothing.
    // depth (when the record gives it) is the indentation above.
    view.quiet('text', 'args', 'value', 'timeMs', 'colour', 'depth');
  }

  function clearPlace(textarea) {
    const box = textarea.parentNode.querySelector('.error-place');
    if (box) box.remove();
    if (textarea === $('mission-input')) gutter();
  }

  // Puts the cursor on an error's line and column (bytes in the line) and
  // shows the line with a caret under the place.
  function placeError(textarea, rec, near) {
    const lines = textarea.value.split('\n');
    const lineText = lines[rec.line - 1] !== undefined ? lines[rec.line - 1] : '';
    const column = Math.min(byteIndexer(lineText)(Math.max(rec.column - 1, 0)), lineText.length);
    let index = column;
    for (let i = 0; i < rec.line - 1 && i < lines.length; i++) index += lines[i].length + 1;
    textarea.focus();
    textarea.setSelectionRange(index, Math.min(index + 1, textarea.value.length));
    const box = el('div', 'error-place', 'line ' + rec.line + ', column ' + rec.column + ':\n' + lineText + '\n' +
      ' '.repeat(column) + '^');
    textarea.parentNode.append(box);
    if (textarea === $('mission-input')) gutter(rec.line);
    if (near) near.prepend(box);
  }

  function gutter(errorLine) {
    const count = $('mission-input').value.split('\n').length;
    const g = $('mission-gutter');
    g.textContent = '';
    for (let i = 1; i <= count; i++) {
      g.append(i === errorLine ? el('span', 'err', String(i)) : String(i), i < count ? '\n' : '');
    }
  }

  function runNow() {
    if (!api.ready) return;
    const input = $('mission-input');
    const recs = api.run(input.value, $('mission-name').textContent);
    const out = $('mission-output');
    out.textContent = '';
    clearPlace(input);
    const frag = document.createDocumentFragment();
    for (const rec of recs) {
      // Every event carries its depth; the other records sit at the left.
      frag.append(missionRecordView(rec, typeof rec.depth === 'number' ? rec.depth : 0));
      if (rec.kind === 'exit' && rec.line !== undefined) placeError(input, rec, null);
    }
    out.append(frag);
    out.dataset.done = String(++runCount);
  }
  let runCount = 0;

  function openFile(file) {
    const reader = new FileReader();
    reader.onload = () => {
      $('mission-input').value = String(reader.result);
      $('mission-name').textContent = file.name;
      gutter();
      writeAddress();
      runNow();
    };
    reader.readAsText(file);
  }

  // ------------------------------------------------------------ wiring
  function showTab(name) {
    for (const tab of document.querySelectorAll('nav button')) {
      const on = tab.dataset.pane === name;
      tab.setAttribute('aria-selected', String(on));
      $('pane-' + tab.dataset.pane).hidden = !on;
    }
  }

  function debounce(fn, ms) {
    let timer = 0;
    return () => { clearTimeout(timer); timer = setTimeout(fn, ms); };
  }

  function wire() {
    for (const tab of document.querySelectorAll('nav button')) {
      tab.addEventListener('click', () => { showTab(tab.dataset.pane); writeAddress(); });
    }
    const explainSoon = debounce(() => { explainNow(); writeAddress(); }, 150);
    $('note-input').addEventListener('input', explainSoon);
    $('note-mission').addEventListener('input', explainSoon);
    $('mission-run').addEventListener('click', () => { runNow(); writeAddress(); });
    const input = $('mission-input');
    input.addEventListener('input', () => { gutter(); writeAddress(); });
    input.addEventListener('scroll', () => { $('mission-gutter').scrollTop = input.scrollTop; });
    input.addEventListener('keydown', (e) => {
      if (e.key === 'Enter' && (e.ctrlKey || e.metaKey)) { e.preventDefault(); runNow(); }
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
    window.addEventListener('hashchange', fromAddress);
  }

  function fromAddress() {
    const given = readAddress();
    if (given.note !== undefined && given.note !== $('note-input').value) $('note-input').value = given.note;
    if (given.mission !== undefined && given.mission !== $('note-mission').value) {
      $('note-mission').value = given.mission;
      $('note-mission-box').open = true;
    }
    explainNow();
    if (given.run !== undefined) {
      showTab('mission');
      if (given.run !== $('mission-input').value) {
        $('mission-input').value = given.run;
        gutter();
        runNow();
      }
    } else if (given.tab === 'mission') {
      showTab('mission');
    }
  }

  function start() {
    api.ready = true;
    const version = api.version();
    $('version').textContent = 'module code ' + version + ' (brackle-sim ' + version + ')';
    $('version').dataset.version = version;
    wire();
    gutter();
    fromAddress();
    document.body.dataset.ready = 'true';
  }

  return { start, api, explainNow, runNow };
})();
window.brackle = Page.api;
