// The web page against brackle-sim, one run each (the machines are shared
// and noisy: read the ratios, not the times). Prints:
//   - the page's size and its load time in headless chromium (opened from
//     file:// until the WebAssembly is ready);
//   - explaining a 10,000-entry note: brackle-sim note --json, the page's
//     C++ call, and the page's whole update (call and layout);
//   - running a 1,000-object mission (every object with KRDifficultyDebug,
//     "BeginScript" and "Sim" to all): brackle-sim --json, the page's call,
//     and the page's whole update.
// Usage (after scripts/web-test.sh has installed playwright-core):
//   node bench/web_page_bench.js build/web/brackle.html build/bench/brackle-sim
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { chromium } = require(path.join(__dirname, '../tests/web/node_modules/playwright-core'));

const [pageFile, sim] = process.argv.slice(2).map((p) => path.resolve(p));
if (!sim) {
  console.error('usage: node bench/web_page_bench.js PAGE BRACKLE_SIM');
  process.exit(2);
}

function note(entries) {
  const forms = ['3', '5s', '2m', '#FF8000', '$Kills', 'Lever1', "'a; b'", '08', '1.5e2', '!'];
  const parts = [];
  for (let i = 0; i < entries; i++) parts.push('p' + i + '=' + forms[i % forms.length]);
  return parts.join('; ');
}

function mission(objects) {
  const list = [];
  for (let i = 1; i <= objects; i++) list.push({ id: i, name: 'Marker' + i, scripts: ['KRDifficultyDebug'] });
  return JSON.stringify({
    description: objects + ' difficulty markers',
    objects: list,
    quests: { DebugDifficulty: 1 },
    events: [{ message: 'BeginScript' }, { message: 'Sim', starting: true }],
  });
}

function timeCli(args) {
  const start = process.hrtime.bigint();
  execFileSync(sim, args, { stdio: ['ignore', 'ignore', 'ignore'], maxBuffer: 1 << 30 });
  return Number(process.hrtime.bigint() - start) / 1e6;
}

async function main() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'brackle-bench-'));
  const noteText = note(10000);
  const missionFile = path.join(dir, 'markers.json');
  fs.writeFileSync(missionFile, mission(1000));

  const cliNote = timeCli(['note', '--json', noteText]);
  const cliRun = timeCli(['--json', missionFile]);

  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu'] });
  const page = await browser.newPage();
  const loadStart = Date.now();
  await page.goto('file://' + pageFile);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 60000 });
  const load = Date.now() - loadStart;

  const missionText = fs.readFileSync(missionFile, 'utf8');
  const inPage = await page.evaluate(([n, m]) => {
    const time = (fn) => { const t = performance.now(); fn(); return performance.now() - t; };
    const result = {};
    result.noteCall = time(() => window.brackle.explain(n, '', ''));
    result.runCall = time(() => window.brackle.run(m, 'markers.json'));
    document.getElementById('note-input').value = n;
    result.noteView = time(() => Page.explainNow());
    document.getElementById('mission-input').value = m;
    result.runView = time(() => Page.runNow());
    return result;
  }, [noteText, missionText]);
  // Layout happens after the script returns: one more frame for it.
  const settle = await page.evaluate(() => new Promise((done) => {
    const t = performance.now();
    requestAnimationFrame(() => setTimeout(() => done(performance.now() - t), 0));
  }));
  await browser.close();
  fs.rmSync(dir, { recursive: true, force: true });

  const ms = (x) => x.toFixed(0).padStart(7) + ' ms';
  const ratio = (x, ref) => (x / ref).toFixed(2) + 'x';
  console.log(`page ${pageFile}: ${fs.statSync(pageFile).size} bytes, ready in headless chromium after ${load} ms`);
  console.log(`10,000-entry note:   brackle-sim ${ms(cliNote)} | page call ${ms(inPage.noteCall)} (${ratio(inPage.noteCall, cliNote)}) | page with layout ${ms(inPage.noteView)} (${ratio(inPage.noteView, cliNote)})`);
  console.log(`1,000-object run:    brackle-sim ${ms(cliRun)} | page call ${ms(inPage.runCall)} (${ratio(inPage.runCall, cliRun)}) | page with layout ${ms(inPage.runView)} (${ratio(inPage.runView, cliRun)})`);
  console.log(`(last layout frame ${settle.toFixed(0)} ms; brackle-sim times include its start-up)`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
