// The mission runner: every example mission run as brackle-sim runs it
// (opened through the file picker and through the examples menu), errors
// placed in the editor at their line and column, copying and downloading,
// a long answer (a run, a note) drawn on demand, and a long run that
// leaves the page free and stops on Stop.
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const s = require('./support');

// A mission of `count` scripted objects (30,000: a run of seconds).
function longMission(count) {
  const objects = Array.from({ length: count }, (_, i) => ({ id: i + 1, name: 'M' + (i + 1), scripts: ['KRDifficultyDebug'] }));
  return JSON.stringify({ quests: { DebugDifficulty: 1 }, objects,
    events: [{ message: 'BeginScript' }, { message: 'Sim', starting: true }, { message: 'Sim', starting: false }] });
}

module.exports = async function missions(t) {
  const { cli, cliText, cliWords } = t.support;
  const examples = t.examples;
  const names = fs.readdirSync(examples).filter((f) => f.endsWith('.json')).sort();
  const tab = await t.open(t.pageUrl + '#tab=mission');

  for (const name of names) {
    await t.check('example mission ' + name, async () => {
      s.compareRun(await s.runInPage(tab, path.join(examples, name)), cli(['--json', name], examples), cliText([name], examples));
    });
  }

  // An error's place: the cursor on it, an error mark there, the place
  // under the editor, which keeps its width.
  const errors = [
    ['a syntax error', 'syntax-error.json', null, null],
    ['an error at a JSON path', 'contains-itself.json', 'objects[0].contents[0]', '"Chest"] }'],
  ];
  for (const [what, name, jsonPath, at] of errors) {
    await t.check('a mission with ' + what + ': placed in the editor', async () => {
      const file = path.join(t.sourceDir, 'tests/brackle_sim', name);
      const expected = cli(['--json', name], path.dirname(file));
      const width = await tab.run(() => document.getElementById('mission-editor').getBoundingClientRect().width);
      const got = await s.runInPage(tab, file);
      s.compareRun(got, expected, []);
      assert.strictEqual(await tab.run(() => document.getElementById('mission-editor').getBoundingClientRect().width), width,
        'the editor\'s width');
      assert.ok(await tab.run(() => document.querySelector('.error-place').previousElementSibling.id === 'mission-editor'),
        'the place under the editor');
      const place = got.records[got.records.length - 1];
      if (jsonPath) assert.strictEqual(place.path, jsonPath, 'the exit record gives the path');
      assert.ok(place.line > 0 && place.column > 0, 'the exit record gives a line and column');
      const caret = await s.caretOf(tab, 'mission-input');
      assert.deepStrictEqual({ line: caret.line, column: caret.column }, { line: place.line, column: place.column },
        'the cursor on the error');
      if (at) assert.ok(caret.at.startsWith(at), 'the cursor at the value of the path: ' + caret.at.slice(0, 20));
      const marks = await tab.run(() => Page.editor('mission-input').marks());
      assert.deepStrictEqual(marks.map((m) => m.message), [place.lines.join('\n')], 'the error marked at its place');
      await s.accessible(tab, 'a mission with ' + what);
    });
  }
  // A file that is not UTF-8 throughout, opened: its bytes as they are, so
  // that the run is brackle-sim's on the same file, each byte that is no
  // UTF-8 shown by its escape, and saved back byte for byte.
  const notUtf8 = [
    ['a byte 0xFF inside a string', Buffer.from('{ "objects": [ { "id": 7, "name": "Lev\xffer" } ] }\n', 'latin1'), ['\\xFF']],
    ['a cut UTF-8 sequence and a byte order mark',
      Buffer.from('\xef\xbb\xbf{ "objects": [ { "id": 7, "name": "Lever\xc3" } ] }\r\n', 'latin1'), ['\\uFEFF', '\\xC3', '\\r']],
  ];
  for (const [what, bytes, signs] of notUtf8) {
    await t.check('a mission file with ' + what + ' is run as brackle-sim runs the file', async () => {
      const dir = fs.mkdtempSync(path.join(t.outDir, 'bytes-'));
      const file = path.join(dir, 'bytes.json');
      fs.writeFileSync(file, bytes);
      const expected = cli(['--json', 'bytes.json'], dir);
      const expectedText = cliText(['bytes.json'], dir);
      const got = await s.runInPage(tab, file);
      fs.rmSync(dir, { recursive: true, force: true });
      s.compareRun(got, expected, expectedText);
      assert.deepStrictEqual(await tab.run(() => [...document.querySelectorAll('#mission-input .cm-special')].map((n) => n.textContent)),
        signs, 'each byte that is no UTF-8 (and each special character) shown by its sign');
      const saved = await tab.run(() => new Promise((resolve) => {
        const click = HTMLAnchorElement.prototype.click;
        HTMLAnchorElement.prototype.click = function () {
          HTMLAnchorElement.prototype.click = click;
          fetch(this.href).then((r) => r.arrayBuffer()).then((b) => resolve(Array.from(new Uint8Array(b))));
        };
        document.getElementById('mission-download').click();
      }));
      assert.deepStrictEqual(Buffer.from(saved), bytes, 'saved as the bytes opened');
    });
  }

  await s.runInPage(tab, path.join(examples, 'links-and-books.json'));
  await tab.screenshot(path.join(t.shots, 'mission.png'));
  await tab.close();

  await t.check('the examples menu opens every example mission, and runs it', async () => {
    const p = await t.open(t.pageUrl);
    const menu = await p.run(() => [...document.querySelectorAll('#examples-missions option')].map((n) => n.textContent));
    assert.deepStrictEqual(menu, names, 'every example in the menu');
    for (const name of names) {
      const before = await s.done(p, 'mission-output');
      await p.run((n) => {
        const select = document.getElementById('examples');
        select.value = 'mission:' + n;
        select.dispatchEvent(new Event('change'));
      }, name);
      await s.doneAfter(p, 'mission-output', before);
      s.compareRun(await s.shownRun(p), cli(['--json', name], examples), cliText([name], examples));
    }
    await p.close();
  });

  await t.check('copy as text gives brackle-sim\'s text form; download gives the edited mission', async () => {
    const p = await t.open(t.pageUrl);
    await p.run(() => {
      const select = document.getElementById('examples');
      select.value = 'mission:links-and-books.json';
      select.dispatchEvent(new Event('change'));
    });
    await p.waitFor(() => document.getElementById('mission-output').dataset.done);
    const copied = await s.copiedBy(p, '#mission-copy');
    assert.strictEqual(copied, cliText(['links-and-books.json'], examples).join('\n') + '\n');
    await p.run(() => {
      const editor = Page.editor('mission-input');
      editor.type(editor.value.replace('"Links', '"Edited links'));
      // What the page hands the browser to save, read back.
      HTMLAnchorElement.prototype.click = function () {
        const name = this.download;
        fetch(this.href).then((r) => r.text()).then((text) => { window.saved = { name, text }; });
      };
    });
    await p.click('#mission-download');
    const saved = await p.waitFor(() => window.saved);
    assert.strictEqual(saved.name, 'links-and-books.json');
    assert.strictEqual(saved.text, await s.valueOf(p, 'mission-input'), 'the mission as edited');
    assert.ok(saved.text.includes('"Edited links'), 'the edit is in the file');
    await p.close();
  });

  await t.check('a large mission put into the editor as its tab is shown draws only the lines in view', async () => {
    const p = await t.open(t.pageUrl);
    const objects = Array.from({ length: 10000 }, (_, i) => ({ id: i + 1, name: 'M' + (i + 1) }));
    const mission = '{\n  "objects": [\n' + objects.map((o) => '    ' + JSON.stringify(o)).join(',\n') + '\n  ]\n}\n';
    // In one task, as opening a link does: the editor has not been measured since it was shown.
    const drawn = await p.run((m) => {
      document.getElementById('tab-mission').click();
      Page.editor('mission-input').value = m;
      return document.querySelectorAll('#mission-input .cm-line').length;
    }, mission);
    assert.ok(drawn < 500, 'lines drawn: ' + drawn + ' of 10,004');
    assert.strictEqual(await s.valueOf(p, 'mission-input'), mission, 'the mission as given');
    await p.close();
  });

  // A long answer is drawn on demand: far fewer elements than records (the
  // first ones at once), and the output scrolled to its end shows the
  // answer's end, its exit record last, in view.
  const longNote = Array.from({ length: 3000 }, (_, i) => 'p' + i + '=' + (i % 7 ? i : '08')).join('; ');
  const longAnswers = [
    ['a run of 300 scripted objects', 'mission-output', '#tab=mission',
      (p) => p.run((m) => { Page.editor('mission-input').value = m; document.getElementById('mission-run').click(); }, longMission(300))],
    ['a note of 3,000 entries', 'note-output', '',
      (p) => p.run((n) => Page.editor('note-input').type(n), longNote)],
  ];
  for (const [what, output, hash, start] of longAnswers) {
    await t.check(what + ': drawn on demand, its end shown at the end of the output', async () => {
      const p = await t.open(t.pageUrl + hash);
      const before = await s.done(p, output);
      await start(p);
      await s.doneAfter(p, output, before);
      const pane = output.replace(/-output$/, '');
      const records = await p.run((name) => Page.records(name).length, pane);
      const drawn = () => p.run((id) => document.querySelectorAll('#' + id + ' .rec').length, output);
      const first = await drawn();
      assert.ok(records > 2000, 'a long answer: ' + records + ' records');
      assert.ok(first >= 200 && first <= records / 4, `${first} elements for ${records} records`);
      const end = await p.run((id) => new Promise((done) => {
        const out = document.getElementById(id);
        let tries = 0;
        // To the end, until the boxes drawn there have settled.
        const step = () => {
          const top = out.scrollTop;
          out.scrollTop = out.scrollHeight;
          requestAnimationFrame(() => requestAnimationFrame(() => {
            if ((out.scrollTop !== top || tries === 0) && ++tries < 20) return step();
            const recs = [...out.querySelectorAll('.rec')];
            const seen = recs.filter((n) => n.offsetHeight > 0).pop();
            const view = out.getBoundingClientRect(), at = seen.getBoundingClientRect();
            done({ last: recs[recs.length - 1].dataset.kind, seen: seen.textContent, elements: recs.length,
              inView: at.top >= view.top - 1 && at.bottom <= view.bottom + 1 });
          }));
        };
        step();
      }), output);
      const shownLast = await p.run((name) => Page.records(name).filter((r) => r.kind !== 'version' && r.lines.length).pop().lines.join('\n'), pane);
      assert.strictEqual(end.last, 'exit', 'the exit record last in the output');
      assert.strictEqual(end.seen, shownLast, 'the last record with words is the last one shown');
      assert.ok(end.inView, 'the last record shown is in view');
      assert.ok(end.elements <= records / 4, `${end.elements} elements for ${records} records, at the end`);
      await s.accessible(p, what + ', at its end');
      await p.close();
    });
  }

  await t.check('a long run keeps the page responsive and can be stopped', async () => {
    const p = await t.open(t.pageUrl + '#tab=mission');
    const long = longMission(30000);
    await p.run((m) => {
      Page.editor('mission-input').value = m;
      document.getElementById('mission-run').click();
    }, long);
    // From once the editor holds the mission: the page's thread free all along.
    await p.run(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => {
      window.longestGap = 0;
      let last = performance.now();
      window.gapTimer = setInterval(() => {
        const now = performance.now();
        window.longestGap = Math.max(window.longestGap, now - last);
        last = now;
      }, 10);
      resolve();
    }))));
    // While it runs, a note is explained.
    const before = await s.done(p, 'note-output');
    await s.typeInto(p, 'note-input', 'count=3');
    await s.doneAfter(p, 'note-output', before);
    await new Promise((r) => setTimeout(r, 1000));  // the run goes on; the page's thread is watched meanwhile
    assert.ok(await p.run(() => !document.getElementById('mission-stop').disabled), 'the run is still going');
    await p.click('#mission-stop');
    assert.ok(await p.run(() => document.getElementById('mission-stop').disabled), 'stopped');
    assert.ok(/Stopped/.test(await p.run(() => document.getElementById('mission-status').textContent)), 'the page says it stopped');
    const gap = await p.run(() => { clearInterval(window.gapTimer); return window.longestGap; });
    assert.ok(gap < 250, 'the page\'s thread was never held up long: ' + gap.toFixed(0) + ' ms');
    // And the next run runs.
    s.compareRun(await s.runInPage(p, path.join(examples, 'difficulty-hard.json')),
      cli(['--json', 'difficulty-hard.json'], examples), cliText(['difficulty-hard.json'], examples));
    await p.close();
  });

  // Each run is compared with the previous run of the same mission, as
  // brackle-sim --compare compares them; a run ended before its end (by
  // Stop, or by a newer run) leaves the previous run as it was.
  await t.check('a run is compared with the previous one, across a stopped run and a displaced one', async () => {
    const p = await t.open(t.pageUrl + '#tab=mission');
    const name = 'difficulty-hard.json';
    await s.runInPage(p, path.join(examples, name));
    const long = longMission(30000);
    const start = (m) => p.run((text) => {
      Page.editor('mission-input').value = text;
      document.getElementById('mission-run').click();
    }, m);
    const drawing = () => p.waitFor(() => document.querySelectorAll('#mission-output .rec').length > 0);
    await start(long);
    await drawing();
    await p.click('#mission-stop');
    assert.ok(/Stopped/.test(await p.run(() => document.getElementById('mission-status').textContent)), 'stopped');
    await start(long);
    await drawing();
    const before = await s.done(p, 'mission-output');
    const expert = fs.readFileSync(path.join(examples, 'difficulty-expert.json'), 'utf8');
    await start(expert);
    await s.doneAfter(p, 'mission-output', before);
    // brackle-sim's: the expert mission under the page's name for it, against the hard run in a file named as the
    // page names its earlier run.
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'brackle-compare-'));
    fs.writeFileSync(path.join(dir, 'the previous run'), cliWords(['--json', name], examples) + '\n');
    fs.writeFileSync(path.join(dir, name), expert);
    const args = [name, '--json', '--compare', 'the previous run'];
    const expected = cli(args, dir);
    assert.ok(expected.records.some((r) => r.kind === 'compare' && r.removed > 0), 'brackle-sim finds a change');
    s.compareRun(await s.shownRun(p), expected, cliText([name, '--compare', 'the previous run'], dir));
    await p.close();
  });
};

// The mission checked and completed as it is typed (its own export, so a
// run of these cases alone is quick).
module.exports.typed = async function typed(t) {
  const p = await t.open(t.pageUrl + '#tab=mission');
  // The mark the check as you type leaves, once it has checked `text`.
  async function markFor(text) {
    const before = await p.run(() => Number(document.getElementById('mission-input').dataset.checked || 0));
    await s.typeInto(p, 'mission-input', text);
    await p.waitFor((b) => Number(document.getElementById('mission-input').dataset.checked || 0) > b, before);
    return p.run(() => Page.editor('mission-input').marks());
  }
  const lines = (rows) => rows.join('\n') + '\n';
  const steps = [
    ['a trailing comma', ['{', '  "objects": [', '    { "id": 1, "name": "LiftDoor", "scripts": ["KRDifficultyDebug"] },', '  ]', '}'],
      'remove the comma at the end of line 3', ','],
    ['a misspelt object', ['{', '  "objects": [ { "id": 1, "name": "LiftDoor" } ],', '  "events": [ { "message": "TurnOn", "to": "LiftDor" } ]', '}'],
      'no object is named "LiftDor": did you mean "LiftDoor"?', '"LiftDor"'],
    ['a misspelt field', ['{', '  "objects": [ { "id": 1, "scirpts": [] } ]', '}'], 'unknown field "scirpts": did you mean "scripts"?', '{'],
    ['nothing wrong', ['{', '  "objects": [ { "id": 1, "scripts": [] } ]', '}'], null, null],
  ];
  for (const [what, rows, words, at] of steps) {
    await t.check('a mission typed with ' + what + ' is marked at its place, in the reader\'s words', async () => {
      const text = lines(rows);
      const marks = await markFor(text);
      if (words === null) return assert.deepStrictEqual(marks, [], 'no mark');
      assert.strictEqual(marks.length, 1, 'one mark: ' + JSON.stringify(marks));
      assert.ok(marks[0].message.includes(words), 'the words: ' + marks[0].message);
      // brackle-sim's own words for the same text.
      const dir = fs.mkdtempSync(path.join(t.outDir, 'typed-'));
      fs.writeFileSync(path.join(dir, 'mission.json'), text);
      const cli = t.support.cli(['--json', 'mission.json'], dir);
      fs.rmSync(dir, { recursive: true, force: true });
      assert.strictEqual(marks[0].message, s.pageExit(cli).stderr, 'brackle-sim\'s message');
      assert.ok(text.slice(marks[0].from).startsWith(at), 'marked at ' + JSON.stringify(at) + ': ' + text.slice(marks[0].from, marks[0].from + 20));
    });
  }

  // Completion at the cursor: what it offers there.
  async function offered(text, cursorAfter) {
    await markFor(text);
    await p.run(([t0, after]) => {
      const e = Page.editor('mission-input');
      const at = t0.indexOf(after) + after.length;
      e.select(at, at);
      e.complete();
    }, [text, cursorAfter]);
    return p.waitFor(() => {
      const items = [...document.querySelectorAll('.cm-tooltip-autocomplete li')].map((li) => li.textContent);
      return items.length ? items : null;
    }, null, 10000);
  }
  // A mission the reader reads (its names are what it completes from).
  const twoObjects = '{\n  "objects": [ { "id": 1, "name": "LiftDoor" }, { "id": 2, "name": "Lever", "scripts": ["KRDifficultyDebug"] } ],\n' +
    '  "links": [ { "flavor": "ControlDevice", "from": "Lever", "to": 1 } ]\n}\n';
  const completions = [
    ['script class names', twoObjects, '"scripts": ["', 'KRDifficultyDebug'],
    ['object names', twoObjects, '"from": "', 'LiftDoor'],
    ['flavors', twoObjects, '"flavor": "', 'ScriptParams'],
    ['field names', '{\n  "objects": [ { "id": 1, "na" } ]\n}\n', '"na', 'name'],
    ['a template for an empty mission', '', '', 'a mission to start from'],
  ];
  for (const [what, text, after, want] of completions) {
    await t.check('completion offers ' + what, async () => {
      const items = await offered(text, after);
      assert.ok(items.some((i) => i.includes(want)), `offered: ${items.join(', ')}`);
      await p.press('Escape');
    });
  }
  await t.check('a field\'s description on hover', async () => {
    await markFor('{\n  "description": "x",\n  "quests": {}\n}\n');
    // The pointer over the field's name (as the browser moves it there).
    await p.run(() => {
      const view = Page.editor('mission-input').view;
      const at = view.coordsAtPos(view.state.sliceDoc().indexOf('"quests"') + 3);
      view.contentDOM.dispatchEvent(new MouseEvent('mousemove', { bubbles: true, clientX: at.left, clientY: (at.top + at.bottom) / 2 }));
    });
    const words = await p.waitFor(() => {
      const tip = document.querySelector('.cm-field-words');
      return tip && tip.textContent;
    }, null, 10000);
    assert.ok(words.startsWith('quests: Quest variables'), words);
  });
  await p.close();
};
