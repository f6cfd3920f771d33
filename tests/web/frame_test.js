// The page around its panes: the version, the Help tab's examples, the
// tabs on the keyboard, axe-core in every state, screenshots of each view
// at two window sizes, and the release bundle's page.
'use strict';
const assert = require('assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const s = require('./support');

module.exports = async function frame(t) {
  const { cli, cliText } = t.support;

  await t.check('the page shows the module version', async () => {
    const p = await t.open(t.pageUrl);
    const version = await p.run(() => document.getElementById('version').dataset.version);
    assert.strictEqual('brackle-sim ' + version, execFileSync(t.sim, ['--version'], { encoding: 'utf8' }).trim());
    await p.close();
  });

  await t.check('each note example of the guide opens in the explainer from the Help tab', async () => {
    const p = await t.open(t.pageUrl + '#tab=help');
    const tries = await p.run(() => [...document.querySelectorAll('#pane-help button.try')].map((n) => [n.dataset.note, n.dataset.mission]));
    assert.ok(tries.length >= 10, 'the guide\'s note examples: ' + tries.length);
    for (let i = 0; i < tries.length; i++) {
      const [note, mission] = tries[i];
      await p.click('#tab-help');
      const before = await s.done(p, 'note-output');
      await p.run((n) => document.querySelectorAll('#pane-help button.try')[n].click(), i);
      await s.doneAfter(p, 'note-output', before);
      assert.strictEqual(await s.valueOf(p, 'note-input'), note);
      // The Help shows the note as it is typed into the page.
      assert.strictEqual(await p.run((n) => document.querySelectorAll('#pane-help button.try')[n].closest('p')
        .previousElementSibling.querySelector('code').textContent, i), note, 'the note as typed, above its button');
      const expected = cli(['note', '--wording', 'page'].concat(mission ? ['--mission', 'examples/' + mission] : [],
        ['--json', note]), t.sourceDir);
      for (const rec of expected.records) {
        if (rec.kind !== 'note' || rec.mission === null) continue;
        rec.lines = rec.lines.map((line) => line.split(rec.mission).join('mission.json'));
        rec.mission = 'mission.json';
      }
      s.compare(await s.shown(p, '#note-output'), expected);
    }
    await s.accessible(p, 'the Help tab opened an example');
    await p.click('#tab-help');
    await s.accessible(p, 'the Help tab');
    await p.close();
  });

  // Every link of the Help from where the page lies in the release
  // bundle, which keeps the source tree's paths: a file link names a file
  // of the tree, a link within the page an element of it; the contents
  // list names every part, and the search keeps the parts that hold a word.
  await t.check('every link of the Help works from the bundle\'s top; its contents and search', async () => {
    const p = await t.open(t.pageUrl + '#tab=help');
    const links = await p.run(() => [...document.querySelectorAll('#pane-help a[href]')].map((a) => a.getAttribute('href')));
    assert.ok(links.length > 5, 'links: ' + links.length);
    for (const href of links) {
      if (href.startsWith('#')) {
        assert.ok(await p.run((id) => document.getElementById(id) !== null, href.slice(1)), 'no element for ' + href);
      } else if (!/^[a-z]+:/i.test(href)) {
        assert.ok(fs.existsSync(path.join(t.sourceDir, decodeURI(href).replace(/#.*$/, ''))), 'no file for ' + href);
      }
    }
    const [parts, listed] = await p.run(() => [document.querySelectorAll('#pane-help .help-part h2').length,
      document.querySelectorAll('#pane-help .help-contents li.level-2').length]);
    assert.ok(parts > 3 && parts === listed, `the contents list every part: ${listed} of ${parts}`);
    await p.run(() => {
      const box = document.getElementById('help-search');
      box.value = 'ms';
      box.dispatchEvent(new Event('input'));
    });
    await p.waitFor(() => document.getElementById('help-search-status').textContent !== '');
    const [shown, holding] = await p.run(() => {
      const all = [...document.querySelectorAll('#pane-help .help-part')];
      return [all.filter((n) => !n.hidden).length, all.filter((n) => n.textContent.toLowerCase().includes('ms')).length];
    });
    assert.ok(shown > 0 && shown === holding && shown < parts, `the search shows the ${holding} parts holding "ms": ${shown}`);
    await s.accessible(p, 'the Help searched');
    await p.close();
  });

  await t.check('axe-core finds nothing in every state of the page', async () => {
    const p = await t.open(t.pageUrl + '#note=count=3;%20Loud%20;%20x=2%C2%A0');
    await s.accessible(p, 'a note explained, with warnings');
    await p.goto(t.pageUrl + '#note=count=$Kills&mission=' + encodeURIComponent('{"quests":{"Kills":7}}'));
    await p.waitFor(() => Page.editor('note-mission').value !== '');
    await s.accessible(p, 'a note read against a mission');
    await p.goto(t.pageUrl + '#note=a=1&mission=' + encodeURIComponent('{"quests":'));
    await p.waitFor(() => document.querySelector('#pane-note .error-place') !== null);
    await s.accessible(p, 'a note\'s mission with an error');
    await p.click('#tab-mission');
    await s.accessible(p, 'the mission tab, empty');
    await s.runInPage(p, path.join(t.examples, 'links-and-books.json'));
    await s.accessible(p, 'a run');
    await p.close();
  });

  await t.check('the tabs follow the arrow keys', async () => {
    const p = await t.open(t.pageUrl);
    await p.focus('#tab-note');
    await p.press('ArrowRight');
    assert.strictEqual(await p.run(() => document.activeElement.id), 'tab-mission');
    assert.ok(await p.run(() => document.getElementById('pane-note').hidden), 'the note pane hidden');
    await p.press('ArrowLeft');
    assert.ok(await p.run(() => document.getElementById('pane-mission').hidden), 'back on the note');
    await p.close();
  });

  // Screenshots for a person to look at: each view at two window sizes.
  await t.check('screenshots of each view', async () => {
    for (const [width, height] of [[1280, 720], [800, 600]]) {
      const p = await t.open(t.pageUrl + '#note=' + encodeURIComponent("count=3; Loud ; msg=don't stop; x=2\u00a0; delay=5s"), width, height);
      // A warning's words on hover, in the picture (a picture without
      // them is still taken: the hover itself is checked with the note).
      await p.hover('#version');
      await p.hover('#note-input .cm-lintRange-warning');
      await p.waitFor(() => document.querySelector('.cm-tooltip-lint'), null, 3000).catch(() => {});
      await p.screenshot(path.join(t.shots, `note-${width}x${height}.png`));
      await p.run(() => {
        const select = document.getElementById('examples');
        select.value = 'mission:links-and-books.json';
        select.dispatchEvent(new Event('change'));
      });
      await p.waitFor(() => document.getElementById('mission-output').dataset.done);
      await p.run(() => document.getElementById('mission-output').scrollIntoView());
      await p.screenshot(path.join(t.shots, `mission-${width}x${height}.png`));
      await p.click('#tab-help');
      await p.screenshot(path.join(t.shots, `help-${width}x${height}.png`));
      await p.close();
    }
  });

  // The release bundle, when one is given: its page, opened from the
  // unpacked zip, explains a note and runs an example of the bundle.
  const bundle = process.env.BRACKLE_BUNDLE_ZIP;
  if (bundle) {
    await t.check('the release bundle\'s page', async () => {
      const unpacked = fs.mkdtempSync(path.join(t.outDir, 'bundle-'));
      try {
        execFileSync('cmake', ['-E', 'tar', 'xf', path.resolve(bundle)], { cwd: unpacked });
        const [folder] = fs.readdirSync(unpacked);
        const root = path.join(unpacked, folder);
        const p = await t.open('file://' + path.join(root, 'brackle.html') + '#note=delay=5s');
        // Every file link of the Help names a file of the bundle.
        const links = await p.run(() => [...document.querySelectorAll('#pane-help a[href]')].map((a) => a.href));
        for (const href of links.filter((h) => h.startsWith('file:'))) {
          const file = decodeURI(new URL(href).pathname);
          if (!new URL(href).hash || !file.endsWith('brackle.html')) assert.ok(fs.existsSync(file), 'not in the bundle: ' + href);
        }
        const recs = await s.shown(p, '#note-output');
        assert.ok(recs.some((r) => r.kind === 'entry' && r.fields.value === '5s'), 'the note explained');
        await p.click('#tab-mission');
        const name = 'difficulty-hard.json';
        s.compareRun(await s.runInPage(p, path.join(root, 'examples', name)), cli(['--json', name], t.examples),
          cliText([name], t.examples));
        await p.close();
      } finally {
        fs.rmSync(unpacked, { recursive: true, force: true });
      }
    });
  }
};
