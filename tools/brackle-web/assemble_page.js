// Puts the page together, at build time: page.html with, in the places
// it marks, page.css, page.js, the worker's glue (engine_worker.js), the
// engine (emscripten's loader with the WebAssembly inside), the example
// missions, and the designers' guide rendered to HTML by marked (pinned in
// package.json beside this file). Text goes in as it is, no other
// substitution; the scripts and data sit in script elements, where
// "</script" would end them early, so a part holding it is refused.
//
// Each note example of the guide (a ```sh block "brackle-sim note
// [--mission FILE] 'NOTE'" or "NOTE", the form run_guide_examples.cmake
// reads) is followed in the Help tab by a button that opens it in the
// explainer (data-note, and data-mission naming an example mission).
//
// Usage: node assemble_page.js DIR ENGINE EXAMPLES_DIR GUIDE OUTPUT
// (marked found through NODE_PATH or node_modules beside the build).
'use strict';
const fs = require('fs');
const path = require('path');
const { marked } = require('marked');

const [dir, engine, examplesDir, guide, output] = process.argv.slice(2);
if (!output) {
  console.error('usage: node assemble_page.js DIR ENGINE EXAMPLES_DIR GUIDE OUTPUT');
  process.exit(2);
}
const read = (file) => fs.readFileSync(file, 'utf8');
function fail(message) {
  console.error('assemble_page: ' + message);
  process.exit(1);
}

// JSON that can sit inside a script element.
const scriptJson = (value) => JSON.stringify(value).replace(/</g, '\\u003c');
const attribute = (text) => text.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;');

const examples = fs.readdirSync(examplesDir).filter((f) => f.endsWith('.json')).sort()
  .map((name) => ({ name, text: read(path.join(examplesDir, name)) }));

// A command line's arguments as the shell splits what the guide writes:
// plain words, '...' as it is, "..." where \" \\ \$ stand for " \ $.
function splitArguments(line) {
  const words = [];
  let rest = line.trim();
  while (rest !== '') {
    let m;
    if ((m = /^'([^']*)'(.*)$/s.exec(rest))) words.push(m[1]);
    else if ((m = /^([^ '"]+)(.*)$/s.exec(rest))) words.push(m[1]);
    else if ((m = /^"((?:\\.|[^"\\])*)"(.*)$/s.exec(rest))) words.push(m[1].replace(/\\(.)/g, '$1'));
    else fail('cannot read the arguments of ' + line);
    rest = m[m.length - 1].trim();
  }
  return words;
}

// The guide with a button after each note example.
let tries = 0;
const markdown = read(guide).replace(/```sh\n(brackle-sim note [^\n]*)\n```\n/g, (block, command) => {
  const words = splitArguments(command).slice(2);
  let mission = '';
  if (words[0] === '--mission') {
    mission = path.basename(words[1]);
    if (!examples.some((e) => e.name === mission)) return block;  // a mission of the designer's own
    words.splice(0, 2);
  }
  if (words.length !== 1) return block;  // --object and the like: the command line's
  tries++;
  return block + '\n<p><button type="button" class="try" data-note="' + attribute(words[0]) + '" data-mission="' +
    attribute(mission) + '">Open in the explainer</button></p>\n\n';
});
if (tries === 0) fail(guide + ' has no note example');
const help = marked.parse(markdown);

const parts = {
  '/*@PAGE_CSS@*/': read(path.join(dir, 'page.css')),
  '/*@PAGE_JS@*/': read(path.join(dir, 'page.js')),
  '/*@WORKER_JS@*/': read(path.join(dir, 'engine_worker.js')),
  '/*@ENGINE_JS@*/': read(engine),
  '/*@EXAMPLES_JSON@*/': scriptJson(examples),
  '<!--@HELP_HTML@-->': help,
};
let page = read(path.join(dir, 'page.html'));
for (const [mark, text] of Object.entries(parts)) {
  if (!page.includes(mark)) fail(path.join(dir, 'page.html') + ' has no ' + mark);
  if (mark !== '<!--@HELP_HTML@-->' && /<\/script/i.test(text)) fail('the part for ' + mark + ' holds "</script"');
  page = page.split(mark).join(text);
}
fs.writeFileSync(output, page);
