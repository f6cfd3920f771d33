// What every pane draws with: elements, a record shown by its lines
// (brackle-sim's own words for it; every record carries them), an
// answer's records drawn on demand as they come into view, and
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

// An answer's records drawn on demand into `out` (a scroller of its own):
// the list keeps which records it shows, in their order, and lays them out
// in boxes of a hundred; a box's elements are made only while it is near
// the view (within a screenful of `out`'s), and a box away from it holds
// only its height (estimated from its records' lines until it has been
// drawn, then as drawn), so the scrollbar is right and a long answer puts
// a few hundred elements on the page, not one per record. The first
// EAGER_ITEMS are drawn at once and stay, so a small answer is all on the
// page as soon as it is drawn (those out of view are not laid out or
// painted until they come into view).
// `view(i)` makes the element of record i (called again each time its box
// comes back into view); `lines(i)`, its lines.
// REQUIRES: items added are not in the list yet; after() gets one that is.
const BOX_ITEMS = 100;
const EAGER_ITEMS = 200;
const LINE_PX = 20;   // .rec.lines' line-height
const CHAR_PX = 8.1;  // a character of .rec.lines' 13.5 px monospace, about
export function RecordList(out, view, lines) {
  let boxes = [];
  let boxOf = [];           // item -> its box
  let count = 0;            // items in the list
  let touched = new Set();  // boxes changed since the last draw()
  let columns = 0;          // characters in a line of `out`, for the estimates
  let observer = null;

  function rowsOf(item) {
    let rows = 0;
    for (const line of lines(item)) rows += Math.max(1, Math.ceil(line.length / columns));
    return rows;
  }
  function newBox() {
    const eager = count < EAGER_ITEMS;
    const box = { node: el('div', eager ? 'part eager' : 'part'), items: [], rows: 0, drawn: 0, filled: false, eager };
    boxes.push(box);
    touched.add(box);
    return box;
  }
  function fill(box) {
    box.filled = true;
    box.drawn = 0;
    box.node.style.height = '';
    touched.add(box);
  }
  // Empties a drawn box that is out of view (keeping its height as drawn),
  // unless it holds the focus.
  function empty(box, height) {
    if (box.eager || !box.filled || box.node.contains(document.activeElement)) return;
    box.filled = false;
    box.drawn = 0;
    box.node.style.height = height + 'px';
    box.node.textContent = '';
  }
  function watch() {
    if (observer) return;
    observer = new IntersectionObserver((entries) => {
      const atEnd = out.scrollTop > 0 && out.scrollTop + out.clientHeight >= out.scrollHeight - 1;
      for (const entry of entries) {
        const box = entry.target.box;
        if (entry.isIntersecting) { if (!box.filled) fill(box); }
        else if (entry.rootBounds && entry.rootBounds.height > 0 && entry.boundingClientRect.height > 0) {
          empty(box, entry.boundingClientRect.height);
        }
      }
      draw();
      // Scrolled to the end, it stays there as the boxes there are drawn.
      if (atEnd) out.scrollTop = out.scrollHeight;
    }, { root: out, rootMargin: '100% 0px' });
  }

  // Adds `item` at the end.
  function add(item) {
    let box = boxes[boxes.length - 1];
    if (!box || box.items.length >= BOX_ITEMS) box = newBox();
    box.items.push(item);
    boxOf[item] = box;
    count++;
    touched.add(box);
  }
  // Adds `item` just after `previous`.
  function after(previous, item) {
    const box = boxOf[previous];
    const at = box.items.indexOf(previous) + 1;
    box.items.splice(at, 0, item);
    boxOf[item] = box;
    count++;
    if (box.filled && at < box.drawn) {
      box.node.children[at].before(view(item));
      box.drawn++;
    }
    touched.add(box);
  }
  // Puts what was added since on the page: the boxes' elements where they
  // are drawn, the others' heights.
  function draw() {
    if (!columns) columns = Math.max(20, Math.floor((out.clientWidth || 960) / CHAR_PX));
    watch();
    const fresh = document.createDocumentFragment();
    for (const box of touched) {
      if (box.eager && !box.filled) fill(box);
      if (!box.node.parentNode) {
        box.node.box = box;
        fresh.append(box.node);
        observer.observe(box.node);
      }
      if (box.eager || !box.filled) {
        box.rows = 0;
        for (const item of box.items) box.rows += rowsOf(item);
      }
      // An eager box out of view is neither laid out nor painted (its
      // records stay on the page, .eager's content-visibility); until it
      // has been, it takes the height its lines are estimated at.
      if (box.eager) box.node.style.containIntrinsicSize = 'auto ' + box.rows * LINE_PX + 'px';
      if (box.filled) {
        if (box.drawn < box.items.length) {
          const nodes = document.createDocumentFragment();
          for (let i = box.drawn; i < box.items.length; i++) nodes.append(view(box.items[i]));
          box.node.append(nodes);
          box.drawn = box.items.length;
        }
      } else {
        box.node.style.height = box.rows * LINE_PX + 'px';
      }
    }
    touched = new Set();
    out.append(fresh);
  }
  // Empties the list and `out`.
  function clear() {
    if (observer) observer.disconnect();
    observer = null;
    boxes = [];
    boxOf = [];
    count = 0;
    touched = new Set();
    columns = 0;
    out.textContent = '';
  }
  return { add, after, draw, clear };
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
