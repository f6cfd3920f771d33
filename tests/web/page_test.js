// Browser tests of brackle.html in Debian's chromium (headless), driven by
// playwright-core. The page is copied alone into a folder and opened from
// file://, as a designer opens it from the release bundle. What it shows is
// compared, record by record and field by field, with "brackle-sim --json"
// (and "brackle-sim note --json") for the same input, and a run's words
// line by line with brackle-sim's text form:
//   - every note of the note-case table (tests/brackle_sim/notes), with its
//     mission when the case has one;
//   - every example mission (examples/*.json), opened through the page's
//     file picker, a mission with a syntax error and one with an error at
//     a JSON path, whose places the page must put the editor's cursor on;
//   - the address: a note given after "#" is explained on opening, a small
//     mission given there is run, and typing keeps the address in step.
// Screenshots of both tabs go to OUT_DIR (note.png, mission.png). With
// BRACKLE_BUNDLE_ZIP set to a release zip, the page inside it is opened from
// the unpacked zip too, and must explain a note and run an example.
//
// Usage: node page_test.js PAGE BRACKLE_SIM SOURCE_DIR OUT_DIR
// Exit status 0 when everything matched; every failure is listed.
'use strict';
const assert = require('assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');
const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

const [pageFile, sim, sourceDir, outDir] = process.argv.slice(2).map((p) => path.resolve(p));
if (!outDir) {
  console.error('usage: node page_test.js PAGE BRACKLE_SIM SOURCE_DIR OUT_DIR');
  process.exit(2);
}

const failures = [];
let checks = 0;
async function check(name, body) {
  checks++;
  try {
    await body();
  } catch (error) {
    failures.push(name + ': ' + (error && error.message ? error.message : String(error)));
  }
}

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

// What the page shows in `selector` ("#note-output": the note pane's):
// per shown record its kind and words from the page, its fields from the
// record the page was given for it (records with lines show those, not
// their fields), and its place on the page (`at`).
async function shown(page, selector) {
  const pane = selector.replace(/^#/, '').replace(/-output$/, '');
  // In record order (a note's warnings are laid out under their entries).
  const recs = await page.evaluate(([sel, name]) => {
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

// The page's exit record for brackle-sim's exit: the message without the
// program's name in front (the page's wording), and its lines.
function pageExit(expected) {
  const stderr = expected.stderr.replace(/^brackle-sim( note)?: /gm, '');
  return { kind: 'exit', status: expected.status, stderr, lines: stderr === '' ? [] : stderr.split('\n') };
}

// Field by field: the page shows exactly brackle-sim's records (but the
// version line, which the page shows once, above), then its exit.
function compare(pageRecords, expected) {
  const want = expected.records.filter((r) => r.kind !== 'version').concat([pageExit(expected)]);
  assert.strictEqual(pageRecords.length, want.length,
    `the page shows ${pageRecords.length} records, brackle-sim gives ${want.length} (with the exit)`);
  want.forEach((rec, i) => {
    const got = pageRecords[i];
    assert.strictEqual(got.kind, rec.kind, `record ${i + 1}: kind`);
    if (rec.lines) {
      // A record with its words: the page shows them as they are.
      assert.strictEqual(got.text, rec.lines.join('\n'), `record ${i + 1} (${rec.kind}): its lines`);
      return;
    }
    for (const key of Object.keys(rec)) {
      if (key === 'kind' || (rec.kind === 'exit' && key === 'lines')) continue;
      assert.ok(key in got.fields, `record ${i + 1} (${rec.kind}): field "${key}" not on the page`);
      assert.deepStrictEqual(got.fields[key], rec[key], `record ${i + 1} (${rec.kind}): field "${key}"`);
    }
    for (const key of Object.keys(got.fields)) {
      if (rec.kind === 'exit' && (key === 'line' || key === 'column' || key === 'path' || key === 'lines')) continue;
      assert.ok(key in rec, `record ${i + 1} (${rec.kind}): the page shows "${key}", brackle-sim has none`);
    }
    // The texts a designer reads are on the page as brackle-sim gives them.
    if (rec.kind === 'warning' || rec.kind === 'screen') {
      assert.ok(got.text.includes(rec.text), `record ${i + 1} (${rec.kind}): text not shown`);
    }
  });
}

// axe-core's check of the page as it is now: no violation at all.
async function accessible(page, state) {
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.addScriptTag({ content: axeSource });
  const violations = await page.evaluate(async () => (await window.axe.run(document, { resultTypes: ['violations'] })).violations
    .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
  assert.deepStrictEqual(violations, [], 'axe-core in the state: ' + state);
}

async function ready(page) {
  await page.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
}

async function explainInPage(page, note, mission) {
  const before = await page.$eval('#note-output', (n) => Number(n.dataset.done || 0));
  await page.evaluate(([n, m]) => {
    document.getElementById('note-input').value = n;
    document.getElementById('note-mission').value = m;
    document.getElementById('note-input').dispatchEvent(new Event('input'));
  }, [note, mission]);
  await page.waitForFunction((b) => Number(document.getElementById('note-output').dataset.done || 0) > b, before);
  return shown(page, '#note-output');
}

async function runInPage(page, file) {
  const before = await page.$eval('#mission-output', (n) => Number(n.dataset.done || 0));
  await page.setInputFiles('#mission-file', file);
  await page.waitForFunction((b) => Number(document.getElementById('mission-output').dataset.done || 0) > b, before);
  return shownRun(page);
}

// A run as the page shows it: the records it was given (fields) and, per
// record, the words on the page.
async function shownRun(page) {
  return page.evaluate(() => {
    const texts = [...document.querySelectorAll('#mission-output .rec')].map((n) => ({ kind: n.dataset.kind, text: n.textContent }));
    return { records: Page.records('mission'), texts };
  });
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

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  // The page alone in a folder: it needs nothing beside it.
  const alone = fs.mkdtempSync(path.join(outDir, 'alone-'));
  const pagePath = path.join(alone, 'brackle.html');
  fs.copyFileSync(pageFile, pagePath);
  const pageUrl = 'file://' + pagePath;

  const browser = await chromium.launch({
    executablePath: process.env.BRACKLE_CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu'],
  });
  try {
    const context = await browser.newContext({ viewport: { width: 1100, height: 900 },
      permissions: ['clipboard-read', 'clipboard-write'], acceptDownloads: true });
    const page = await context.newPage();
    const consoleErrors = [];
    page.on('pageerror', (error) => consoleErrors.push(String(error)));
    page.on('requestfailed', (request) => consoleErrors.push('request failed: ' + request.url()));
    await page.goto(pageUrl);
    await ready(page);

    await check('the page shows the module version', async () => {
      const version = await page.$eval('#version', (n) => n.dataset.version);
      assert.strictEqual('brackle-sim ' + version, execFileSync(sim, ['--version'], { encoding: 'utf8' }).trim());
    });

    // The note-case table, note by note.
    const notesDir = path.join(sourceDir, 'tests/brackle_sim/notes');
    for (const name of fs.readdirSync(notesDir).filter((f) => f.endsWith('.note')).sort()) {
      const base = name.replace(/\.note$/, '');
      await check('note case ' + base, async () => {
        const note = fs.readFileSync(path.join(notesDir, name), 'utf8').replace(/\n$/, '');
        const missionList = path.join(notesDir, base + '.mission');
        const missionFile = fs.existsSync(missionList) ? fs.readFileSync(missionList, 'utf8').split('\n')[0] : '';
        // The page's words: brackle-sim's own for the page, which name no option.
        const args = ['note', '--wording', 'page'].concat(missionFile ? ['--mission', missionFile] : [], ['--json', note]);
        const expected = cli(args, sourceDir);
        // The page names the mission of its note box "mission.json".
        for (const rec of expected.records) {
          if (rec.kind !== 'note' || rec.mission === null) continue;
          rec.mission = 'mission.json';
          rec.lines = rec.lines.map((line) => line.split(missionFile).join('mission.json'));
        }
        const missionText = missionFile ? fs.readFileSync(path.join(sourceDir, missionFile), 'utf8') : '';
        compare(await explainInPage(page, note, missionText), expected);
        // Each warning is marked on the note itself, at its characters.
        const marked = [...new Set(await page.$$eval('#note-view mark', (m) => m.map((n) => Number(n.dataset.entry))))];
        const warned = [...new Set(expected.records.filter((r) => r.kind === 'warning').map((r) => r.entry))];
        assert.deepStrictEqual(marked.sort((a, b) => a - b), warned.sort((a, b) => a - b), 'marked entries');
        // Each mark covers exactly its warning's characters (markOffset and
        // markLength, bytes of the note; the entry's span when a record has
        // none), unless two warnings' marks overlap and are shown as one.
        const bytes = Buffer.from(note, 'utf8');
        const marks = await page.$$eval('#note-view mark', (m) => m.map((n) => ({ tip: n.dataset.tip, text: n.textContent })));
        const warningTexts = await page.$$eval('#note-output .rec[data-kind="warning"]', (w) => w.map((n) => [Number(n.dataset.i), n.textContent]));
        for (const [i, words] of warningTexts) {
          const rec = expected.records[i];  // data-i counts the version record too
          const mark = marks.find((m) => m.tip === words);
          if (!mark) continue;  // merged with another warning's mark
          const at = rec.markOffset !== undefined ? rec.markOffset : rec.offset;
          const length = rec.markLength !== undefined ? rec.markLength : rec.length;
          const want = bytes.subarray(at, at + length).toString('utf8');
          assert.strictEqual(mark.text, want === '' ? '\u2038' : want, `the mark of warning ${i + 1}`);
        }
        // And each warning is shown right under its own entry (or under
        // the warning before it, of the same entry).
        const got = await shown(page, '#note-output');
        const byPlace = got.slice().sort((a, b) => a.at - b.at);
        byPlace.forEach((rec, place) => {
          if (rec.kind !== 'warning') return;
          const above = byPlace[place - 1];
          assert.ok(above && above.fields.entry === rec.fields.entry && (above.kind === 'entry' || above.kind === 'warning'),
            `the warning on entry ${rec.fields.entry} is not under its entry`);
        });
      });
    }

    // A note typed in the page puts itself in the address.
    await check('typing keeps the address in step', async () => {
      await page.fill('#note-input', 'a=1; b=it\'s');
      await page.waitForFunction(() => decodeURIComponent(location.hash).startsWith("#note=a=1; b=it's"));
      const hash = await page.evaluate(() => location.hash);
      const again = await context.newPage();
      await again.goto(pageUrl + hash);
      await ready(again);
      const value = await again.$eval('#note-input', (n) => n.value);
      assert.strictEqual(value, 'a=1; b=it\'s');
      await again.close();
    });

    await page.fill('#note-input', 'delay=5s; msg=don\'t stop; x = 2; colour=#FF8000');
    // The view of the note before still has its marks: wait for this note's.
    await page.waitForFunction(() => {
      const view = document.querySelector('#note-view');
      return view !== null && view.textContent.includes('colour=#FF8000') && view.querySelector('mark') !== null;
    });
    await page.screenshot({ path: path.join(outDir, 'note.png'), fullPage: true });

    // The example missions, through the file picker.
    await page.click('#tab-mission');
    const examples = path.join(sourceDir, 'examples');
    for (const name of fs.readdirSync(examples).filter((f) => f.endsWith('.json')).sort()) {
      await check('example mission ' + name, async () => {
        const expected = cli(['--json', name], examples);
        compareRun(await runInPage(page, path.join(examples, name)), expected, cliText([name], examples));
      });
    }
    await check('a mission error placed in the editor', async () => {
      const file = path.join(sourceDir, 'tests/brackle_sim/syntax-error.json');
      const expected = cli(['--json', path.basename(file)], path.dirname(file));
      const width = await page.$eval('#mission-input', (t) => t.getBoundingClientRect().width);
      const got = await runInPage(page, file);
      compareRun(got, expected, []);
      // Shown under the editor, which keeps its width.
      assert.strictEqual(await page.$eval('#mission-input', (t) => t.getBoundingClientRect().width), width, 'the editor\'s width');
      assert.ok(await page.$eval('.error-place', (box) => box.previousElementSibling.id === 'mission-editor'), 'the place under the editor');
      const place = got.records[got.records.length - 1];
      assert.ok(place.line > 0 && place.column > 0, 'the exit record gives a line and column');
      const caret = await page.$eval('#mission-input', (t) => {
        const before = t.value.slice(0, t.selectionStart).split('\n');
        return { line: before.length, column: before[before.length - 1].length + 1 };
      });
      assert.deepStrictEqual(caret, { line: place.line, column: place.column }, 'the cursor on the error');
    });
    await check('a mission error at a JSON path gives the path, placed in the editor', async () => {
      const file = path.join(sourceDir, 'tests/brackle_sim/contains-itself.json');
      const expected = cli(['--json', path.basename(file)], path.dirname(file));
      const width = await page.$eval('#mission-input', (t) => t.getBoundingClientRect().width);
      const got = await runInPage(page, file);
      compareRun(got, expected, []);
      const place = got.records[got.records.length - 1];
      assert.strictEqual(place.path, 'objects[0].contents[0]', 'the exit record gives the path');
      assert.ok(place.line > 0 && place.column > 0, 'the exit record gives the path\'s line and column');
      assert.strictEqual(await page.$eval('#mission-input', (t) => t.getBoundingClientRect().width), width, 'the editor\'s width');
      assert.ok(await page.$eval('.error-place', (box) => box.previousElementSibling.id === 'mission-editor'), 'the place under the editor');
      const caret = await page.$eval('#mission-input', (t) => {
        const before = t.value.slice(0, t.selectionStart).split('\n');
        return { line: before.length, column: before[before.length - 1].length + 1, at: t.value.slice(t.selectionStart) };
      });
      assert.deepStrictEqual({ line: caret.line, column: caret.column }, { line: place.line, column: place.column },
        'the cursor on the error');
      // The place is the value the path names: the first of objects[0]'s contents.
      assert.ok(caret.at.startsWith('"Chest"] }'), 'the cursor at the value of the path: ' + caret.at.slice(0, 20));
    });
    await runInPage(page, path.join(examples, 'links-and-books.json'));
    await page.screenshot({ path: path.join(outDir, 'mission.png'), fullPage: true });

    // The page opened with a note, and with a small mission, in its address.
    await check('a note in the address, the page alone in a folder', async () => {
      const fresh = await context.newPage();
      await fresh.goto(pageUrl + "#note=count=3; msg='Hello%3B world'; delay=5ms");
      await ready(fresh);
      const recs = await shown(fresh, '#note-output');
      const entry = (n) => recs.find((r) => r.kind === 'entry' && r.fields.name === n);
      assert.strictEqual(entry('count').fields.value, '3');
      assert.strictEqual(entry('msg').fields.value, 'Hello; world');
      assert.ok(entry('msg').text.includes('"Hello; world"'), 'the quoted value shown');
      assert.ok(/time 300000 ms/.test(entry('delay').fields.readAs), 'delay=5ms read as 300000 ms');
      assert.ok(entry('delay').text.includes('time 300000 ms'), '300000 ms shown');
      await fresh.close();
    });
    await check('a small mission in the address is run', async () => {
      const mission = fs.readFileSync(path.join(examples, 'difficulty-hard.json'), 'utf8');
      // brackle-sim on the same mission under the page's name for it.
      const dir = fs.mkdtempSync(path.join(outDir, 'named-'));
      fs.writeFileSync(path.join(dir, 'mission.json'), mission);
      const fresh = await context.newPage();
      await fresh.goto(pageUrl + '#run=' + encodeURIComponent(mission));
      await ready(fresh);
      await fresh.waitForFunction(() => document.getElementById('mission-output').dataset.done);
      const expected = cli(['--json', 'mission.json'], dir);
      compareRun(await shownRun(fresh), expected, cliText(['mission.json'], dir));
      fs.rmSync(dir, { recursive: true, force: true });
      await fresh.close();
    });

    // ------------------------------------------------------ links
    // Opens `url` in a new page of the context and waits for it.
    async function open(url) {
      const fresh = await context.newPage();
      fresh.on('pageerror', (error) => consoleErrors.push(String(error)));
      await fresh.goto(url);
      await ready(fresh);
      // The note the address gives (or none) explained and drawn.
      await fresh.waitForFunction(() => document.getElementById('note-output').dataset.done);
      return fresh;
    }
    async function typeNote(p, note) {
      const before = await p.$eval('#note-output', (n) => Number(n.dataset.done || 0));
      await p.evaluate((n) => {
        const box = document.getElementById('note-input');
        box.value = n;
        box.dispatchEvent(new Event('input'));
      }, note);
      await p.waitForFunction((b) => Number(document.getElementById('note-output').dataset.done || 0) > b, before);
    }
    // What "Copy link" gives: the clipboard, or the field the page selects
    // the link in when there is no clipboard.
    async function copiedLink(p) {
      await p.click('#copy-link');
      await p.waitForFunction(() => document.getElementById('link-status').textContent !== '');
      return p.evaluate(async () => {
        const field = document.getElementById('link-field');
        return field.hidden ? navigator.clipboard.readText() : field.value;
      });
    }
    const noteOutput = (p) => p.$eval('#note-output', (n) => n.innerText);
    const trickyNotes = [
      ['a trailing blank', 'count=3; Loud '],
      ['a NUL', 'a=1\u0000;b=2'],
      ['a no-break space', 'x=2\u00a0'],
      ['the address\'s own characters', 'msg=a&b; tag=#1; p=100%; q=?x+y'],
      ['a line break and a character beyond 16 bits', 'e=\u{1F600}\nnl=a'],
      ['leading blanks and an apostrophe', '  lead=1; m=\'it\'\'s\''],
    ];
    for (const [what, note] of trickyNotes) {
      await check('a note with ' + what + ' round-trips through Copy link', async () => {
        const first = await open(pageUrl);
        await typeNote(first, note);
        const link = await copiedLink(first);
        const reading = await noteOutput(first);
        await first.close();
        const second = await open(link);
        assert.strictEqual(await second.$eval('#note-input', (n) => n.value), note, 'the note as typed');
        assert.strictEqual(await noteOutput(second), reading, 'the same reading');
        await second.close();
      });
    }
    // A mission of 30 KB and more goes into the link compressed.
    const bigMission = JSON.stringify({
      description: 'a 30 KB mission',
      quests: { DebugDifficulty: 1 },
      objects: Array.from({ length: 300 }, (_, i) => ({ id: i + 1, name: 'Marker' + (i + 1), note: 'count=' + i + '; on=true', scripts: i < 3 ? ['KRDifficultyDebug'] : [] })),
      events: [{ message: 'BeginScript' }, { message: 'Sim', starting: true }],
    }, null, 2);
    await check('a 30 KB mission\'s link opens with the mission and its run', async () => {
      assert.ok(bigMission.length > 30000, 'the mission is over 30 KB');
      const first = await open(pageUrl + '#tab=mission');
      await first.evaluate((m) => {
        document.getElementById('mission-input').value = m;
        document.getElementById('mission-run').click();
      }, bigMission);
      await first.waitForFunction(() => document.getElementById('mission-output').dataset.done);
      await first.waitForFunction(() => location.hash.startsWith('#runz='));
      const link = await copiedLink(first);
      const run = await shownRun(first);
      await first.close();
      const second = await open(link);
      await second.waitForFunction(() => document.getElementById('mission-output').dataset.done);
      assert.strictEqual(await second.$eval('#mission-input', (n) => n.value), bigMission, 'the mission as typed');
      assert.deepStrictEqual(await shownRun(second), run, 'the same run');
      await second.close();
    });
    await check('a second link in the same tab sets everything anew', async () => {
      const mission = JSON.stringify({ quests: { Kills: 7 } });
      const p = await open(pageUrl + '#note=count=$Kills&mission=' + encodeURIComponent(mission));
      assert.ok((await noteOutput(p)).includes('7'), 'the first link reads Kills as 7');
      const before = await p.$eval('#note-output', (n) => Number(n.dataset.done || 0));
      await p.goto(pageUrl + '#note=count=$Kills');
      await p.waitForFunction((b) => Number(document.getElementById('note-output').dataset.done || 0) > b, before);
      assert.strictEqual(await p.$eval('#note-mission', (n) => n.value), '', 'the first link\'s mission is gone');
      const recs = await shown(p, '#note-output');
      assert.strictEqual(recs.find((r) => r.kind === 'note').fields.mission, null, 'the note read without a mission');
      await p.close();
    });
    await check('a note\'s mission with an error at a JSON path: placed in the mission box', async () => {
      const mission = '{\n  "quests": { "Kills": "seven" }\n}';
      const p = await open(pageUrl + '#note=a=1&mission=' + encodeURIComponent(mission));
      // Placed as the answer is drawn, before the explanation is done.
      assert.ok(await p.$('#pane-note .error-place'), 'the place shown under the mission box');
      const exit = (await p.evaluate(() => Page.records('note'))).pop();
      assert.strictEqual(exit.path, 'quests.Kills', 'the exit record gives the path');
      const caret = await p.$eval('#note-mission', (t) => {
        const before = t.value.slice(0, t.selectionStart).split('\n');
        return { line: before.length, column: before[before.length - 1].length + 1, at: t.value.slice(t.selectionStart) };
      });
      assert.deepStrictEqual({ line: caret.line, column: caret.column }, { line: exit.line, column: exit.column },
        'the cursor on the error');
      assert.ok(caret.at.startsWith('"seven" }'), 'the cursor at the value of the path: ' + caret.at.slice(0, 20));
      await p.close();
    });
    await check('Back and Forward restore what each entry showed', async () => {
      const p = await open(pageUrl + '#note=a=1');
      const mission = fs.readFileSync(path.join(examples, 'difficulty-hard.json'), 'utf8');
      await p.evaluate((m) => { location.hash = '#run=' + encodeURIComponent(m); }, mission);
      await p.waitForFunction(() => document.getElementById('mission-output').dataset.done);
      assert.strictEqual(await p.$eval('#note-input', (n) => n.value), '', 'the run link gives no note');
      await p.goBack();
      await p.waitForFunction(() => document.getElementById('pane-mission').hidden);
      assert.strictEqual(await p.$eval('#note-input', (n) => n.value), 'a=1', 'Back: the note again');
      await p.goForward();
      await p.waitForFunction(() => !document.getElementById('pane-mission').hidden);
      assert.strictEqual(await p.$eval('#mission-input', (n) => n.value), mission, 'Forward: the mission again');
      await p.close();
    });
    await check('typing pushes a history entry at a pause, not on every key', async () => {
      const p = await open(pageUrl);
      const length = await p.evaluate(() => history.length);
      await p.type('#note-input', 'a=1');
      await p.waitForTimeout(1500);
      await p.type('#note-input', '; b=2');
      await p.waitForTimeout(1500);
      assert.strictEqual(await p.evaluate(() => history.length), length + 2, 'one entry per pause');
      await p.goBack();
      await p.waitForFunction(() => document.getElementById('note-input').value === 'a=1');
      await p.close();
    });
    await check('a mission too large for a link says so', async () => {
      const p = await open(pageUrl + '#tab=mission');
      // Random text does not compress: over 2 MB even deflated.
      const noise = require('crypto').randomBytes(1800000).toString('base64');
      await p.evaluate((text) => {
        const box = document.getElementById('mission-input');
        box.value = JSON.stringify({ description: text });
        box.dispatchEvent(new Event('input'));
      }, noise);
      await p.waitForFunction(() => !document.getElementById('link-notice').hidden, null, { timeout: 30000 });
      const notice = await p.$eval('#link-notice', (n) => n.textContent);
      assert.ok(/too large for a link/.test(notice), 'the notice: ' + notice);
      assert.ok(!(await p.evaluate(() => location.hash)).startsWith('#runz='), 'no cut link');
      await p.close();
    });

    // ------------------------------------------------ never frozen
    await check('a long run keeps the page responsive and can be stopped', async () => {
      const p = await open(pageUrl + '#tab=mission');
      const objects = Array.from({ length: 30000 }, (_, i) => ({ id: i + 1, name: 'M' + (i + 1), scripts: ['KRDifficultyDebug'] }));
      const long = JSON.stringify({ quests: { DebugDifficulty: 1 }, objects,
        events: [{ message: 'BeginScript' }, { message: 'Sim', starting: true }, { message: 'Sim', starting: false }] });
      await p.evaluate((m) => {
        document.getElementById('mission-input').value = m;
        document.getElementById('mission-run').click();
      }, long);
      // From once the editor holds the mission (its own layout is the
      // editor's, not the run's): the page's thread free all along.
      await p.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => {
        window.longestGap = 0;
        let last = performance.now();
        window.gapTimer = setInterval(() => {
          const now = performance.now();
          window.longestGap = Math.max(window.longestGap, now - last);
          last = now;
        }, 10);
        done();
      }))));
      // While it runs, a note is explained (typed into the note tab's box;
      // showing that tab again would lay out the editor's long mission,
      // which is the editor's cost, not the run's).
      await typeNote(p, 'count=3');
      await p.waitForTimeout(1000);  // the run goes on; the page's thread is watched meanwhile
      assert.ok(await p.$eval('#mission-stop', (b) => !b.disabled), 'the run is still going');
      await p.click('#mission-stop');
      assert.ok(await p.$eval('#mission-stop', (b) => b.disabled), 'stopped');
      assert.ok(/Stopped/.test(await p.$eval('#mission-status', (n) => n.textContent)), 'the page says it stopped');
      const gap = await p.evaluate(() => { clearInterval(window.gapTimer); return window.longestGap; });
      assert.ok(gap < 250, 'the page\'s thread was never held up long: ' + gap.toFixed(0) + ' ms');
      // And the next run runs.
      compareRun(await runInPage(p, path.join(examples, 'difficulty-hard.json')),
        cli(['--json', 'difficulty-hard.json'], examples), cliText(['difficulty-hard.json'], examples));
      await p.close();
    });

    await check('a mark shows its warning on hover and on keyboard focus', async () => {
      const p = await open(pageUrl + '#note=count=3;%20Loud%20');
      const tip = () => p.$eval('#note-view mark', (m) => getComputedStyle(m, '::after').content);
      const warning = await p.$eval('#note-output .rec[data-kind="warning"]', (n) => n.textContent);
      assert.strictEqual(await tip(), 'none', 'no tip at rest');
      await p.hover('#note-view mark');
      assert.strictEqual(await tip(), JSON.stringify(warning), 'the tip on hover is the warning');
      await p.mouse.move(0, 0);
      // Tab from the note box reaches the mark.
      await p.focus('#note-input');
      for (let i = 0; i < 10 && !(await p.evaluate(() => document.activeElement.tagName === 'MARK')); i++) await p.keyboard.press('Tab');
      assert.strictEqual(await p.evaluate(() => document.activeElement.tagName), 'MARK', 'the mark reached by Tab');
      assert.strictEqual(await tip(), JSON.stringify(warning), 'the tip on focus is the warning');
      // Its warning is named as what describes it.
      const described = await p.$eval('#note-view mark', (m) => document.getElementById(m.getAttribute('aria-describedby')).textContent);
      assert.strictEqual(described, warning);
      await p.close();
    });

    // ---------------------------------------- what designers expect
    await check('each note example of the guide opens in the explainer from the Help tab', async () => {
      const p = await open(pageUrl + '#tab=help');
      const tries = await p.$$eval('#pane-help button.try', (b) => b.map((n) => [n.dataset.note, n.dataset.mission]));
      assert.ok(tries.length >= 10, 'the guide\'s note examples: ' + tries.length);
      for (let i = 0; i < tries.length; i++) {
        const [note, mission] = tries[i];
        await p.click('#tab-help');
        const before = await p.$eval('#note-output', (n) => Number(n.dataset.done || 0));
        await p.locator('#pane-help button.try').nth(i).click();
        await p.waitForFunction((b) => Number(document.getElementById('note-output').dataset.done || 0) > b, before);
        assert.strictEqual(await p.$eval('#note-input', (n) => n.value), note);
        const expected = cli(['note', '--wording', 'page'].concat(mission ? ['--mission', 'examples/' + mission] : [],
          ['--json', note]), sourceDir);
        for (const rec of expected.records) {
          if (rec.kind !== 'note' || rec.mission === null) continue;
          rec.lines = rec.lines.map((line) => line.split(rec.mission).join('mission.json'));
          rec.mission = 'mission.json';
        }
        compare(await shown(p, '#note-output'), expected);
      }
      await accessible(p, 'the Help tab opened an example');
      await p.click('#tab-help');
      await accessible(p, 'the Help tab');
      await p.close();
    });
    await check('the examples menu opens every example mission, and runs it', async () => {
      const p = await open(pageUrl);
      const names = await p.$$eval('#examples-missions option', (o) => o.map((n) => n.textContent));
      const onDisk = fs.readdirSync(examples).filter((f) => f.endsWith('.json')).sort();
      assert.deepStrictEqual(names, onDisk, 'every example in the menu');
      for (const name of names) {
        const before = await p.$eval('#mission-output', (n) => Number(n.dataset.done || 0));
        await p.selectOption('#examples', 'mission:' + name);
        await p.waitForFunction((b) => Number(document.getElementById('mission-output').dataset.done || 0) > b, before);
        compareRun(await shownRun(p), cli(['--json', name], examples), cliText([name], examples));
      }
      // A note of the guide from the menu too.
      const note = await p.$eval('#examples-notes option', (o) => JSON.parse(o.value.slice(5))[0]);
      await p.selectOption('#examples', { index: names.length + 1 });
      await p.waitForFunction((n) => document.getElementById('note-input').value === n, note);
      await p.close();
    });
    await check('copy as text gives brackle-sim\'s text form; download gives the edited mission', async () => {
      const p = await open(pageUrl);
      await p.selectOption('#examples', 'mission:links-and-books.json');
      await p.waitForFunction(() => document.getElementById('mission-output').dataset.done);
      await p.click('#mission-copy');
      await p.waitForFunction(() => document.getElementById('mission-status').textContent === 'Copied.');
      const copied = await p.evaluate(() => navigator.clipboard.readText());
      assert.strictEqual(copied, cliText(['links-and-books.json'], examples).join('\n') + '\n');
      await p.evaluate(() => {
        const box = document.getElementById('mission-input');
        box.value = box.value.replace('"Links', '"Edited links');
      });
      const [download] = await Promise.all([p.waitForEvent('download'), p.click('#mission-download')]);
      assert.strictEqual(download.suggestedFilename(), 'links-and-books.json');
      const saved = fs.readFileSync(await download.path(), 'utf8');
      assert.strictEqual(saved, await p.$eval('#mission-input', (n) => n.value), 'the mission as edited');
      assert.ok(saved.includes('"Edited links'), 'the edit is in the file');
      await p.close();
    });

    await check('the object view shows what brackle-sim note --object prints', async () => {
      const p = await open(pageUrl);
      await p.selectOption('#examples', 'mission:design-notes.json');
      await p.waitForFunction(() => document.getElementById('mission-output').dataset.done);
      await p.click('#lookup-box summary');
      const cases = [['FrontDoor', 'sound'], ['5', 'volume'], ['NoSuchThing', 'sound']];
      for (const [object, name] of cases) {
        const before = await p.$eval('#lookup-output', (n) => Number(n.dataset.done || 0));
        await p.fill('#lookup-object', object);
        await p.fill('#lookup-name', name);
        await p.click('#lookup-run');
        await p.waitForFunction((b) => Number(document.getElementById('lookup-output').dataset.done || 0) > b, before);
        const words = await p.$$eval('#lookup-output .rec', (n) => n.filter((r) => getComputedStyle(r).display !== 'none')
          .map((r) => r.textContent).join('\n'));
        // brackle-sim's words: what it prints, or its message in the
        // page's wording (no program name in front).
        let text;
        try {
          text = execFileSync(sim, ['note', '--mission', 'design-notes.json', '--object', object, name],
            { cwd: examples, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] }).replace(/\n$/, '');
        } catch (error) {
          text = pageExit({ status: error.status, stderr: error.stderr.replace(/\n+$/, '') }).stderr;
        }
        assert.strictEqual(words, text.replace(/design-notes\.json/g, 'mission.json'), `object ${object}, name ${name}`);
      }
      await accessible(p, 'the object view');
      await p.close();
    });

    // ------------------------------------------------- accessibility
    await check('axe-core finds nothing in every state of the page', async () => {
      const p = await open(pageUrl + '#note=count=3;%20Loud%20;%20x=2%C2%A0');
      await accessible(p, 'a note explained, with warnings');
      await p.focus('#note-view mark');
      await accessible(p, 'a mark focused, its warning shown');
      await p.goto(pageUrl + '#note=count=$Kills&mission=' + encodeURIComponent('{"quests":{"Kills":7}}'));
      await p.waitForFunction(() => document.getElementById('note-mission').value !== '');
      await accessible(p, 'a note read against a mission');
      await p.goto(pageUrl + '#note=a=1&mission=' + encodeURIComponent('{"quests":'));
      await p.waitForFunction(() => document.querySelector('#pane-note .error-place') !== null);
      await accessible(p, 'a note\'s mission with an error');
      await p.click('#tab-mission');
      await accessible(p, 'the mission tab, empty');
      await runInPage(p, path.join(examples, 'links-and-books.json'));
      await accessible(p, 'a run');
      await runInPage(p, path.join(sourceDir, 'tests/brackle_sim/syntax-error.json'));
      await accessible(p, 'a mission with a syntax error');
      await p.close();
    });

    // ------------------------------------------------------ keyboard
    await check('the tabs follow the arrow keys', async () => {
      const p = await open(pageUrl);
      await p.focus('#tab-note');
      await p.keyboard.press('ArrowRight');
      assert.strictEqual(await p.evaluate(() => document.activeElement.id), 'tab-mission');
      assert.ok(await p.$eval('#pane-note', (n) => n.hidden), 'the note pane hidden');
      await p.keyboard.press('ArrowLeft');
      assert.ok(await p.$eval('#pane-mission', (n) => n.hidden), 'back on the note');
      await p.close();
    });

    // Screenshots for a person to look at: each view at two window sizes.
    await check('screenshots of each view', async () => {
      for (const [width, height] of [[1280, 720], [800, 600]]) {
        const p = await context.newPage();
        await p.setViewportSize({ width, height });
        await p.goto(pageUrl + '#note=' + encodeURIComponent("count=3; Loud ; msg=don't stop; x=2\u00a0; delay=5s"));
        await ready(p);
        await p.waitForFunction(() => document.getElementById('note-output').dataset.done);
        await p.hover('#note-view mark');
        await p.screenshot({ path: path.join(outDir, `note-${width}x${height}.png`) });
        await p.selectOption('#examples', 'mission:links-and-books.json');
        await p.waitForFunction(() => document.getElementById('mission-output').dataset.done);
        await p.$eval('#mission-output', (n) => n.scrollIntoView());
        await p.screenshot({ path: path.join(outDir, `mission-${width}x${height}.png`) });
        await p.selectOption('#examples', 'mission:design-notes.json');
        await p.waitForFunction(() => Number(document.getElementById('mission-output').dataset.done) > 1);
        await p.click('#lookup-box summary');
        await p.fill('#lookup-object', 'FrontDoor');
        await p.fill('#lookup-name', 'sound');
        await p.click('#lookup-run');
        await p.waitForFunction(() => document.getElementById('lookup-output').dataset.done);
        await p.$eval('#lookup-box', (n) => n.scrollIntoView());
        await p.screenshot({ path: path.join(outDir, `object-${width}x${height}.png`) });
        await p.click('#tab-help');
        await p.screenshot({ path: path.join(outDir, `help-${width}x${height}.png`) });
        await p.close();
      }
    });

    // The release bundle, when one is given: its page, opened from the
    // unpacked zip, explains a note and runs an example of the bundle.
    const bundle = process.env.BRACKLE_BUNDLE_ZIP;
    if (bundle) {
      await check('the release bundle\'s page', async () => {
        const unpacked = fs.mkdtempSync(path.join(outDir, 'bundle-'));
        try {
          execFileSync('cmake', ['-E', 'tar', 'xf', path.resolve(bundle)], { cwd: unpacked });
          const [folder] = fs.readdirSync(unpacked);
          const root = path.join(unpacked, folder);
          const fresh = await context.newPage();
          await fresh.goto('file://' + path.join(root, 'brackle.html') + '#note=delay=5s');
          await ready(fresh);
          const recs = await shown(fresh, '#note-output');
          assert.ok(recs.some((r) => r.kind === 'entry' && r.fields.value === '5s'), 'the note explained');
          await fresh.click('#tab-mission');
          const name = 'difficulty-hard.json';
          compareRun(await runInPage(fresh, path.join(root, 'examples', name)), cli(['--json', name], examples),
            cliText([name], examples));
          await fresh.close();
        } finally {
          fs.rmSync(unpacked, { recursive: true, force: true });
        }
      });
    }

    // The object view's picker and its "every name" form: the picker holds
    // the objects the C++ mission reader reads, each named as brackle-sim
    // names it, and refills when the mission changes; an empty name shows
    // exactly what brackle-sim note --object prints without one.
    await check('the object picker and every name an object can read', async () => {
      const p = await open(pageUrl);
      const note = (args) => execFileSync(sim, ['note', '--mission', args[0], '--object', ...args.slice(1)],
        { cwd: examples, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] }).replace(/\n$/, '');
      const filled = () => p.$eval('#lookup-objects', (n) => Number(n.dataset.filled || 0));
      const picked = () => p.$$eval('#lookup-objects option', (n) => n.map((o) => [o.value, o.label]));
      await p.selectOption('#examples', 'mission:design-notes.json');
      await p.waitForFunction(() => document.getElementById('mission-output').dataset.done);
      await p.click('#lookup-box summary');
      await p.waitForFunction(() => Number(document.getElementById('lookup-objects').dataset.filled || 0) > 0);
      const options = await picked();
      assert.ok(options.some(([value]) => value === 'FrontDoor'), 'FrontDoor is offered');
      for (const [value, label] of options) {
        const head = note(['design-notes.json', value]).split('\n')[0];
        assert.ok(head.startsWith('Object ' + label.replace(/, archetype .*$/, '') + ' can read'),
          `option ${value}: ${label} against ${head}`);
      }
      for (const object of ['FrontDoor', 'Lever1']) {
        const before = await p.$eval('#lookup-output', (n) => Number(n.dataset.done || 0));
        await p.fill('#lookup-object', object);
        await p.fill('#lookup-name', '');
        await p.click('#lookup-run');
        await p.waitForFunction((b) => Number(document.getElementById('lookup-output').dataset.done || 0) > b, before);
        const words = await p.$$eval('#lookup-output .rec', (n) => n.filter((r) => getComputedStyle(r).display !== 'none')
          .map((r) => r.textContent).join('\n'));
        assert.strictEqual(words, note(['design-notes.json', object]).replace(/design-notes\.json/g, 'mission.json'),
          `object ${object}, every name`);
      }
      await accessible(p, 'the object view, every name of an object');
      const was = await filled();
      await p.selectOption('#examples', 'mission:links-and-books.json');
      await p.waitForFunction(() => Number(document.getElementById('mission-output').dataset.done) > 1);
      await p.focus('#lookup-object');
      await p.waitForFunction((b) => Number(document.getElementById('lookup-objects').dataset.filled || 0) > b, was);
      const other = await picked();
      assert.notDeepStrictEqual(other, options, 'the picker follows the mission');
      const [value, label] = other[0];
      assert.ok(note(['links-and-books.json', value]).startsWith('Object ' + label.replace(/, archetype .*$/, '')),
        `the new mission's ${value}`);
      await p.close();
    });

    await check('no script error and nothing fetched', async () => {
      assert.deepStrictEqual(consoleErrors, []);
    });
  } finally {
    await browser.close();
    fs.rmSync(alone, { recursive: true, force: true });
  }

  for (const failure of failures) console.error('FAILED ' + failure);
  console.log(`page_test: ${checks - failures.length} of ${checks} checks passed; screenshots in ${outDir}`);
  process.exit(failures.length ? 1 : 0);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
