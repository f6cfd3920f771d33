// The web page against brackle-sim on the same inputs, one run each (the
// machines are shared and noisy: read the ratios, not the times). In
// headless chromium, the page opened from file://; each time is from the
// input given to the answer drawn (the last part on the page and a frame
// after it), beside brackle-sim --json writing the same records:
//   - a keystroke on a 200-entry note reaching the view (goal < 100 ms;
//     the median of nine, and the slowest);
//   - a 10,000-entry note (goal: within 3x of brackle-sim note);
//   - a 10,000-object mission (goal: within 3x of brackle-sim);
//   - a mission of 10,000 scripted objects, about 150,000 records (goal:
//     within 3x of brackle-sim);
//   - the longest task on the page's thread throughout, from a
//     PerformanceObserver of long tasks (goal: none over 100 ms).
// Usage (after scripts/web-test.sh has installed playwright-core):
//   node bench/web_page_bench.js build/web/brackle.html build/release/brackle-sim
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

function timeCli(args) {
  const start = process.hrtime.bigint();
  execFileSync(sim, args, { stdio: ['ignore', 'ignore', 'ignore'], maxBuffer: 1 << 30 });
  return Number(process.hrtime.bigint() - start) / 1e6;
}

// In the page: gives `text` to the box `box` (as typing does) and resolves
// with the milliseconds until the answer in `out` is drawn.
function timeInPage(page, box, out, text, click) {
  return page.evaluate(([box, out, text, click]) => new Promise((done) => {
    const target = document.getElementById(out);
    const before = Number(target.dataset.done || 0);
    const start = performance.now();
    const seen = new MutationObserver(() => {
      if (Number(target.dataset.done || 0) <= before) return;
      seen.disconnect();
      requestAnimationFrame(() => setTimeout(() => done(performance.now() - start), 0));
    });
    seen.observe(target, { attributes: true, attributeFilter: ['data-done'] });
    const input = document.getElementById(box);
    input.value = text;
    if (click) document.getElementById(click).click(); else input.dispatchEvent(new Event('input'));
  }), [box, out, text, click]);
}

async function main() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'brackle-bench-'));
  const makeMission = path.join(__dirname, 'make-mission.sh');
  const objectsFile = path.join(dir, 'objects.json');
  const scriptedFile = path.join(dir, 'scripted.json');
  fs.writeFileSync(objectsFile, execFileSync(makeMission, ['10000'], { maxBuffer: 1 << 28 }));
  fs.writeFileSync(scriptedFile, execFileSync(makeMission, ['10000', '--scripts'], { maxBuffer: 1 << 28 }));
  const small = note(200), large = note(10000);

  const cli = {
    small: timeCli(['note', '--json', small]),
    large: timeCli(['note', '--json', large]),
    objects: timeCli(['--json', objectsFile]),
    scripted: timeCli(['--json', scriptedFile]),
  };
  const records = execFileSync(sim, ['--json', scriptedFile], { maxBuffer: 1 << 30, encoding: 'utf8' }).split('\n').length - 1;

  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu'] });
  const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
  const loadStart = Date.now();
  await page.goto('file://' + pageFile);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 60000 });
  const load = Date.now() - loadStart;
  await page.evaluate(() => {
    window.longest = 0;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.longest = Math.max(window.longest, entry.duration);
    }).observe({ type: 'longtask', buffered: true });
  });
  await page.evaluate(() => { window.longest = 0; });  // the load itself is not a keystroke

  const inPage = {};
  inPage.small = await timeInPage(page, 'note-input', 'note-output', small);
  // Keystrokes: the same note with one more character each time; the
  // median, and the slowest (the first ones, before the engine's code is
  // fully compiled).
  const keys = [];
  for (let i = 1; i <= 9; i++) keys.push(await timeInPage(page, 'note-input', 'note-output', small + 'x'.repeat(i)));
  inPage.key = keys.slice().sort((a, b) => a - b)[4];
  inPage.keySlowest = Math.max(...keys);
  inPage.large = await timeInPage(page, 'note-input', 'note-output', large);
  await page.click('#tab-mission');
  inPage.objects = await timeInPage(page, 'mission-input', 'mission-output', fs.readFileSync(objectsFile, 'utf8'), 'mission-run');
  inPage.scripted = await timeInPage(page, 'mission-input', 'mission-output', fs.readFileSync(scriptedFile, 'utf8'), 'mission-run');
  const longest = await page.evaluate(() => window.longest);
  await browser.close();
  fs.rmSync(dir, { recursive: true, force: true });

  const ms = (x) => x.toFixed(0).padStart(6) + ' ms';
  const row = (what, page, ref, goal) =>
    console.log(`${what.padEnd(34)} page ${ms(page)} | brackle-sim ${ms(ref)} | ${(page / ref).toFixed(2)}x (goal ${goal})`);
  console.log(`page ${pageFile}: ${fs.statSync(pageFile).size} bytes, ready after ${load} ms`);
  console.log(`${'keystroke on a 200-entry note'.padEnd(34)} page ${ms(inPage.key)} median of 9, slowest ${ms(inPage.keySlowest)} (goal < 100 ms; brackle-sim note ${ms(cli.small)})`);
  row('10,000-entry note', inPage.large, cli.large, '<= 3x');
  row('10,000-object mission', inPage.objects, cli.objects, '<= 3x');
  row(`${records.toLocaleString('en')} records (10,000 scripted)`, inPage.scripted, cli.scripted, '<= 3x');
  console.log(`${'longest task on the page\'s thread'.padEnd(34)} ${ms(longest)} (goal <= 100 ms; 0: none over 50 ms)`);
  console.log('(brackle-sim times include its start-up; the page\'s include drawing)');
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
