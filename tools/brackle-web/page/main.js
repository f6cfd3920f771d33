// Brackle's page: a thin view over brackle-sim's C++ (web_api.cpp, in a
// worker: engine.js), which answers in brackle-sim's JSON lines; a
// record's words are its "lines", brackle-sim's own text form of it, and
// the page lays them out (draw.js). The panes: the note (note_view.js),
// the mission (mission_view.js), the Help (the guide, put in at build
// time); the address holds the inputs (address.js). This file wires them:
// the editors, the tabs, the examples, copying, the links.
//
// The browser tests reach the page through `window.Page` (the records each
// pane was given, the editors), as a designer reaches it through the
// editors.
import { $, el, debounce, copyText } from './draw.js';
import { Engine } from './engine.js';
import { createEditor } from './editor.js';
import { writeAddress, readHash, isOwnHash, ownHash, hashOfLink } from './address.js';
import { NoteView } from './note_view.js';
import { MissionView } from './mission_view.js';
import { MissionHelp } from './mission_help.js';
import { wireHelp } from './help_view.js';
import { bytesOf, textOf } from './text_bytes.js';

let editors = null, noteView = null, missionView = null, missionHelp = null;
let examples = [];  // [{name, text}], from the page

function currentTab() {
  return !$('pane-mission').hidden ? 'mission' : !$('pane-help').hidden ? 'help' : 'note';
}

function showTab(name) {
  for (const tab of document.querySelectorAll('[role="tab"]')) {
    const on = tab.dataset.pane === name;
    tab.setAttribute('aria-selected', String(on));
    tab.tabIndex = on ? 0 : -1;
    $('pane-' + tab.dataset.pane).hidden = !on;
  }
}

// The address follows the inputs in a task of its own, just after the
// change, so that a large mission's compression never lengthens the
// change's own task; changes in one task make one write (a new history
// entry when any of them asked for one).
let addressTimer = 0, addressPush = false;
function address(push) {
  addressPush = addressPush || push;
  clearTimeout(addressTimer);
  addressTimer = setTimeout(() => {
    const pushed = addressPush;
    addressPush = false;
    writeAddress({ note: editors.note.value, noteMission: editors.noteMission.value,
      run: editors.mission.value, tab: currentTab() }, pushed);
  }, 0);
}

// The view follows each key at once. The history gets an entry for the
// first key after a pause; the keys after it change that entry.
let typing = false;
const paused = debounce(() => { typing = false; }, 1000);
function remember() {
  address(!typing);
  typing = true;
  paused();
}

function runAndRemember() {
  missionHelp.edited();
  missionView.run();
  address(true);
}

// A mission file, its bytes as they are (text_bytes.js): the run of the
// file as opened is brackle-sim's of the same file.
async function openFile(file) {
  editors.mission.value = textOf(new Uint8Array(await file.arrayBuffer()));
  $('mission-name').textContent = file.name;
  runAndRemember();
}

function openNote(note, missionName) {
  const mission = examples.find((e) => e.name === missionName);
  editors.note.value = note;
  editors.noteMission.value = mission ? mission.text : '';
  if (mission) $('note-mission-box').open = true;
  showTab('note');
  noteView.explain();
  address(true);
}

function openMission(name) {
  const mission = examples.find((e) => e.name === name);
  editors.mission.value = mission.text;
  $('mission-name').textContent = name;
  showTab('mission');
  runAndRemember();
}

// The menu: every example mission, and each note example of the guide
// (the Help tab's buttons, which open them too).
function wireExamples() {
  examples = JSON.parse($('examples-data').textContent);
  for (const e of examples) {
    const option = el('option', '', e.name);
    option.value = 'mission:' + e.name;
    $('examples-missions').append(option);
  }
  for (const button of document.querySelectorAll('#pane-help button.try')) {
    const option = el('option', '', button.dataset.note + (button.dataset.mission ? '  (with ' + button.dataset.mission + ')' : ''));
    option.value = 'note:' + JSON.stringify([button.dataset.note, button.dataset.mission]);
    $('examples-notes').append(option);
    button.addEventListener('click', () => openNote(button.dataset.note, button.dataset.mission));
  }
  $('examples').addEventListener('change', (event) => {
    const value = event.target.value;
    event.target.value = '';
    if (value.startsWith('mission:')) openMission(value.slice(8));
    else if (value.startsWith('note:')) openNote(...JSON.parse(value.slice(5)));
  });
}

async function copyLink() {
  const status = $('link-status');
  try {
    await navigator.clipboard.writeText(location.href);
    status.textContent = 'Link copied.';
  } catch (e) {
    // No clipboard (a page opened from a file may have none): the link
    // selected, for the designer to copy.
    const field = $('link-field');
    field.hidden = false;
    field.value = location.href;
    field.select();
    status.textContent = 'Copy the selected link.';
  }
}

function downloadMission() {
  const url = URL.createObjectURL(new Blob([bytesOf(editors.mission.value)], { type: 'application/json' }));
  const link = el('a');
  link.href = url;
  link.download = $('mission-name').textContent || 'mission.json';
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

// Sets every input from the address: what it gives, and empty what it
// does not (a second link in the same tab keeps nothing of the first).
let addressApplied = null;
async function fromAddress() {
  if (location.hash === addressApplied || isOwnHash(location.hash)) {
    addressApplied = location.hash;
    return;
  }
  addressApplied = location.hash;
  let given;
  try {
    given = await readHash(location.hash);
    $('link-notice').hidden = true;
  } catch (e) {
    given = {};
    $('link-notice').hidden = false;
    $('link-notice').textContent = 'The link\'s mission could not be read (the link is cut short or damaged).';
  }
  ownHash(location.hash);
  editors.note.value = given.note !== undefined ? given.note : '';
  editors.noteMission.value = given.mission !== undefined ? given.mission : '';
  if (given.mission !== undefined) $('note-mission-box').open = true;
  noteView.explain();
  const run = given.run !== undefined ? given.run : '';
  const missionChanged = run !== editors.mission.value;
  editors.mission.value = run;
  if (missionChanged) missionHelp.edited();
  showTab(given.run !== undefined || given.tab === 'mission' ? 'mission' : given.tab === 'help' ? 'help' : 'note');
  if (given.run !== undefined && missionChanged) { missionHelp.edited(); missionView.run(); }
  if (given.run === undefined && missionChanged) missionView.clear();
}

// A link pasted into the page's box: its part after "#" becomes the
// address, as if the link had been opened here.
function openPastedLink() {
  const hash = hashOfLink($('link-paste').value);
  $('link-paste').value = '';
  if (hash === location.hash) return;
  history.pushState(null, '', hash.length > 1 ? hash : location.pathname);
  fromAddress();
}

function wire(noteEngine, missionEngine) {
  missionHelp = MissionHelp(noteEngine);
  editors = {
    note: createEditor($('note-input'), { label: 'Design note', placeholder: 'delay=5s; msg=don\'t stop; x = 2',
      onEdit: () => { noteView.explain(); remember(); } }),
    noteMission: createEditor($('note-mission'), { label: 'Mission for the note', json: true, maxHeight: '16em',
      placeholder: '{ "quests": { "Kills": 3 }, "objects": [ { "id": 7, "name": "Lever1" } ] }',
      onEdit: () => { noteView.explain(); remember(); } }),
    mission: createEditor($('mission-input'), { label: 'Mission (JSON)', json: true, maxHeight: '60vh',
      placeholder: 'An empty mission: press Ctrl-Space for one to start from, or open an example.',
      extensions: missionHelp.extensions,
      onEdit: () => { remember(); missionHelp.edited(); }, onDrop: openFile,
      keys: [{ key: 'Mod-Enter', run: () => { runAndRemember(); return true; } }] }),
  };
  missionHelp.attach(editors.mission);
  noteView = NoteView(editors, noteEngine);
  missionView = MissionView(editors.mission, missionEngine, noteEngine);

  const tabs = [...document.querySelectorAll('[role="tab"]')];
  for (const tab of tabs) {
    tab.addEventListener('click', () => { showTab(tab.dataset.pane); address(true); });
    tab.addEventListener('keydown', (e) => {
      const step = { ArrowRight: 1, ArrowLeft: -1 }[e.key];
      const to = e.key === 'Home' ? tabs[0] : e.key === 'End' ? tabs[tabs.length - 1] :
        step ? tabs[(tabs.indexOf(tab) + step + tabs.length) % tabs.length] : null;
      if (!to) return;
      e.preventDefault();
      to.focus();
      to.click();
    });
  }
  $('mission-run').addEventListener('click', runAndRemember);
  $('mission-stop').addEventListener('click', () => missionView.stop());
  $('copy-link').addEventListener('click', copyLink);
  $('link-open-form').addEventListener('submit', (e) => { e.preventDefault(); openPastedLink(); });
  $('mission-file').addEventListener('change', (e) => { if (e.target.files[0]) openFile(e.target.files[0]); });
  $('mission-download').addEventListener('click', downloadMission);
  $('lookup-form').addEventListener('submit', (e) => { e.preventDefault(); missionView.lookUp(); });
  $('lookup-box').addEventListener('toggle', () => { if ($('lookup-box').open) missionView.fillPicker(); });
  $('lookup-object').addEventListener('focus', () => missionView.fillPicker());
  $('lookup-object').addEventListener('input', () => missionView.offerObjects());
  $('mission-copy').addEventListener('click', () => copyText(missionView.text(), $('mission-status')));
  $('note-copy').addEventListener('click', () => copyText(noteView.text(), $('note-copy-status')));
  wireExamples();
  wireHelp();
  window.addEventListener('popstate', fromAddress);
  window.addEventListener('hashchange', fromAddress);
}

let noteEngine = null, missionEngine = null;
function started() {
  if (!noteEngine || !missionEngine || noteEngine.version === '' || missionEngine.version === '') return;
  const version = noteEngine.version;
  $('version').textContent = 'module code ' + version + ' (brackle-sim ' + version + ')';
  $('version').dataset.version = version;
  wire(noteEngine, missionEngine);
  fromAddress().then(() => { document.body.dataset.ready = 'true'; });
}

// What the browser tests and the bench reach: the records each pane was
// given, and the editors by their element's id.
window.Page = {
  records: (pane) => pane === 'note' ? noteView.records : pane === 'lookup' ? missionView.lookupRecords : missionView.records,
  // How long each worker's C++ took on its last answer (for the bench).
  engineMs: () => ({ note: noteEngine.lastEngineMs, mission: missionEngine.lastEngineMs }),
  // When both workers had warmed up (performance.now()), 0 until then.
  warmAt: () => (noteEngine.warmAt && missionEngine.warmAt ? Math.max(noteEngine.warmAt, missionEngine.warmAt) : 0),
  // The names the mission editor completes from (the C++ reader's last reading).
  missionNames: () => missionHelp.names,
  editor: (id) => ({ 'note-input': editors.note, 'note-mission': editors.noteMission, 'mission-input': editors.mission })[id],
};

document.addEventListener('DOMContentLoaded', () => {
  noteEngine = Engine(started);
  missionEngine = Engine(started);
});
