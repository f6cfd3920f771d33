// The mission runner: every example mission run as brackle-sim runs it
// (opened through the file picker and through the examples menu), errors
// placed in the editor at their line and column, copying and downloading,
// and a long run that leaves the page free and stops on Stop.
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const s = require('./support');

module.exports = async function missions(t) {
  const { cli, cliText } = t.support;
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

  await t.check('a long run keeps the page responsive and can be stopped', async () => {
    const p = await t.open(t.pageUrl + '#tab=mission');
    const objects = Array.from({ length: 30000 }, (_, i) => ({ id: i + 1, name: 'M' + (i + 1), scripts: ['KRDifficultyDebug'] }));
    const long = JSON.stringify({ quests: { DebugDifficulty: 1 }, objects,
      events: [{ message: 'BeginScript' }, { message: 'Sim', starting: true }, { message: 'Sim', starting: false }] });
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
};
