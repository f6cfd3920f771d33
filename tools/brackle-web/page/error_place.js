// Where a mission's error is: the exit record's line and column (bytes in
// the line, 1-based) as an error diagnostic in the editor, the cursor on
// it, and the line with a caret under the place in a box under the editor,
// in brackle-sim's words for the place.
import { el, byteIndexer } from './draw.js';

// REQUIRES: `editor` (createEditor's) inside an element of class editor;
// rec.line and rec.column.
export function placeError(editor, rec) {
  clearPlace(editor);
  const lineText = editor.lineText(rec.line);
  const unit = Math.min(byteIndexer(lineText)(Math.max(rec.column - 1, 0)), lineText.length);
  const index = editor.indexOf(rec.line, unit);
  editor.mark([{ from: index, to: Math.min(index + 1, editor.value.length), severity: 'error', message: rec.lines.join('\n') }]);
  editor.select(index, index);
  const box = el('div', 'error-place', 'line ' + rec.line + ', column ' + rec.column + ':\n' + lineText + '\n' +
    ' '.repeat(unit) + '^');
  editor.view.dom.closest('.editor').after(box);
}

export function clearPlace(editor) {
  const holder = editor.view.dom.closest('.editor');
  const box = holder.nextElementSibling;
  if (box && box.classList.contains('error-place')) box.remove();
  editor.mark([]);
}
