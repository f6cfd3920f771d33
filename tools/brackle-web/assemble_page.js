// Puts the page together, at build time: page.html with, in the places
// it marks, page.css, the page's script (page/main.js and the modules it
// imports, the editor component from npm among them, bundled by esbuild
// into one script), the worker's glue (engine_worker.js), the
// engine (emscripten's loader with the WebAssembly inside), the example
// missions, and the designers' guide rendered to HTML by marked (pinned in
// package.json beside this file). Text goes in as it is, no other
// substitution; the scripts and data sit in script elements, where
// "</script" would end them early, so a part holding it is refused.
//
// Each note example of the guide (a ```sh block "brackle-sim note
// [--mission FILE] 'NOTE'" or "NOTE", the form run_guide_examples.cmake
// reads) is followed in the Help tab by the note as it is typed into the
// page (without the shell's quoting) and a button that opens it in the
// explainer (data-note, and data-mission naming an example mission).
//
// The licence texts of every npm package bundled into the page go to
// OUTPUT's folder as page-licences.txt (the release bundle carries it).
//
// The mission editor's help: the mission schema (MISSION_DIR/mission.schema.json)
// and, as the template an empty mission offers, the example of the
// format's own description (the ```json block under "## Example" in MISSION_DIR/MISSION.md).
//
// Usage: node assemble_page.js DIR ENGINE EXAMPLES_DIR GUIDE OUTPUT MISSION_DIR
// (marked, esbuild and the editor's packages found through NODE_PATH, the
// build's node_modules).
'use strict';
const fs = require('fs');
const path = require('path');
const { marked } = require('marked');
const esbuild = require('esbuild');

const [dir, engine, examplesDir, guide, output, missionDir] = process.argv.slice(2);
if (!missionDir) {
  console.error('usage: node assemble_page.js DIR ENGINE EXAMPLES_DIR GUIDE OUTPUT MISSION_DIR');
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
  // The note as a designer types it into the page (no shell quoting), and
  // the button that opens it there.
  return block + '\n<p class="as-typed">In the page: <code>' + attribute(words[0]).replace(/>/g, '&gt;') + '</code>' +
    (mission ? ' (with the example mission ' + attribute(mission) + ')' : '') + '</p>\n' +
    '<p><button type="button" class="try" data-note="' + attribute(words[0]) + '" data-mission="' +
    attribute(mission) + '">Open in the explainer</button></p>\n\n';
});
if (tries === 0) fail(guide + ' has no note example');

// The guide as the Help tab shows it: its links to files written from where
// the page lies (the top of the release bundle, which keeps the source
// tree's paths) rather than from the guide's own folder; each heading with
// an id, listed in a contents list above the guide; each part under a
// heading of the second level its own <section>, for the Help's search.
const guideDir = path.relative(path.join(path.dirname(guide), '..'), path.dirname(guide)).split(path.sep).join('/');
const headings = [];
const slug = (text) => text.toLowerCase().replace(/<[^>]*>/g, '').replace(/[^a-z0-9]+/g, '-').replace(/^-|-$/g, '');
marked.use({
  walkTokens(token) {
    if (token.type === 'link' && !/^([a-z]+:|#|\/)/i.test(token.href)) {
      token.href = path.posix.normalize(path.posix.join(guideDir, token.href));
    }
  },
  renderer: {
    heading({ tokens, depth }) {
      const text = this.parser.parseInline(tokens);
      let id = 'help-' + slug(text);
      while (headings.some((h) => h.id === id)) id += '-';
      headings.push({ id, depth, text });
      const open = depth === 2 ? (headings.filter((h) => h.depth === 2).length > 1 ? '</section>\n' : '') + '<section class="help-part">\n' : '';
      return open + '<h' + depth + ' id="' + id + '">' + text + '</h' + depth + '>\n';
    },
  },
});
let help = marked.parse(markdown);
if (headings.some((h) => h.depth === 2)) help += '</section>\n';
const contents = '<nav class="help-contents" aria-label="Contents of the guide"><ul>\n' +
  headings.filter((h) => h.depth <= 3 && h.depth >= 2).map((h) =>
    '<li class="level-' + h.depth + '"><a href="#' + h.id + '">' + h.text.replace(/<a [^>]*>|<\/a>/g, '') + '</a></li>').join('\n') +
  '\n</ul></nav>\n';
help = contents + help;

// The page's script, one file, and the packages it holds.
const bundle = esbuild.buildSync({
  entryPoints: [path.join(dir, 'page', 'main.js')],
  bundle: true, write: false, format: 'iife', minify: true, metafile: true, legalComments: 'none',
  target: ['es2020'], nodePaths: (process.env.NODE_PATH || '').split(path.delimiter).filter(Boolean),
  logLevel: 'error',
});
const packages = new Map();  // package folder -> name
for (const input of Object.keys(bundle.metafile.inputs)) {
  const m = /^(.*node_modules\/((?:@[^/]+\/)?[^/]+))\//.exec(input);
  if (m) packages.set(path.resolve(m[1]), m[2]);
}
const licences = [];
for (const [folder, name] of [...packages].sort((a, b) => a[1].localeCompare(b[1]))) {
  const file = fs.readdirSync(folder).find((f) => /^(licen[cs]e|copying)(\.(md|txt))?$/i.test(f));
  if (!file) fail('the bundled package ' + name + ' has no licence file');
  const version = JSON.parse(read(path.join(folder, 'package.json'))).version;
  licences.push('== ' + name + ' ' + version + '\n\n' + read(path.join(folder, file)).trim() + '\n');
}
fs.writeFileSync(path.join(path.dirname(output), 'page-licences.txt'),
  'The libraries bundled into brackle.html, each with its licence.\n\n' + licences.join('\n'));

const missionTemplate = /\n## Example\n+```json\n([\s\S]*?)```/.exec(read(path.join(missionDir, 'MISSION.md')));
if (!missionTemplate) fail(path.join(missionDir, 'MISSION.md') + ' has no ```json block under "## Example"');
const missionSchema = JSON.parse(read(path.join(missionDir, 'mission.schema.json')));

const parts = {
  '/*@MISSION_SCHEMA@*/': scriptJson(missionSchema),
  '/*@MISSION_TEMPLATE@*/': missionTemplate[1],
  '/*@PAGE_CSS@*/': read(path.join(dir, 'page.css')),
  '/*@PAGE_JS@*/': bundle.outputFiles[0].text,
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
