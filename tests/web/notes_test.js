// The note explainer: every note of the note-case table read as
// brackle-sim note reads it, each warning a mark on the note's own
// characters with its words on hover and beside the cursor, a warning in
// the reading putting the cursor on its entry, and the note's text kept
// exactly (CR LF and NUL as they are, and shown).
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const s = require('./support');

module.exports = async function notes(t) {
  const { cli } = t.support;
  const tab = await t.open(t.pageUrl);

  // Each warning of a reading is a mark on the note at exactly its
  // characters (markOffset and markLength, bytes of the note; the entry's
  // when the record has none), with the warning's words.
  async function checkMarks(note, records) {
    const bytes = Buffer.from(note, 'utf8');
    const marks = await tab.run(() => Page.editor('note-input').marks());
    const want = records.filter((r) => r.kind === 'warning' && r.offset !== undefined).map((rec) => {
      const at = rec.markOffset !== undefined ? rec.markOffset : rec.offset;
      const length = rec.markLength !== undefined ? rec.markLength : rec.length;
      return { message: rec.lines.join('\n'), text: bytes.subarray(at, at + length).toString('utf8') };
    });
    assert.deepStrictEqual(marks.map((m) => ({ message: m.message, text: m.text })), want, 'the marks on the note');
  }

  const notesDir = path.join(t.sourceDir, 'tests/brackle_sim/notes');
  for (const name of fs.readdirSync(notesDir).filter((f) => f.endsWith('.note')).sort()) {
    const base = name.replace(/\.note$/, '');
    await t.check('note case ' + base, async () => {
      const note = fs.readFileSync(path.join(notesDir, name), 'utf8').replace(/\n$/, '');
      const missionList = path.join(notesDir, base + '.mission');
      const missionFile = fs.existsSync(missionList) ? fs.readFileSync(missionList, 'utf8').split('\n')[0] : '';
      // The page's words: brackle-sim's own for the page, which name no option.
      const args = ['note', '--wording', 'page'].concat(missionFile ? ['--mission', missionFile] : [], ['--json', note]);
      const expected = cli(args, t.sourceDir);
      // The page names the mission of its note box "mission.json".
      for (const rec of expected.records) {
        if (rec.kind !== 'note' || rec.mission === null) continue;
        rec.mission = 'mission.json';
        rec.lines = rec.lines.map((line) => line.split(missionFile).join('mission.json'));
      }
      const missionText = missionFile ? fs.readFileSync(path.join(t.sourceDir, missionFile), 'utf8') : '';
      s.compare(await s.explainInPage(tab, note, missionText), expected);
      await checkMarks(note, expected.records);
      // And each warning is shown right under its own entry (or under
      // the warning before it, of the same entry).
      const got = await s.shown(tab, '#note-output');
      const byPlace = got.slice().sort((a, b) => a.at - b.at);
      byPlace.forEach((rec, place) => {
        if (rec.kind !== 'warning') return;
        const above = byPlace[place - 1];
        assert.ok(above && above.fields.entry === rec.fields.entry && (above.kind === 'entry' || above.kind === 'warning'),
          `the warning on entry ${rec.fields.entry} is not under its entry`);
      });
    });
  }

  // The bytes of a link's note reach the module as they are: a CR LF note
  // reads as brackle-sim note --file reads the same bytes. The editor holds
  // a byte that is no UTF-8 as the unit U+DC00 + byte.
  const exact = [
    ['CR LF', 'a=1\r\nb=2\r\n'],
    ['a lone CR and a NUL', 'a=1\rb=\u00002'],
    ['a line separator', 'msg=one\u2028two'],
    ['bytes that are no UTF-8', 'a=x\udcffy; b=\udcc3\u{1F4FF}'],
  ];
  const escape = /([\udc80-\udcff])/u;
  const bytesOf = (text) => Buffer.concat(text.split(escape).map((piece) =>
    escape.test(piece) ? Buffer.from([piece.charCodeAt(0) - 0xdc00]) : Buffer.from(piece, 'utf8')));
  for (const [what, note] of exact) {
    await t.check('a note with ' + what + ' from a link is read byte for byte', async () => {
      const bytes = bytesOf(note);
      const p = await t.open(t.pageUrl + '#note=' + [...bytes].map((b) => '%' + b.toString(16).padStart(2, '0')).join(''));
      assert.strictEqual(await s.valueOf(p, 'note-input'), note, 'the editor holds the note as the link gives it');
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'brackle-note-'));
      const file = path.join(dir, 'note.txt');
      fs.writeFileSync(file, bytes);
      const expected = cli(['note', '--wording', 'page', '--json', '--file', file], dir);
      fs.rmSync(dir, { recursive: true, force: true });
      const got = await s.shown(p, '#note-output');
      s.compare(got, expected);
      // Each control character, each line or paragraph separator (not
      // line breaks here) and each byte that is no UTF-8 shown by a sign of
      // its own.
      const controls = [...note].filter((c) => (c.charCodeAt(0) < 0x20 && c !== '\n') || /[\u2028\u2029]/.test(c) || escape.test(c)).length;
      const signs = await p.run(() => document.querySelectorAll('#note-input .cm-special').length);
      assert.strictEqual(signs, controls, 'a visible sign per control character');
      await p.close();
    });
  }

  await t.check('a mark shows its warning on hover; a warning in the reading puts the cursor on its entry', async () => {
    const p = await t.open(t.pageUrl + '#note=count=3;%20Loud%20;%20x=2');
    const warning = await p.run(() => document.querySelector('#note-output .rec[data-kind="warning"]').textContent);
    await p.hover('#note-input .cm-lintRange-warning');
    const hovered = await p.waitFor(() => {
      const tip = document.querySelector('.cm-tooltip-lint');
      return tip && tip.textContent;
    });
    assert.ok(hovered.includes(warning.trim()), 'the hover shows the warning: ' + hovered);
    await p.click('#note-output .rec[data-kind="warning"]');
    const caret = await s.caretOf(p, 'note-input');
    const note = 'count=3; Loud ; x=2';
    assert.deepStrictEqual([caret.from, caret.to], [note.indexOf(' Loud '), note.indexOf(' Loud ') + ' Loud '.length],
      'the cursor on the warning\'s entry');
    assert.ok(await p.run(() => document.activeElement.closest('#note-input') !== null), 'the focus in the note');
    const words = await p.waitFor(() => {
      const box = document.querySelector('#note-input .cm-cursor-words');
      return box && box.textContent;
    });
    assert.strictEqual(words, warning, 'the warning\'s words beside the cursor');
    await s.accessible(p, 'a warning beside the cursor');
    await p.close();
  });

  await t.check('copy as text gives brackle-sim note\'s text form', async () => {
    const note = 'count=3; Loud ; delay=5';
    const p = await t.open(t.pageUrl + '#note=' + encodeURIComponent(note));
    const copied = await s.copiedBy(p, '#note-copy');
    const text = t.support.cliWords(['note', '--wording', 'page', note], t.sourceDir);
    assert.strictEqual(copied, text + '\n');
    await p.close();
  });

  await t.check('a note\'s mission with an error at a JSON path: placed in the mission box', async () => {
    const mission = '{\n  "quests": { "Kills": "seven" }\n}';
    const p = await t.open(t.pageUrl + '#note=a=1&mission=' + encodeURIComponent(mission));
    assert.ok(await p.run(() => document.querySelector('#pane-note .error-place') !== null), 'the place shown under the mission box');
    const exit = (await p.run(() => Page.records('note'))).pop();
    assert.strictEqual(exit.path, 'quests.Kills', 'the exit record gives the path');
    const caret = await s.caretOf(p, 'note-mission');
    assert.deepStrictEqual({ line: caret.line, column: caret.column }, { line: exit.line, column: exit.column },
      'the cursor on the error');
    assert.ok(caret.at.startsWith('"seven" }'), 'the cursor at the value of the path: ' + caret.at.slice(0, 20));
    const marks = await p.run(() => Page.editor('note-mission').marks());
    assert.deepStrictEqual(marks.map((m) => m.message), [exit.lines.join('\n')], 'the error marked at its place');
    await p.close();
  });

  await tab.close();
};
