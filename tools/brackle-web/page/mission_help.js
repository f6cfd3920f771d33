// What the mission editor knows of the format as the designer types: the
// mission checked by the C++ mission reader in the worker at each pause
// (its error marked at its place in brackle-sim's words), completion of
// field names (from the mission schema, tools/brackle-sim/mission.schema.json,
// put into the page at build time), of the module's script classes, the
// mission's object names and its flavors (all three from the C++ reader's
// last reading), of a field's fixed values, a template for an empty
// mission, and each field's description on hover.
import { syntaxTree } from '@codemirror/language';
import { autocompletion } from '@codemirror/autocomplete';
import { hoverTooltip } from '@codemirror/view';
import { $, debounce } from './draw.js';
import { byteIndexer } from './draw.js';

// Both from the page's data elements, which follow its script: read once
// the page is loaded (MissionHelp).
let schema = null, template = '';

// ------------------------------------------------------------ the schema
function resolve(node) {
  let at = node;
  for (let i = 0; at && at.$ref && i < 10; i++) at = schema.$defs[at.$ref.replace('#/$defs/', '')];
  return at || {};
}
// The alternatives a node stands for (oneOf, anyOf), each resolved.
function alternatives(node) {
  const n = resolve(node);
  const list = [n];
  for (const key of ['oneOf', 'anyOf']) for (const alt of n[key] || []) list.push(...alternatives(alt));
  return list;
}
// The properties an object at this node may have: {name: schema}.
function propertiesOf(node) {
  const out = {};
  for (const alt of alternatives(node)) Object.assign(out, alt.properties || {});
  return out;
}
// The node for `path` (keys and indexes from the top), or null.
function schemaAt(path) {
  let node = schema;
  for (const step of path) {
    if (typeof step === 'number') {
      const withItems = alternatives(node).find((alt) => alt.items);
      if (!withItems) return null;
      node = withItems.items;
    } else {
      const props = propertiesOf(node);
      if (props[step]) { node = props[step]; continue; }
      const open = alternatives(node).find((alt) => alt.additionalProperties && typeof alt.additionalProperties === 'object');
      if (!open) return null;
      node = open.additionalProperties;
    }
  }
  return node;
}
const refers = (node, name) => node !== null && (node.$ref === '#/$defs/' + name ||
  ['oneOf', 'anyOf'].some((key) => (node[key] || []).some((alt) => refers(alt, name))) ||
  (node.$ref !== undefined && refers(resolve(node), name)));
function descriptionOf(node) {
  if (!node) return '';
  if (node.description) return node.description;
  const r = resolve(node);
  return r.description || '';
}

// ------------------------------------------------------- the syntax tree
const nameOf = (state, node) => { try { return JSON.parse(state.sliceDoc(node.from, node.to)); } catch (e) { return null; } };

// Where `pos` stands in the mission: the path of the value it is in, and
// whether it is a field's name (`key`, the object's path then) or a value.
function placeAt(state, pos) {
  let node = syntaxTree(state).resolveInner(pos, -1);
  const inName = node.name === 'PropertyName';
  const path = [];
  let inner = node;  // the child of `n` the walk came from
  for (let n = node; n; n = n.parent) {
    if (n.name === 'Property') {
      const key = n.getChild('PropertyName');
      // (Not the name being typed: the path is then the object's.)
      if (key && !(inName && key.from === node.from)) path.unshift(nameOf(state, key));
    } else if (n.name === 'Array') {
      let index = 0;
      for (let c = n.firstChild; c; c = c.nextSibling) {
        if (c.to <= inner.from && !['[', ']', ','].includes(c.name) && c.name !== '⚠') index++;
      }
      path.unshift(index);
    }
    inner = n;
  }
  // Between a field's "name": and its value, or in an object between fields.
  return { node, inName, path };
}

// --------------------------------------------------------------- the help
// REQUIRES: an Engine to check on; `editor` (createEditor's) once made.
export function MissionHelp(engine) {
  schema = JSON.parse($('mission-schema').textContent);
  template = $('mission-template').textContent;
  let names = { classes: [], objects: [], flavors: [] };
  let editor = null, checks = 0;
  let marked = false;  // the mark on the editor is the check's (not a run's)

  // Checks the mission as it stands, unless a newer edit came since.
  function check() {
    if (!editor) return;
    const text = editor.value;
    if (!engine.idle) { later(); return; }
    const recs = [];
    const mine = ++checks;
    engine.ask({ op: 'check', mission: text, name: $('mission-name').textContent }, (part, last) => {
      recs.push(...part);
      if (!last || mine !== checks || editor.value !== text) return;
      const got = { classes: [], objects: [], flavors: [] };
      for (const rec of recs) {
        if (rec.kind === 'class') got.classes.push(rec.name);
        if (rec.kind === 'object' && rec.name !== '') got.objects.push(rec.name);
        if (rec.kind === 'flavor') got.flavors.push(rec.name);
      }
      if (got.classes.length) names.classes = got.classes;
      const exit = recs[recs.length - 1];
      if (exit.status === 0) {
        names.objects = got.objects;
        names.flavors = got.flavors;
        if (marked) editor.mark([]);
        marked = false;
      } else if (text.trim() !== '') {
        marked = true;
        const lineText = exit.line !== undefined ? editor.lineText(exit.line) : '';
        const unit = exit.line !== undefined ? Math.min(byteIndexer(lineText)(Math.max(exit.column - 1, 0)), lineText.length) : 0;
        const from = exit.line !== undefined ? editor.indexOf(exit.line, unit) : 0;
        editor.mark([{ from, to: Math.min(from + 1, text.length), severity: 'error', message: exit.lines.join('\n') }]);
      } else if (marked) {
        editor.mark([]);
        marked = false;
      }
      $('mission-input').dataset.checked = String(mine);
    }, false);
  }
  const later = debounce(check, 400);

  // Whether the text is empty or only blanks (read up to its first other
  // character, not copied whole at each key).
  const blank = (doc) => {
    for (const it = doc.iter(); !it.next().done;) if (/\S/.test(it.value)) return false;
    return true;
  };
  const quoted = (list, type, info) => list.map((label) => ({ label: JSON.stringify(label), type, info }));

  function complete(context) {
    const { state, pos } = context;
    if (blank(state.doc)) {
      return { from: 0, to: state.doc.length, options: [{ label: 'a mission to start from', type: 'text', apply: template,
        info: 'the example of the mission format: an object with a script, a quest variable, two events' }] };
    }
    const place = placeAt(state, pos);
    const node = place.node;
    const word = context.matchBefore(/"?[\w $./-]*/);
    const from = word ? word.from : pos;
    if (place.inName || (node.name === 'Object' || (node.name === '⚠' && node.parent && node.parent.name === 'Object'))) {
      const props = propertiesOf(schemaAt(place.path) || {});
      const present = new Set();
      const object = place.inName ? node.parent.parent : node.name === 'Object' ? node : node.parent;
      for (let c = object && object.firstChild; c; c = c.nextSibling) {
        if (c.name === 'Property') { const k = c.getChild('PropertyName'); if (k) present.add(nameOf(state, k)); }
      }
      const options = Object.keys(props).filter((k) => !present.has(k)).map((k) => ({
        label: JSON.stringify(k), type: 'property', info: descriptionOf(props[k]),
        apply: place.inName ? JSON.stringify(k) : JSON.stringify(k) + ': ',
      }));
      if (!options.length) return null;
      if (!place.inName) return { from, options };
      const whole = (view, completion) => view.dispatch({ changes: { from: node.from, to: node.to, insert: completion.label },
        selection: { anchor: node.from + completion.label.length } });
      return { from: node.from, options: options.map((o) => Object.assign({}, o, { apply: whole })) };
    }
    if (!['String', 'Number', 'True', 'False', 'Null', 'Property', 'Array', '⚠'].includes(node.name)) return null;
    const path = place.path;
    const target = schemaAt(path);
    let options = [];
    const last = path[path.length - 1], key = typeof last === 'number' ? path[path.length - 2] : last;
    if (key === 'scripts') options = quoted(names.classes, 'class', 'a script class the module offers');
    else if (key === 'flavor') options = quoted(names.flavors, 'type', 'a link flavor of the mission');
    else if (refers(target, 'objectRef') || key === 'contents' || key === 'metaproperties') {
      options = quoted(names.objects, 'variable', 'an object of the mission');
    } else if (target) {
      for (const alt of alternatives(target)) {
        for (const value of alt.enum || []) options.push({ label: JSON.stringify(value), type: 'enum', apply: JSON.stringify(value) });
        if (alt.type === 'boolean') options.push({ label: 'true', type: 'keyword' }, { label: 'false', type: 'keyword' });
      }
    }
    if (options.length === 0) return null;
    // A value in quotes is replaced whole, its closing quote too.
    if (node.name === 'String') {
      const whole = (view, completion) => view.dispatch({ changes: { from: node.from, to: node.to, insert: completion.label },
        selection: { anchor: node.from + completion.label.length } });
      return { from: node.from, options: options.map((o) => Object.assign({}, o, { apply: whole })) };
    }
    return { from, options };
  }

  const hover = hoverTooltip((view, pos) => {
    const node = syntaxTree(view.state).resolveInner(pos, 1);
    if (node.name !== 'PropertyName') return null;
    const place = placeAt(view.state, pos);
    const key = nameOf(view.state, node);
    const text = descriptionOf(schemaAt(place.path.concat([key])));
    if (!text) return null;
    return { pos: node.from, end: node.to, above: true, create: () => {
      const dom = document.createElement('div');
      dom.className = 'cm-field-words';
      dom.textContent = key + ': ' + text;
      return { dom };
    } };
  });

  return {
    extensions: [autocompletion({ override: [complete], activateOnTyping: true }), hover],
    attach(made) { editor = made; },
    // After each edit: the check at the next pause.
    edited: later,
    checkNow: check,
    get names() { return names; },
  };
}
