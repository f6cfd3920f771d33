// The page's text editor: the note, the note's mission and the mission are
// each one of these, a CodeMirror editor (bundled into the page at build
// time) that draws only the lines in view, marks places with diagnostics
// and keeps the text exactly as it was given: "\n" is the only line break,
// so a CR, a CR LF, a NUL or a line or paragraph separator stays in the
// text as it is, each shown by a visible sign (its escape), a no-break
// space too, and a byte of a file or link that is not UTF-8, which the
// text holds as its escape unit (text_bytes.js), by its byte's escape.
//
// The editor owns its text; the page reads it with `value` and is told of
// every edit the designer makes (not of the page's own, through `value`).
import { EditorState, StateField } from '@codemirror/state';
import { EditorView, keymap, lineNumbers, highlightSpecialChars, drawSelection, placeholder as placeholderText,
  showTooltip, highlightActiveLine } from '@codemirror/view';
import { defaultKeymap, history, historyKeymap } from '@codemirror/commands';
import { json } from '@codemirror/lang-json';
import { syntaxHighlighting, defaultHighlightStyle, bracketMatching } from '@codemirror/language';
import { setDiagnostics, forEachDiagnostic, lintKeymap } from '@codemirror/lint';
import { startCompletion, completionKeymap } from '@codemirror/autocomplete';
import { isByteEscape } from './text_bytes.js';

// The sign a character the editor shows by a sign is drawn with: its
// escape (\r, \t, \x00, \xFF as the reading writes them; \u00a0,
// \u2028 for the blanks that are not white space to the module), in any
// font.
const hex = (code, digits) => code.toString(16).toUpperCase().padStart(digits, '0');
function sign(code) {
  const span = document.createElement('span');
  span.className = 'cm-special';
  const byte = isByteEscape(code) ? code & 0xff : -1;
  span.textContent = code === 13 ? '\\r' : code === 9 ? '\\t' : byte >= 0 ? '\\x' + hex(byte, 2)
    : code < 0x20 || code === 0x7f ? '\\x' + hex(code, 2) : '\\u' + hex(code, 4);
  span.title = byte >= 0 ? 'the byte 0x' + hex(byte, 2) + ', not UTF-8' : 'U+' + hex(code, 4);
  return span;
}

// The words of the diagnostics under the cursor, shown beside it, so that
// a designer on the keyboard reads what hovering shows.
const cursorWords = StateField.define({
  create: () => [],
  update(tips, tr) {
    if (!tr.docChanged && !tr.selection && tr.effects.length === 0) return tips;
    const head = tr.state.selection.main.head;
    const words = [];
    forEachDiagnostic(tr.state, (d, from, to) => { if (from <= head && head <= to) words.push(d.message); });
    if (words.length === 0) return [];
    return [{
      pos: head, above: false, strictSide: true, arrow: false,
      create: () => {
        const dom = document.createElement('div');
        dom.className = 'cm-cursor-words';
        dom.setAttribute('role', 'status');
        dom.textContent = words.join('\n');
        return { dom };
      },
    }];
  },
  provide: (field) => showTooltip.computeN([field], (state) => state.field(field)),
});

const theme = EditorView.theme({
  '&': { border: '1px solid #767676', borderRadius: '3px', background: '#fff', fontSize: '0.95rem' },
  '&.cm-focused': { outline: '2px solid #0b57d0', outlineOffset: '1px' },
  '.cm-content, .cm-gutter': { fontFamily: 'ui-monospace, monospace' },
  '.cm-gutters': { background: '#f3f3f3', color: '#4d4d4d', borderRight: '1px solid #ccc' },
  '.cm-special': { color: '#a4262c', background: '#fde7e9' },
  '.cm-cursor-words': { padding: '2px 6px', whiteSpace: 'pre-wrap', maxWidth: '40em' },
  '.cm-placeholder': { color: '#595959' },
  '.cm-field-words': { padding: '2px 6px', maxWidth: '40em', whiteSpace: 'pre-wrap' },
});

// An editor in `host` (emptied first). Options: label (its accessible
// name), placeholder, json (a mission: JSON colours and line numbers),
// maxHeight (CSS), onEdit() after each edit of the designer's, keys
// ([{key, run}] of its own), onDrop(file) for a file dropped on it,
// extensions (more of the editor's own, such as completion).
export function createEditor(host, options) {
  const extensions = [
    EditorState.lineSeparator.of('\n'),
    highlightSpecialChars({ render: sign, addSpecialChars: /[\u00a0\u2028\u2029\udc80-\udcff]/ }),
    history(),
    drawSelection(),
    keymap.of([...(options.keys || []), ...completionKeymap, ...defaultKeymap, ...historyKeymap, ...lintKeymap]),
    // tabindex: a contenteditable element is focusable by itself, but checkers
    // of the scroller around it look for the attribute.
    EditorView.contentAttributes.of({ 'aria-label': options.label, spellcheck: 'false', tabindex: '0' }),
    cursorWords,
    theme,
    EditorView.theme({ '.cm-scroller': { maxHeight: options.maxHeight || '30em', overflow: 'auto' } }),
    // (The page's own changes make a new state, and no update.)
    EditorView.updateListener.of((update) => { if (update.docChanged && options.onEdit) options.onEdit(); }),
  ];
  if (!options.json) extensions.push(EditorView.lineWrapping);
  if (options.extensions) extensions.push(...options.extensions);
  if (options.placeholder) extensions.push(placeholderText(options.placeholder));
  if (options.json) {
    extensions.push(lineNumbers(), highlightActiveLine(), json(), bracketMatching(),
      syntaxHighlighting(defaultHighlightStyle));
  }
  if (options.onDrop) {
    extensions.push(EditorView.domEventHandlers({
      drop(event) {
        const file = event.dataTransfer && event.dataTransfer.files[0];
        if (!file) return false;
        event.preventDefault();
        options.onDrop(file);
        return true;
      },
    }));
  }
  host.textContent = '';
  const view = new EditorView({ parent: host, state: EditorState.create({ doc: '', extensions }) });
  // The text as one string, made once per version of the document: the
  // page reads it for a run, its check and the address, each time the same
  // string (and so the same bytes, text_bytes.js).
  let textDoc = view.state.doc, text = '';
  const current = () => {
    if (view.state.doc !== textDoc) { textDoc = view.state.doc; text = view.state.sliceDoc(); }
    return text;
  };

  return {
    view,
    get value() { return current(); },
    // The page's own change: the whole text replaced, its marks and its
    // undo history gone. A state of its own, not a change: the editor
    // then draws and parses the lines in view, the rest as they come into
    // view or between frames, where a change over the whole text (of a
    // 5 MB mission) parses for 20 ms in the change itself, and, in an
    // editor not yet measured since it was shown, draws every line.
    set value(given) {
      if (given === current()) return;
      view.setState(EditorState.create({ doc: given, extensions }));
      textDoc = view.state.doc;
      text = given;
    },
    // As if the designer had typed `text` over the whole text.
    type(text) {
      view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text }, userEvent: 'input.type' });
    },
    // Marks: [{from, to, severity, message}] in characters of the text.
    mark(diagnostics) {
      const length = view.state.doc.length;
      const within = diagnostics.map((d) => Object.assign({}, d,
        { from: Math.min(d.from, length), to: Math.min(Math.max(d.to, d.from), length) }));
      view.dispatch(setDiagnostics(view.state, within));
    },
    marks() {
      const out = [];
      forEachDiagnostic(view.state, (d, from, to) => out.push({ from, to, message: d.message, text: view.state.sliceDoc(from, to) }));
      return out;
    },
    // Puts the cursor on [from, to) (characters), in view, and the focus
    // in the editor.
    select(from, to) {
      const length = view.state.doc.length;
      const anchor = Math.min(from, length), head = Math.min(Math.max(to, from), length);
      view.dispatch({ selection: { anchor, head }, scrollIntoView: true });
      view.focus();
    },
    get selection() { return view.state.selection.main; },
    // Opens the completions at the cursor, as Ctrl-Space does.
    complete() { view.focus(); startCompletion(view); },
    // The character index of line `line` (1-based), at its UTF-16 unit
    // `unit` (0-based), both clamped to the text.
    indexOf(line, unit) {
      const doc = view.state.doc;
      const l = doc.line(Math.min(Math.max(line, 1), doc.lines));
      return l.from + Math.min(unit, l.length);
    },
    lineText(line) {
      const doc = view.state.doc;
      return line >= 1 && line <= doc.lines ? doc.line(line).text : '';
    },
  };
}
