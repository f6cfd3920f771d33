// The mission schema (tools/brackle-sim/mission.schema.json) held to the
// strict C++ mission reader: every mission of the examples and of
// tests/brackle_sim that the reader reads, the schema accepts; every one
// the reader refuses, the schema refuses too, unless the table below says
// why a schema cannot tell (what the reader checks across the document or
// against the module; a mission refused for such a reason and for another,
// which the schema finds, is not listed). A refused mission in neither place fails the test,
// so a new error case is sorted into one or the other.
//
// Usage: node schema_test.js BRACKLE_SIM SOURCE_DIR
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const Ajv2020 = require('ajv/dist/2020');

const [sim, sourceDir] = process.argv.slice(2).map((p) => path.resolve(p));
if (!sourceDir) {
  console.error('usage: node schema_test.js BRACKLE_SIM SOURCE_DIR');
  process.exit(2);
}

// Refused by the reader for what no JSON Schema says, by reason.
const beyond = {
  'the JSON text itself (a syntax error, a field twice in one object, which a JSON value cannot hold)': [
    'syntax-error.json', 'long-syntax-token.json', 'newline-in-text.json', 'trailing-comma.json',
    'duplicate-field.json', 'duplicate-escaped-field.json', 'many-keys-repeat.json'],
  'names of the mission: an object named or numbered that does not exist, an id twice':
    ['unknown-object.json', 'unknown-archetype.json', 'misspelt-object.json', 'event-link-no-object.json'],
  'containment and inheritance that loop': ['contains-itself.json', 'contain-each-other.json', 'inheritance-loop.json',
    'inheritance-self.json'],
  'two names that differ only in letter case': ['flavor-case-twins.json', 'property-case-twins.json',
    'string-key-case-twins.json', 'string-table-case-twins.json'],
  'link data against its flavor': ['link-bytes-count.json', 'link-bytes-on-text.json', 'link-text-on-bytes.json',
    'link-text-on-none.json', 'event-link-data-misfit.json'],
};
const beyondFiles = new Map();
for (const [why, files] of Object.entries(beyond)) for (const f of files) beyondFiles.set(f, why);

// The JSON of a mission without its comments (the reader takes // and /* */).
function withoutComments(text) {
  let out = '';
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (c === '"') {
      let j = i + 1;
      while (j < text.length && text[j] !== '"') j += text[j] === '\\' ? 2 : 1;
      out += text.slice(i, j + 1);
      i = j;
    } else if (c === '/' && text[i + 1] === '/') {
      while (i < text.length && text[i] !== '\n') i++;
      out += '\n';
    } else if (c === '/' && text[i + 1] === '*') {
      const end = text.indexOf('*/', i + 2);
      i = end < 0 ? text.length : end + 1;
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

// The reader's verdict: null when it reads the mission, else its message.
function readerError(file) {
  try {
    execFileSync(sim, ['note', '--mission', file, '--json', ''], { cwd: path.dirname(file), stdio: ['ignore', 'ignore', 'pipe'] });
    return null;
  } catch (error) {
    return String(error.stderr).trim() || 'exit status ' + error.status;
  }
}

const ajv = new Ajv2020({ strict: true, strictRequired: false, strictTypes: false });
const validate = ajv.compile(JSON.parse(fs.readFileSync(path.join(sourceDir, 'tools/brackle-sim/mission.schema.json'), 'utf8')));

const failures = [];
const missions = [];
for (const dir of ['examples', 'tests/brackle_sim']) {
  for (const f of fs.readdirSync(path.join(sourceDir, dir)).filter((n) => n.endsWith('.json')).sort()) {
    missions.push(path.join(sourceDir, dir, f));
  }
}
const seenBeyond = new Set();
for (const file of missions) {
  const name = path.basename(file);
  const error = readerError(file);
  let value, parsed = true;
  try {
    value = JSON.parse(withoutComments(fs.readFileSync(file, 'utf8')));
  } catch (e) {
    parsed = false;
  }
  const valid = parsed && validate(value);
  const why = beyondFiles.get(name);
  if (why) seenBeyond.add(name);
  if (error === null) {
    if (why) failures.push(`${name}: listed as refused (${why}), but the reader reads it`);
    else if (!valid) failures.push(`${name}: the reader reads it, the schema refuses it: ${ajv.errorsText(validate.errors)}`);
  } else if (why) {
    if (valid === false && parsed) failures.push(`${name}: listed as beyond the schema (${why}), but the schema refuses it too: take it off the list`);
  } else if (valid) {
    failures.push(`${name}: the reader refuses it (${error}), the schema accepts it`);
  }
}
for (const name of beyondFiles.keys()) if (!seenBeyond.has(name)) failures.push(`${name}: listed, but there is no such mission`);

for (const failure of failures) console.error('FAILED ' + failure);
console.log(`schema_test: ${missions.length} missions, ${failures.length} disagreements between the schema and the reader`);
process.exit(failures.length ? 1 : 0);
