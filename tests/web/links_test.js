// Links: the address holds what was typed (a note as it is, missions
// compressed), a link opens with its note explained and its mission run,
// Copy link gives a link that reopens the same, a pasted link from anyone
// opens here, Back and Forward restore, and the header stays in place.
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const s = require('./support');

module.exports = async function links(t) {
  const { cli, cliText } = t.support;
  const examples = t.examples;
  const noteOutput = (p) => p.run(() => [...document.querySelectorAll('#note-output .rec')].map((n) => n.textContent).join('\n'));
  const hashAfter = (p) => p.run(() => location.hash);

  await t.check('typing keeps the address in step', async () => {
    const p = await t.open(t.pageUrl);
    await p.click('#note-input .cm-content');
    await p.type('a=1; b=it\'s');
    await p.waitFor(() => decodeURIComponent(location.hash).startsWith("#note=a=1; b=it's"));
    const again = await t.open(t.pageUrl + await hashAfter(p));
    assert.strictEqual(await s.valueOf(again, 'note-input'), 'a=1; b=it\'s');
    await again.close();
    await p.close();
  });

  await t.check('a note in the address, the page alone in a folder', async () => {
    const p = await t.open(t.pageUrl + "#note=count=3; msg='Hello%3B world'; delay=5ms");
    const recs = await s.shown(p, '#note-output');
    const entry = (n) => recs.find((r) => r.kind === 'entry' && r.fields.name === n);
    assert.strictEqual(entry('count').fields.value, '3');
    assert.strictEqual(entry('msg').fields.value, 'Hello; world');
    assert.ok(entry('msg').text.includes('"Hello; world"'), 'the quoted value shown');
    assert.ok(entry('delay').text.includes('time 300000 ms'), '300000 ms shown');
    await p.close();
  });

  await t.check('a small mission in the address is run', async () => {
    const mission = fs.readFileSync(path.join(examples, 'difficulty-hard.json'), 'utf8');
    // brackle-sim on the same mission under the page's name for it.
    const dir = fs.mkdtempSync(path.join(t.outDir, 'named-'));
    fs.writeFileSync(path.join(dir, 'mission.json'), mission);
    const p = await t.open(t.pageUrl + '#run=' + encodeURIComponent(mission));
    await p.waitFor(() => document.getElementById('mission-output').dataset.done);
    s.compareRun(await s.shownRun(p), cli(['--json', 'mission.json'], dir), cliText(['mission.json'], dir));
    fs.rmSync(dir, { recursive: true, force: true });
    await p.close();
  });

  const trickyNotes = [
    ['a trailing blank', 'count=3; Loud '],
    ['a NUL', 'a=1\u0000;b=2'],
    ['a no-break space', 'x=2\u00a0'],
    ['the address\'s own characters', 'msg=a&b; tag=#1; p=100%; q=?x+y'],
    ['a line break and a character beyond 16 bits', 'e=\u{1F600}\nnl=a'],
    ['CR LF', 'a=1\r\nb=2\r\n'],
    ['leading blanks and an apostrophe', '  lead=1; m=\'it\'\'s\''],
    ['a byte that is no UTF-8 (held as U+DC00 + byte)', 'a=x\udcffy'],
  ];
  for (const [what, note] of trickyNotes) {
    await t.check('a note with ' + what + ' round-trips through Copy link', async () => {
      const first = await t.open(t.pageUrl);
      const before = await s.done(first, 'note-output');
      await s.typeInto(first, 'note-input', note);
      await s.doneAfter(first, 'note-output', before);
      await first.waitFor(() => location.hash !== '');
      const link = await s.copiedBy(first, '#copy-link');
      const reading = await noteOutput(first);
      await first.close();
      const second = await t.open(link);
      assert.strictEqual(await s.valueOf(second, 'note-input'), note, 'the note as typed');
      assert.strictEqual(await noteOutput(second), reading, 'the same reading');
      await second.close();
    });
  }

  await t.check('a link pasted from anyone opens here, whatever is before "#"', async () => {
    const p = await t.open(t.pageUrl);
    const mission = JSON.stringify({ quests: { Kills: 4 } });
    await p.run((text) => { document.getElementById('link-paste').value = text; },
      'file:///C:/Users/someone/Downloads/brackle.html#note=count=$Kills&mission=' + encodeURIComponent(mission));
    const before = await s.done(p, 'note-output');
    await p.click('#link-open');
    await s.doneAfter(p, 'note-output', before);
    assert.strictEqual(await s.valueOf(p, 'note-input'), 'count=$Kills', 'the note of the link');
    assert.strictEqual(await s.valueOf(p, 'note-mission'), mission, 'the mission of the link');
    assert.ok((await noteOutput(p)).includes('integer 4'), 'read against the link\'s mission');
    assert.ok((await p.run(() => location.href)).startsWith(t.pageUrl + '#note='), 'the address is this page\'s');
    await p.close();
  });

  await t.check('Copy link moves nothing; the header keeps its place at 800 and 1280 px', async () => {
    for (const width of [800, 1280]) {
      const p = await t.open(t.pageUrl + '#note=a=1', width, 700);
      const places = () => p.run(() => ['copy-link', 'tab-note', 'tab-help', 'pane-note'].map((id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return [id, Math.round(r.left), Math.round(r.top)];
      }));
      const at = await places();
      const header = await p.run(() => document.querySelector('header').getBoundingClientRect().height);
      await s.copiedBy(p, '#copy-link');
      await p.waitFor(() => document.getElementById('link-status').textContent !== '');
      assert.deepStrictEqual(await places(), at, `at ${width} px: the layout after Copy link`);
      // The tabs on the header's one row of controls or its second, never
      // pushed further.
      assert.ok(header < 110, `at ${width} px: the header is ${header} px high`);
      if (width === 1280) {
        // Wide enough for one row: the tabs stand beside Copy link, not under it.
        const [tab, copy] = await p.run(() => ['tab-note', 'copy-link'].map((id) => document.getElementById(id).getBoundingClientRect().toJSON()));
        assert.ok(tab.top < copy.bottom, `at 1280 px the tabs share the first row: ${JSON.stringify({ tab, copy })}`);
      }
      await p.close();
    }
  });

  const bigMission = JSON.stringify({
    description: 'a 30 KB mission',
    quests: { DebugDifficulty: 1 },
    objects: Array.from({ length: 300 }, (_, i) => ({ id: i + 1, name: 'Marker' + (i + 1), note: 'count=' + i + '; on=true', scripts: i < 3 ? ['KRDifficultyDebug'] : [] })),
    events: [{ message: 'BeginScript' }, { message: 'Sim', starting: true }],
  }, null, 2);
  await t.check('a 30 KB mission\'s link opens with the mission and its run', async () => {
    assert.ok(bigMission.length > 30000, 'the mission is over 30 KB');
    const first = await t.open(t.pageUrl + '#tab=mission');
    await first.run((m) => {
      Page.editor('mission-input').type(m);
      document.getElementById('mission-run').click();
    }, bigMission);
    await first.waitFor(() => document.getElementById('mission-output').dataset.done);
    await first.waitFor(() => location.hash.startsWith('#runz='));
    const link = await s.copiedBy(first, '#copy-link');
    const run = await s.shownRun(first);
    await first.close();
    const second = await t.open(link);
    await second.waitFor(() => document.getElementById('mission-output').dataset.done);
    assert.strictEqual(await s.valueOf(second, 'mission-input'), bigMission, 'the mission as typed');
    assert.deepStrictEqual(await s.shownRun(second), run, 'the same run');
    await second.close();
  });

  await t.check('a second link in the same tab sets everything anew', async () => {
    const mission = JSON.stringify({ quests: { Kills: 7 } });
    const p = await t.open(t.pageUrl + '#note=count=$Kills&mission=' + encodeURIComponent(mission));
    assert.ok((await noteOutput(p)).includes('7'), 'the first link reads Kills as 7');
    const before = await s.done(p, 'note-output');
    await p.goto(t.pageUrl + '#note=count=$Kills');
    await s.doneAfter(p, 'note-output', before);
    assert.strictEqual(await s.valueOf(p, 'note-mission'), '', 'the first link\'s mission is gone');
    const recs = await s.shown(p, '#note-output');
    assert.strictEqual(recs.find((r) => r.kind === 'note').fields.mission, null, 'the note read without a mission');
    await p.close();
  });

  await t.check('Back and Forward restore what each entry showed', async () => {
    const p = await t.open(t.pageUrl + '#note=a=1');
    const mission = fs.readFileSync(path.join(examples, 'difficulty-hard.json'), 'utf8');
    await p.run((m) => { location.hash = '#run=' + encodeURIComponent(m); }, mission);
    await p.waitFor(() => document.getElementById('mission-output').dataset.done);
    assert.strictEqual(await s.valueOf(p, 'note-input'), '', 'the run link gives no note');
    await p.back();
    await p.waitFor(() => document.getElementById('pane-mission').hidden);
    assert.strictEqual(await s.valueOf(p, 'note-input'), 'a=1', 'Back: the note again');
    await p.forward();
    await p.waitFor(() => !document.getElementById('pane-mission').hidden);
    assert.strictEqual(await s.valueOf(p, 'mission-input'), mission, 'Forward: the mission again');
    await p.close();
  });

  await t.check('typing pushes a history entry at a pause, not on every key', async () => {
    const p = await t.open(t.pageUrl);
    const length = await p.run(() => history.length);
    await p.click('#note-input .cm-content');
    await p.type('a=1');
    await new Promise((r) => setTimeout(r, 1500));
    await p.type('; b=2');
    await new Promise((r) => setTimeout(r, 1500));
    assert.strictEqual(await p.run(() => history.length), length + 2, 'one entry per pause');
    await p.back();
    await p.waitFor(() => Page.editor('note-input').value === 'a=1');
    await p.close();
  });

  // Random text does not compress: its link is about as long deflated.
  // Firefox refuses an address over 1 MiB, Chromium over 2 MB.
  for (const [what, bytes] of [['over 2 MB', 1800000], ['over 1 MiB', 1000000]]) {
    await t.check('a mission whose link would be ' + what + ' says it is too large for a link', async () => {
      const p = await t.open(t.pageUrl + '#tab=mission');
      const noise = require('crypto').randomBytes(bytes).toString('base64');
      await p.run((text) => Page.editor('mission-input').type(JSON.stringify({ description: text })), noise);
      await p.waitFor(() => !document.getElementById('link-notice').hidden, null, 30000);
      const notice = await p.run(() => document.getElementById('link-notice').textContent);
      assert.ok(/too large for a link/.test(notice), 'the notice: ' + notice);
      assert.ok(!(await hashAfter(p)).startsWith('#runz='), 'no cut link');
      await p.close();
    });
  }
};
