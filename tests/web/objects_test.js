// The object view: what brackle-sim note --object prints for the mission
// in the editor, and its picker of the mission's objects (as the C++
// mission reader reads them, each named as brackle-sim names it, refilled
// when the mission changes).
'use strict';
const assert = require('assert');
const s = require('./support');

module.exports = async function objects(t) {
  const examples = t.examples;
  const objectWords = (args) => t.support.cliWords(['note', '--mission', args[0], '--object', ...args.slice(1)], examples)
    .replace(new RegExp(args[0].replace('.', '\\.'), 'g'), 'mission.json');
  const openExample = (p, name) => p.run((n) => {
    const select = document.getElementById('examples');
    select.value = 'mission:' + n;
    select.dispatchEvent(new Event('change'));
  }, name);
  async function lookUp(p, object, name) {
    const before = await s.done(p, 'lookup-output');
    await p.run(([o, n]) => {
      document.getElementById('lookup-object').value = o;
      document.getElementById('lookup-name').value = n;
    }, [object, name]);
    await p.click('#lookup-run');
    await s.doneAfter(p, 'lookup-output', before);
    return p.run(() => [...document.querySelectorAll('#lookup-output .rec')]
      .filter((r) => getComputedStyle(r).display !== 'none').map((r) => r.textContent).join('\n'));
  }

  await t.check('the object view shows what brackle-sim note --object prints', async () => {
    const p = await t.open(t.pageUrl);
    await openExample(p, 'design-notes.json');
    await p.waitFor(() => document.getElementById('mission-output').dataset.done);
    await p.click('#lookup-box summary');
    for (const [object, name] of [['FrontDoor', 'sound'], ['5', 'volume'], ['NoSuchThing', 'sound'], ['FrontDoor', ''], ['Lever1', '']]) {
      const args = ['design-notes.json', object].concat(name === '' ? [] : [name]);
      assert.strictEqual(await lookUp(p, object, name), objectWords(args), `object ${object}, name ${name || '(every name)'}`);
    }
    await s.accessible(p, 'the object view');
    await p.close();
  });

  await t.check('the object picker holds the mission\'s objects and follows the mission', async () => {
    const p = await t.open(t.pageUrl);
    const filled = () => p.run(() => Number(document.getElementById('lookup-objects').dataset.filled || 0));
    const picked = () => p.run(() => [...document.querySelectorAll('#lookup-objects option')].map((o) => [o.value, o.label]));
    await openExample(p, 'design-notes.json');
    await p.waitFor(() => document.getElementById('mission-output').dataset.done);
    await p.click('#lookup-box summary');
    await p.waitFor(() => Number(document.getElementById('lookup-objects').dataset.filled || 0) > 0);
    const options = await picked();
    assert.ok(options.some(([value]) => value === 'FrontDoor'), 'FrontDoor is offered');
    for (const [value, label] of options) {
      const head = objectWords(['design-notes.json', value]).split('\n')[0];
      assert.ok(head.startsWith('Object ' + label.replace(/, archetype .*$/, '') + ' has '), `option ${value}: ${label} against ${head}`);
    }
    const was = await filled();
    await openExample(p, 'links-and-books.json');
    await p.waitFor(() => Number(document.getElementById('mission-output').dataset.done) > 1);
    await p.focus('#lookup-object');
    await p.waitFor((b) => Number(document.getElementById('lookup-objects').dataset.filled || 0) > b, was);
    const other = await picked();
    assert.notDeepStrictEqual(other, options, 'the picker follows the mission');
    const [value, label] = other[0];
    assert.ok(objectWords(['links-and-books.json', value]).startsWith('Object ' + label.replace(/, archetype .*$/, '')),
      `the new mission's ${value}`);
    await p.close();
  });

  await t.check('the object picker of a large mission offers the objects that hold what is typed', async () => {
    const p = await t.open(t.pageUrl + '#tab=mission');
    const objects = Array.from({ length: 3000 }, (_, i) => ({ id: i + 1, name: 'Crate' + (i + 1) }));
    await p.run((m) => { Page.editor('mission-input').value = m; }, JSON.stringify({ objects }));
    await p.click('#lookup-box summary');
    await p.waitFor(() => Number(document.getElementById('lookup-objects').dataset.filled || 0) > 0);
    await p.focus('#lookup-object');
    await p.type('crate2999');
    const offered = await p.waitFor(() => {
      const values = [...document.querySelectorAll('#lookup-objects option')].map((o) => o.value);
      return values.length < 100 ? values : null;
    });
    assert.deepStrictEqual(offered, ['Crate2999'], 'the object typed, from far down the list');
    await p.close();
  });
};
