// How the page holds bytes as text: the one rule by which a file, a link
// or a download keeps every byte, as brackle-sim reads the same file.
// The editors hold JavaScript strings; bytes that are UTF-8 become their
// characters, and each byte that is not part of a well-formed UTF-8
// sequence becomes a character of its own, the lone code unit
// U+DC00 + byte (0xDC80-0xDCFF; no UTF-8 text decodes to one), which the
// editors show by a sign (the byte's escape). Back to bytes, each such
// unit is its byte again, so the text of a file that is not UTF-8 reaches
// the C++ byte for byte; any other lone surrogate (only typed or pasted)
// is U+FFFD's bytes, as a browser writes it.
//
// Everything that turns the page's texts into bytes or bytes into texts
// goes through bytesOf and textOf; byteLength gives the count they agree on.

const strict = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true });
const encoder = new TextEncoder();

// The code unit a byte that is not UTF-8 is held as, and back.
const ESCAPE = 0xdc00;
export const isByteEscape = (unit) => unit >= 0xdc80 && unit <= 0xdcff;

// The text of `bytes` (a Uint8Array), by the rule above: a byte order
// mark kept, each byte outside a well-formed sequence held as its escape.
export function textOf(bytes) {
  try {
    return strict.decode(bytes);
  } catch (e) {
    // Not UTF-8 throughout: decoded sequence by sequence below.
  }
  // Each well-formed stretch decoded whole, each byte outside one escaped.
  const parts = [];
  const n = bytes.length;
  const tail = (i) => i < n && (bytes[i] & 0xc0) === 0x80;
  let from = 0;
  for (let i = 0; i < n;) {
    const b = bytes[i];
    if (b < 0x80) { i++; continue; }
    let length = 0, low = 0x80, high = 0xbf;  // the second byte's range
    if (b >= 0xc2 && b <= 0xdf) length = 2;
    else if (b >= 0xe0 && b <= 0xef) { length = 3; if (b === 0xe0) low = 0xa0; if (b === 0xed) high = 0x9f; }
    else if (b >= 0xf0 && b <= 0xf4) { length = 4; if (b === 0xf0) low = 0x90; if (b === 0xf4) high = 0x8f; }
    let ok = length > 0 && i + 1 < n && bytes[i + 1] >= low && bytes[i + 1] <= high;
    for (let k = 2; ok && k < length; k++) ok = tail(i + k);
    if (ok) { i += length; continue; }
    parts.push(strict.decode(bytes.subarray(from, i)), String.fromCharCode(ESCAPE + b));
    from = ++i;
  }
  parts.push(strict.decode(bytes.subarray(from)));
  return parts.join('');
}

// The UTF-8 bytes a code point (or a lone code unit) of a page's text
// stands for: a byte's escape stands for one.
export function byteLength(code) {
  return code < 0x80 ? 1 : code < 0x800 ? 2 : isByteEscape(code) ? 1 : code < 0x10000 ? 3 : 4;
}

// The bytes `text` holds (a Uint8Array), by the rule above; the last few
// asked for are kept, so that a large mission read for a run, its check
// and the address is encoded once. The caller only reads them (a copy goes
// to a worker or a Blob; never transfer them).
const kept = [];
export function bytesOf(text) {
  for (const k of kept) if (k.text === text) return k.bytes;
  let bytes;
  if (text.isWellFormed()) {
    bytes = encoder.encode(text);
  } else {
    bytes = new Uint8Array(text.length * 3);
    let at = 0;
    for (let i = 0; i < text.length;) {
      // The well-formed stretch up to the next lone surrogate, as a browser encodes it.
      let end = i;
      while (end < text.length) {
        const unit = text.charCodeAt(end);
        if (unit >= 0xd800 && unit <= 0xdbff && end + 1 < text.length &&
            text.charCodeAt(end + 1) >= 0xdc00 && text.charCodeAt(end + 1) <= 0xdfff) end += 2;
        else if (unit >= 0xd800 && unit <= 0xdfff) break;
        else end++;
      }
      at += encoder.encodeInto(text.slice(i, end), bytes.subarray(at)).written;
      if (end === text.length) break;
      const unit = text.charCodeAt(end);
      if (isByteEscape(unit)) bytes[at++] = unit - ESCAPE;
      else { bytes.set([0xef, 0xbf, 0xbd], at); at += 3; }
      i = end + 1;
    }
    bytes = bytes.slice(0, at);
  }
  kept.unshift({ text, bytes });
  if (kept.length > 4) kept.pop();
  return bytes;
}
