// The web page against brackle-sim on the same inputs, in each browser
// engine (tests/web/browsers.js), one run each (the machines are shared
// and noisy: read the ratios, not the times). The page is opened from
// file://; each time runs from the input given to the answer drawn (the
// last part on the page and a frame after it), beside release brackle-sim
// --json writing the same records to a file, as a user captures them:
//   - a 10,000-entry note;
//   - a 10,000-object mission;
//   - a mission of 10,000 scripted objects, about 220,000 records;
//   - a 14 KB link (a note of 14 KB in the address), pasted into the
//     page's link box and opened;
//   goal for each: within 3x of brackle-sim;
//   - the C++ alone, in WebAssembly in the worker, against the native
//     brackle-sim on the note and the mission (goal: within 1.5x);
//   - a 50,000-object run (bench/make-mission.sh 50000 --scripts) stopped
//     with Stop: from the click to its handler having run, and whether
//     records kept coming after (goal: within 200 ms, none after);
//   - the longest block of the page's thread throughout: from
//     long-animation-frame entries where the engine has them (Chromium:
//     script, style, layout and paint of a frame together), else the
//     longest gap between two animation frames, which any work on the
//     thread, layout and paint too, makes (goal: none over 100 ms).
// Each input is given once the page's engines have warmed up, as they
// have by the time a designer has typed or pasted anything.
// Usage (after scripts/web-test.sh has installed the drivers):
//   node bench/web_page_bench.js build/web/brackle.html build/release/brackle-sim [ENGINE...]
// WebKit needs a display: run the whole under xvfb-run -a.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const browsers = require(path.join(__dirname, '../tests/web/browsers'));

const [pageFile, sim] = process.argv.slice(2, 4).map((p) => path.resolve(p));
const engines = process.argv.slice(4).length ? process.argv.slice(4) : browsers.engines;
if (!sim) {
  console.error('usage: node bench/web_page_bench.js PAGE BRACKLE_SIM [ENGINE...]');
  process.exit(2);
}

const { note, timeCli: timeSim } = require('./web_bench_inputs');
const timeCli = (args, dir) => timeSim(sim, args, dir);

// In the page: runs `act(arg)` (`act` a function, run in the page; the
// inputs are handed to the page beforehand, so that the driver's own
// transfer of megabytes is no block of the page's) and resolves with the
// milliseconds until the answer in `out` is drawn and a frame after it.
function timeInPage(tab, out, act, arg) {
  return tab.run(({ out, act, arg }) => new Promise((done) => {
    const target = document.getElementById(out);
    const before = Number(target.dataset.done || 0);
    const action = (0, eval)('(' + act + ')');
    const start = performance.now();
    const seen = new MutationObserver(() => {
      if (Number(target.dataset.done || 0) <= before) return;
      seen.disconnect();
      requestAnimationFrame(() => setTimeout(() => done(performance.now() - start), 0));
    });
    seen.observe(target, { attributes: true, attributeFilter: ['data-done'] });
    action(arg);
  }), { out, act: String(act), arg });
}
// A note typed; a mission put into the editor and Run pressed.
const typeNote = (input) => Page.editor('note-input').type(window.benchInputs[input]);
const runMission = (input) => {
  Page.editor('mission-input').value = window.benchInputs[input];
  document.getElementById('mission-run').click();
};

// The page's thread watched from now on: long-animation-frame entries, and
// the gaps between animation frames.
const watch = (tab) => tab.run(() => {
  window.benchLongest = { loaf: 0, gap: 0, hasLoaf: false };
  try {
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.benchLongest.loaf = Math.max(window.benchLongest.loaf, e.duration);
    }).observe({ type: 'long-animation-frame', buffered: false });
    window.benchLongest.hasLoaf = PerformanceObserver.supportedEntryTypes.includes('long-animation-frame');
  } catch (e) { /* not in this engine */ }
  let last = performance.now();
  const frame = (now) => {
    window.benchLongest.gap = Math.max(window.benchLongest.gap, now - last);
    last = now;
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
});
const longest = (tab) => tab.run(() => window.benchLongest);

async function inEngine(name, inputs, cli) {
  const browser = await browsers.launch(name);
  const url = 'file://' + pageFile;
  const result = {};
  try {
    const tab = await browser.tab(1280, 720);
    const loadStart = Date.now();
    await tab.goto(url);
    await tab.waitFor(() => document.body.dataset.ready === 'true', null, 60000);
    result.load = Date.now() - loadStart;
    // The page as a designer meets it once it has been open a few seconds:
    // its workers' engines warmed up (the time that takes is a row too).
    result.warm = await tab.waitFor(() => Page.warmAt(), null, 60000) - await tab.run(() => performance.getEntriesByType('navigation')[0].domContentLoadedEventEnd);
    await tab.run(() => { window.benchInputs = {}; });
    for (const [key, text] of Object.entries(inputs)) await tab.run(([k, t]) => { window.benchInputs[k] = t; }, [key, text]);
    // The driver's hand-over of megabytes of input is the bench's work, not
    // the page's: the frames it holds up (and the collection after it) pass
    // before the page is watched.
    await tab.run(() => new Promise((r) => setTimeout(() => requestAnimationFrame(() => requestAnimationFrame(r)), 1000)));
    await watch(tab);
    // The longest block per input, and overall.
    const phases = {};
    const phase = async (what) => {
      const b = await longest(tab);
      phases[what] = b.hasLoaf ? b.loaf : b.gap;
      result.blockAll = Math.max(result.blockAll || 0, phases[what]);
      await tab.run(() => { window.benchLongest.loaf = 0; window.benchLongest.gap = 0; });
    };
    result.phases = phases;
    result.note = await timeInPage(tab, 'note-output', typeNote, 'note');
    await phase('note');
    result.noteEngine = (await tab.run(() => Page.engineMs())).note;
    await tab.click('#tab-mission');
    result.objects = await timeInPage(tab, 'mission-output', runMission, 'objects');
    result.objectsEngine = (await tab.run(() => Page.engineMs())).mission;
    await phase('objects');
    result.scripted = await timeInPage(tab, 'mission-output', runMission, 'scripted');
    result.scriptedEngine = (await tab.run(() => Page.engineMs())).mission;
    await phase('records');

    // Stop on the 50,000-object run, a second after Run.
    await tab.run(() => {
      window.stoppedAt = 0;
      document.getElementById('mission-stop').addEventListener('click', () => { window.stoppedAt = performance.timeOrigin + performance.now(); });
      Page.editor('mission-input').value = window.benchInputs.huge;
      document.getElementById('mission-run').click();
    });
    await new Promise((r) => setTimeout(r, 1500));
    const running = await tab.run(() => !document.getElementById('mission-stop').disabled);
    const clicked = Date.now();
    await tab.click('#mission-stop');
    await tab.waitFor(() => window.stoppedAt > 0, null, 120000);
    result.stop = (await tab.run(() => window.stoppedAt)) - clicked;
    result.stopRan = running;
    const count = () => tab.run(() => document.querySelectorAll('#mission-output .rec').length);
    const after = await count();
    await new Promise((r) => setTimeout(r, 500));
    result.afterStop = (await count()) - after;
    await phase('stopped run');
    result.block = await longest(tab);
    await tab.close();

    // The 14 KB link, pasted into the page's box of a tab of its own (as a
    // designer opens one from anyone; the page's own load is the first row).
    const link = await browser.tab(1280, 720);
    await link.goto(url);
    await link.waitFor(() => document.body.dataset.ready === 'true' && Page.warmAt(), null, 60000);
    result.link = await timeInPage(link, 'note-output', (pasted) => {
      document.getElementById('link-paste').value = pasted;
      document.getElementById('link-open-form').requestSubmit();
    }, 'file:///elsewhere/brackle.html#note=' + encodeURIComponent(inputs.linkNote));
    await link.close();
  } finally {
    await browser.close();
  }
  const ms = (x) => x.toFixed(0).padStart(6) + ' ms';
  const row = (what, page, ref, goal, limit) =>
    console.log(`  ${what.padEnd(40)} page ${ms(page)} | brackle-sim ${ms(ref)} | ${(page / ref).toFixed(2)}x (goal ${goal}: ${page / ref <= limit ? 'met' : 'MISSED'})`);
  console.log(`${name}: page ready after ${result.load} ms, its engines warmed up ${result.warm.toFixed(0)} ms after it was loaded`);
  row('10,000-entry note', result.note, cli.note, '<= 3x', 3);
  row('10,000-object mission', result.objects, cli.objects, '<= 3x', 3);
  row(`${cli.records.toLocaleString('en')} records (10,000 scripted)`, result.scripted, cli.scripted, '<= 3x', 3);
  row('14 KB link, pasted and opened', result.link, cli.link, '<= 3x', 3);
  row('the C++ in wasm: 10,000-entry note', result.noteEngine, cli.note, '<= 1.5x', 1.5);
  row('the C++ in wasm: 10,000-object mission', result.objectsEngine, cli.objects, '<= 1.5x', 1.5);
  row(`the C++ in wasm: ${cli.records.toLocaleString('en')} records`, result.scriptedEngine, cli.scripted, '<= 1.5x', 1.5);
  console.log(`  ${'Stop on a 50,000-object run'.padEnd(40)} ${ms(result.stop)} from the click to its handler${result.stopRan ? '' : ' (the run had ended before the click)'}, ` +
    `${result.afterStop} records drawn after (goal <= 200 ms, none after: ${result.stop <= 200 && result.afterStop === 0 ? 'met' : 'MISSED'})`);
  const block = result.blockAll;
  console.log(`  ${'longest block of the page\'s thread'.padEnd(40)} ${ms(block)} (${result.block.hasLoaf ? 'long-animation-frame entries' : 'longest gap between animation frames'}` +
    `; by input: ${Object.entries(result.phases).map(([k, v]) => k + ' ' + v.toFixed(0)).join(', ')}; goal <= 100 ms: ${block <= 100 ? 'met' : 'MISSED'})`);
}

async function main() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'brackle-bench-'));
  const makeMission = path.join(__dirname, 'make-mission.sh');
  const file = (name, args) => {
    const f = path.join(dir, name);
    fs.writeFileSync(f, execFileSync(makeMission, args, { maxBuffer: 1 << 30 }));
    return f;
  };
  const objectsFile = file('objects.json', ['10000']);
  const scriptedFile = file('scripted.json', ['10000', '--scripts']);
  const hugeFile = file('huge.json', ['50000', '--scripts']);
  const inputs = {
    note: note(10000),
    linkNote: note(1400).slice(0, 14000),
    objects: fs.readFileSync(objectsFile, 'utf8'),
    scripted: fs.readFileSync(scriptedFile, 'utf8'),
    huge: fs.readFileSync(hugeFile, 'utf8'),
  };
  fs.writeFileSync(path.join(dir, 'note.txt'), inputs.note);
  fs.writeFileSync(path.join(dir, 'link.txt'), inputs.linkNote);
  const cli = {
    note: timeCli(['note', '--json', '--file', path.join(dir, 'note.txt')], dir),
    link: timeCli(['note', '--json', '--file', path.join(dir, 'link.txt')], dir),
    objects: timeCli(['--json', objectsFile], dir),
    scripted: timeCli(['--json', scriptedFile], dir),
  };
  cli.records = execFileSync(sim, ['--json', scriptedFile], { maxBuffer: 1 << 30, encoding: 'utf8' }).split('\n').length - 1;
  console.log(`page ${pageFile}: ${fs.statSync(pageFile).size} bytes; brackle-sim ${sim} (best of three, output to a file)`);
  for (const name of engines) {
    try {
      await inEngine(name, inputs, cli);
    } catch (error) {
      console.log(`${name}: the bench failed: ${error && error.message ? error.message : error}`);
    }
  }
  fs.rmSync(dir, { recursive: true, force: true });
  console.log('(brackle-sim times include its start-up; the page\'s include drawing)');
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
