// What every pane draws with: elements, a record shown by its lines
// (brackle-sim's own words for it; every record carries them), the
// record parts drawn in boxes the browser lays out only when in view, and
// the byte-to-character index the records' places need (records count
// bytes, the editors UTF-16 code units, text_bytes.js says how many bytes
// each stands for).
import { byteLength } from './text_bytes.js';

export const $ = (id) => document.getElementById(id);

export function el(tag, cls, text) {
  const node = document.createElement(tag);
  if (cls) node.className = cls;
  if (text !== undefined) node.textContent = text;
  return node;
}

// A record's element: its lines, as they are.
// REQUIRES: rec.lines (an array of strings).
export function linesView(rec) {
  const node = el('div', 'rec lines kind-' + String(rec.kind).replace(/[^a-z0-9-]/gi, '_'), rec.lines.join('\n'));
  node.dataset.kind = rec.kind;
  return node;
}

// The UTF-16 index in `text` of its byte `byte` (the end of the
// text for a byte beyond it; a byte inside a character gives the
// character's end).
export function byteIndexer(text) {
  const starts = [];  // starts[i]: the byte where code unit i starts
  let bytes = 0;
  for (let i = 0; i < text.length; i++) {
    starts.push(bytes);
    const code = text.codePointAt(i);
    bytes += byteLength(code);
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
// `linesOf(node)` estimates a node's height in lines (1 when not given).
const BOX_RECORDS = 100;
export function drawPart(out, nodes, linesOf) {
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

// `fn` once `ms` after the last call.
export function debounce(fn, ms) {
  let timer = 0;
  return () => { clearTimeout(timer); timer = setTimeout(fn, ms); };
}

// Puts `text` on the clipboard and says so in `status` (or that there is
// no clipboard).
export async function copyText(text, status) {
  try {
    await navigator.clipboard.writeText(text);
    status.textContent = 'Copied.';
  } catch (e) {
    status.textContent = 'The browser gave no clipboard: select the text and copy it.';
  }
}
