// What every feature file of the page's tests shares: brackle-sim's own
// answers to compare with (cli, cliText, pageExit), what the page shows
// (shown, shownRun), the comparisons (compare, compareRun), the page's
// editors as a designer uses them (typeInto, valueOf, caretOf), opening a
// file or a fresh tab, and axe-core's check. Every helper takes the tab
// (browsers.js) it works in.
'use strict';
const assert = require('assert');
const { execFileSync } = require('child_process');
const fs = require('fs');

const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

function Support(sim) {
  // brackle-sim's records and exit, as the page's exit record gives them.
  function cli(args, cwd) {
    let stdout = '', stderr = '', status = 0;
    try {
      stdout = execFileSync(sim, args, { cwd, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
    } catch (error) {
      stdout = error.stdout || '';
      stderr = error.stderr || '';
      status = error.status;
    }
    const records = stdout.split('\n').filter((l) => l !== '').map((l) => JSON.parse(l));
    return { records, status, stderr: stderr.replace(/\n+$/, '') };
  }

  // brackle-sim's text form of a run, without its version line (the page
  // shows the version once, above): the lines the page must show.
  function cliText(args, cwd) {
    let stdout = '';
    try {
      stdout = execFileSync(sim, args, { cwd, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
    } catch (error) {
      stdout = error.stdout || '';
    }
    return stdout.replace(/\n$/, '').split('\n').slice(1);
  }

  // brackle-sim's plain output, or its message in the page's wording.
  function cliWords(args, cwd) {
    try {
      return execFileSync(sim, args, { cwd, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] }).replace(/\n$/, '');
    } catch (error) {
      return pageExit({ status: error.status, stderr: error.stderr.replace(/\n+$/, '') }).stderr;
    }
  }

  return { cli, cliText, cliWords };
}

// The page's exit record for brackle-sim's exit: the message without the
// program's name in front (the page's wording), and its lines.
function pageExit(expected) {
  const stderr = expected.stderr.replace(/^brackle-sim( note)?: /gm, '');
  return { kind: 'exit', status: expected.status, stderr, lines: stderr === '' ? [] : stderr.split('\n') };
}

// What the page shows in `selector` ("#note-output": the note pane's):
// per shown record its kind and words from the page, its fields from the
// record the page was given for it, and its place on the page (`at`), in
// record order (a note's warnings are laid out under their entries).
async function shown(tab, selector) {
  const pane = selector.replace(/^#/, '').replace(/-output$/, '');
  const recs = await tab.run(([sel, name]) => {
    const records = Page.records(name);
    return [...document.querySelectorAll(sel + ' .rec')].map((node, at) => {
      const i = node.dataset.i === undefined ? at : Number(node.dataset.i);
      const fields = Object.assign({}, records[i]);
      delete fields.kind;
      return { kind: node.dataset.kind, given: records[i] && records[i].kind, fields, text: node.textContent, at, i };
    });
  }, [selector, pane]);
  for (const rec of recs) assert.strictEqual(rec.kind, rec.given, `shown record ${rec.at + 1}: the kind of its record`);
  return recs.sort((a, b) => a.i - b.i);
}

// Record by record: the page shows exactly brackle-sim's records (but the
// version line, which the page shows once, above), each by its lines, then
// its exit.
function compare(pageRecords, expected) {
  const want = expected.records.filter((r) => r.kind !== 'version').concat([pageExit(expected)]);
  assert.strictEqual(pageRecords.length, want.length,
    `the page shows ${pageRecords.length} records, brackle-sim gives ${want.length} (with the exit)`);
  want.forEach((rec, i) => {
    const got = pageRecords[i];
    assert.strictEqual(got.kind, rec.kind, `record ${i + 1}: kind`);
    const fields = Object.assign({}, got.fields);
    if (rec.kind === 'exit') { delete fields.line; delete fields.column; delete fields.path; }
    const wanted = Object.assign({}, rec);
    delete wanted.kind;
    assert.deepStrictEqual(fields, wanted, `record ${i + 1} (${rec.kind}): its fields`);
    assert.strictEqual(got.text, rec.lines.join('\n'), `record ${i + 1} (${rec.kind}): its lines`);
  });
}

// A run as the page shows it: the records it was given and, per record,
// the words on the page.
function shownRun(tab) {
  return tab.run(() => {
    const texts = [...document.querySelectorAll('#mission-output .rec')].map((n) => ({ kind: n.dataset.kind, text: n.textContent }));
    return { records: Page.records('mission'), texts };
  });
}

// The run the page shows against brackle-sim's: each record field by field,
// and the page's words line by line against the text form.
function compareRun(got, expected, textLines) {
  const want = expected.records.filter((r) => r.kind !== 'version').concat([pageExit(expected)]);
  assert.strictEqual(got.records.length, want.length, `the page has ${got.records.length} records, brackle-sim ${want.length}`);
  want.forEach((rec, i) => {
    const have = Object.assign({}, got.records[i]);
    // The editor's places, which the error tests check.
    if (rec.kind === 'exit') { delete have.line; delete have.column; delete have.path; }
    assert.deepStrictEqual(have, rec, `record ${i + 1} (${rec.kind})`);
  });
  const words = [];
  got.texts.forEach((t, i) => {
    assert.strictEqual(t.kind, want[i].kind, `shown record ${i + 1}: kind`);
    if (t.kind === 'exit') return;
    words.push(...t.text.split('\n'));
  });
  const max = Math.max(words.length, textLines.length);
  for (let i = 0; i < max; i++) {
    assert.strictEqual(words[i], textLines[i], `line ${i + 1} of the run: the page's words against brackle-sim's text form`);
  }
}

// axe-core's check of the page as it is now: no violation at all.
async function accessible(tab, state) {
  if (!(await tab.run(() => typeof window.axe === 'object'))) await tab.run((source) => { (0, eval)(source); }, axeSource);
  const violations = await tab.run(async () => (await window.axe.run(document, { resultTypes: ['violations'] })).violations
    .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
  assert.deepStrictEqual(violations, [], 'axe-core in the state: ' + state);
}

const ready = (tab) => tab.waitFor(() => document.body.dataset.ready === 'true');
const done = (tab, output) => tab.run((id) => Number(document.getElementById(id).dataset.done || 0), output);
// Waits until `output` ("note-output") has drawn an answer after `before`.
const doneAfter = (tab, output, before) =>
  tab.waitFor(([id, b]) => Number(document.getElementById(id).dataset.done || 0) > b, [output, before]);

// An editor's text, and the text replaced as the designer would type it.
const valueOf = (tab, id) => tab.run((i) => Page.editor(i).value, id);
const typeInto = (tab, id, text) => tab.run(([i, t]) => Page.editor(i).type(t), [id, text]);
// The cursor in an editor: line and column (1-based, characters) and the
// text from it on.
const caretOf = (tab, id) => tab.run((i) => {
  const e = Page.editor(i);
  const before = e.value.slice(0, e.selection.head).split('\n');
  return { line: before.length, column: before[before.length - 1].length + 1, at: e.value.slice(e.selection.head),
    from: e.selection.from, to: e.selection.to };
}, id);

// A file given to the page's file picker, as a designer picks one: its
// bytes as they are.
function pickFile(tab, selector, file) {
  return tab.run(([sel, name, base64]) => {
    const input = document.querySelector(sel);
    const given = new DataTransfer();
    const binary = atob(base64);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    given.items.add(new File([bytes], name, { type: 'application/json' }));
    input.files = given.files;
    input.dispatchEvent(new Event('change', { bubbles: true }));
  }, [selector, require('path').basename(file), fs.readFileSync(file).toString('base64')]);
}

async function explainInPage(tab, note, mission) {
  const before = await done(tab, 'note-output');
  await tab.run(([n, m]) => {
    Page.editor('note-mission').value = m;
    Page.editor('note-input').type(n);
  }, [note, mission]);
  await doneAfter(tab, 'note-output', before);
  return shown(tab, '#note-output');
}

async function runInPage(tab, file) {
  const before = await done(tab, 'mission-output');
  await pickFile(tab, '#mission-file', file);
  await doneAfter(tab, 'mission-output', before);
  return shownRun(tab);
}

// What the page put on the clipboard when `selector` is clicked (the
// clipboard itself is the browser's: the page's call to it is recorded).
async function copiedBy(tab, selector) {
  await tab.run(() => {
    window.copiedText = undefined;
    Object.defineProperty(navigator, 'clipboard', { configurable: true,
      value: { writeText: async (text) => { window.copiedText = text; } } });
  });
  await tab.click(selector);
  return tab.waitFor(() => window.copiedText);
}

module.exports = { Support, pageExit, shown, compare, shownRun, compareRun, accessible, ready, done, doneAfter,
  valueOf, typeInto, caretOf, pickFile, explainInPage, runInPage, copiedBy };
