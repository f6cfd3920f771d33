// Browser tests of brackle.html, the same cases in each browser engine
// (browsers.js: Chromium, Firefox ESR, WebKitGTK). The page is copied alone
// into a folder and opened from file://, as a designer opens it from the
// release bundle. What it shows is compared with brackle-sim's own answers
// for the same input (support.js). The cases, by feature:
//   notes_test.js     the note explainer and its editor
//   missions_test.js  the mission runner, its editor and its errors
//   links_test.js     the address, links, history
//   objects_test.js   the object view and its picker
//   frame_test.js     Help, examples, keyboard, accessibility, screenshots,
//                     the release bundle
// Screenshots go to OUT_DIR/ENGINE/. With BRACKLE_BUNDLE_ZIP set to a
// release zip, the page inside it is opened from the unpacked zip too.
//
// Usage: node page_test.js PAGE BRACKLE_SIM SOURCE_DIR OUT_DIR [ENGINE...]
// (every engine when none is named). Exit status 0 when everything
// matched; every failure is listed, with its engine.
'use strict';
const fs = require('fs');
const path = require('path');
const browsers = require('./browsers');
const { Support, ready } = require('./support');

const [pageFile, sim, sourceDir, outDir] = process.argv.slice(2, 6).map((p) => path.resolve(p));
const engines = process.argv.slice(6).length ? process.argv.slice(6) : browsers.engines;
if (!outDir) {
  console.error('usage: node page_test.js PAGE BRACKLE_SIM SOURCE_DIR OUT_DIR [ENGINE...]');
  process.exit(2);
}
const features = ['notes', 'missions', 'links', 'objects', 'frame'].map((name) => [name, require('./' + name + '_test')]);
features.splice(2, 0, ['typed', require('./missions_test').typed]);

async function inEngine(engine, failures) {
  const started = Date.now();
  let checks = 0, failed = 0;
  const shots = path.join(outDir, engine);
  fs.mkdirSync(shots, { recursive: true });
  // The page alone in a folder: it needs nothing beside it.
  const alone = fs.mkdtempSync(path.join(outDir, 'alone-'));
  const pagePath = path.join(alone, 'brackle.html');
  fs.copyFileSync(pageFile, pagePath);
  const browser = await browsers.launch(engine);
  const errors = [];
  const t = {
    engine, sim, sourceDir, outDir, shots, support: Support(sim),
    examples: path.join(sourceDir, 'examples'),
    pageUrl: 'file://' + pagePath,
    // A new tab at `url`, the page ready and its note (or none) explained.
    async open(url, width, height) {
      const tab = await browser.tab(width, height);
      errors.push(tab.errors);
      await tab.goto(url);
      await ready(tab);
      await tab.waitFor(() => document.getElementById('note-output').dataset.done);
      return tab;
    },
    async check(name, body) {
      checks++;
      try {
        await body();
      } catch (error) {
        failed++;
        failures.push(engine + ': ' + name + ': ' + (error && error.message ? error.message : String(error)));
      }
    },
  };
  try {
    for (const [, run] of features) await run(t);
    await t.check('no script error and nothing fetched', async () => {
      require('assert').deepStrictEqual([].concat(...errors), []);
    });
  } finally {
    await browser.close();
    fs.rmSync(alone, { recursive: true, force: true });
  }
  console.log(`page_test ${engine}: ${checks - failed} of ${checks} checks passed in ${((Date.now() - started) / 1000).toFixed(0)} s`);
}

async function main() {
  const failures = [];
  for (const engine of engines) {
    try {
      await inEngine(engine, failures);
    } catch (error) {
      failures.push(engine + ': ' + (error && error.stack ? error.stack : String(error)));
    }
  }
  for (const failure of failures) console.error('FAILED ' + failure);
  console.log(`page_test: ${failures.length} failed; screenshots in ${outDir}/ENGINE`);
  process.exit(failures.length ? 1 : 0);
}

main();
