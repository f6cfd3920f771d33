// The page's address: it holds what the designer gave, exactly, so that a
// link passes it on: #note=TEXT, missionz= and runz= (the missions
// deflated, base64url; plain mission= and run= are read too), tab=mission
// or tab=help. A new address sets every input (what it does not give is
// emptied); typing pushes a history entry at a pause (the page's wiring
// decides when). Anything before "#" in a pasted link is not the page's.
// Values are bytes, as a file's are: percent escapes and inflated
// missions give bytes, which become the page's text by text_bytes.js's
// rule, and back (a byte that is not UTF-8 goes as %FF).
import { $ } from './draw.js';
import { bytesOf, textOf } from './text_bytes.js';

// The longest address the page writes: Firefox refuses one over 1 MiB
// (Chromium takes 2 MB); below that every browser keeps it.
const ADDRESS_LIMIT = 1000000;
const keys = ['note', 'mission', 'missionz', 'run', 'runz', 'tab'];

// The browser's own base64 where it has it (a megabyte in a few
// milliseconds), else the same through a binary string.
function base64url(bytes) {
  if (bytes.toBase64) return bytes.toBase64({ alphabet: 'base64url', omitPadding: true });
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}
function fromBase64url(text) {
  if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text, { alphabet: 'base64url' });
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
  return base64url(await through(new CompressionStream('deflate-raw'), bytesOf(text)));
}
async function inflate(text) {
  return textOf(await through(new DecompressionStream('deflate-raw'), fromBase64url(text)));
}

// A percent-encoded value's text: each %XX its byte, any other character
// its UTF-8; a "%" that begins no escape is itself.
function fromPercent(value) {
  try {
    return decodeURIComponent(value);
  } catch (e) {
    // Escapes that are no UTF-8, or a "%" of its own: read byte by byte.
  }
  const bytes = [];
  for (const piece of value.split(/(%[0-9A-Fa-f]{2})/)) {
    if (/^%[0-9A-Fa-f]{2}$/.test(piece)) bytes.push(parseInt(piece.slice(1), 16));
    else for (const byte of bytesOf(piece)) bytes.push(byte);
  }
  return textOf(new Uint8Array(bytes));
}

// What an address's part after "#" gives: {note, mission, run, tab}, each
// absent when not given. Throws for a compressed value that does not
// inflate.
export async function readHash(hash) {
  const found = {};
  let last = null;
  for (const piece of hash.replace(/^#/, '').split('&')) {
    const eq = piece.indexOf('=');
    const key = eq > 0 ? piece.slice(0, eq) : '';
    if (keys.includes(key)) {
      last = key;
      found[key] = piece.slice(eq + 1);
    } else if (last) {
      found[last] += '&' + piece;  // a "&" typed inside a value, in a link written by hand
    }
  }
  for (const key of Object.keys(found)) if (!key.endsWith('z')) found[key] = fromPercent(found[key]);
  if (found.missionz !== undefined) found.mission = await inflate(found.missionz);
  if (found.runz !== undefined) found.run = await inflate(found.runz);
  return found;
}

// Percent-encodes all but the characters a note reads well with and the
// address keeps as they are (a blank is encoded: browsers trim one at the
// end of an address); a text holding a byte that is not UTF-8, byte by byte.
const KEPT = /[A-Za-z0-9\-_.!~*'();=,/:$@]/;
function encodeValue(text) {
  if (text.isWellFormed()) return encodeURIComponent(text).replace(/%(3B|3D|2C|2F|3A|24|40)/gi, (m) => decodeURIComponent(m));
  let out = '';
  for (const byte of bytesOf(text)) {
    const c = String.fromCharCode(byte);
    out += byte < 0x80 && KEPT.test(c) ? c : '%' + byte.toString(16).toUpperCase().padStart(2, '0');
  }
  return out;
}

// The address's part after "#" for what is given now: {note, noteMission,
// run, tab} (tab: 'note', 'mission' or 'help').
export async function hashFor(given) {
  const parts = [];
  if (given.note !== '') parts.push('note=' + encodeValue(given.note));
  if (given.noteMission !== '') parts.push('missionz=' + await deflate(given.noteMission));
  if (given.tab === 'mission') parts.push(given.run !== '' ? 'runz=' + await deflate(given.run) : 'tab=mission');
  else if (given.tab === 'help') parts.push('tab=help');
  return parts.length ? '#' + parts.join('&') : '';
}

let addressWrites = 0;
let lastHash = null;
// Puts `given` (as hashFor takes it) into the address: a new history
// entry when `push`, else the current one changed. A link that would be
// too long is not written; the page says so.
export async function writeAddress(given, push) {
  const write = ++addressWrites;
  const hash = await hashFor(given);
  if (write !== addressWrites) return;  // a later write is on its way
  const shown = location.hash;
  const length = location.href.length - shown.length + hash.length;
  const notice = $('link-notice');
  const tooLong = () => {
    notice.hidden = false;
    notice.textContent = 'This input is too large for a link (' + length.toLocaleString('en') +
      ' characters, compressed; a link holds at most ' + ADDRESS_LIMIT.toLocaleString('en') +
      '): the address keeps the last input that fit. Save the mission as a file to pass it on.';
  };
  if (length > ADDRESS_LIMIT) return tooLong();
  notice.hidden = true;
  if (hash === shown) return;
  const url = hash || location.pathname;
  try {
    if (push) history.pushState(null, '', url); else history.replaceState(null, '', url);
  } catch (e) {
    // A browser that holds less than the limit: the address as it was.
    return tooLong();
  }
  lastHash = hash;
}

// Whether the address is one the page wrote itself (nothing to set).
export function isOwnHash(hash) {
  return hash === lastHash;
}
export function ownHash(hash) {
  lastHash = hash;
}

// The part after "#" of a link pasted by anyone: what follows its first
// "#" (a link from another machine begins with that machine's own path,
// which is not this page's), or the whole text when it has none.
export function hashOfLink(link) {
  const text = link.trim();
  const at = text.indexOf('#');
  return at < 0 ? '#' + text : text.slice(at);
}
