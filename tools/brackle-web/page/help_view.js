// The Help tab: the guide (put in at build time, each part under a
// second-level heading a <section class="help-part">) with its contents
// list, and a search box that shows only the parts holding what is typed
// (letter case aside), the contents list kept to them too.
import { $, debounce } from './draw.js';

export function wireHelp() {
  const parts = [...document.querySelectorAll('#pane-help .help-part')];
  const links = [...document.querySelectorAll('#pane-help .help-contents a')];
  const search = () => {
    const wanted = $('help-search').value.trim().toLowerCase();
    let shown = 0;
    const visible = new Set();
    for (const part of parts) {
      const on = wanted === '' || part.textContent.toLowerCase().includes(wanted);
      part.hidden = !on;
      if (on) {
        shown++;
        for (const heading of part.querySelectorAll('h2, h3')) visible.add(heading.id);
      }
    }
    for (const link of links) link.parentElement.hidden = !visible.has(link.getAttribute('href').slice(1));
    $('help-search-status').textContent = wanted === '' ? '' : shown + ' of ' + parts.length + ' parts hold "' + wanted + '".';
  };
  $('help-search').addEventListener('input', debounce(search, 150));
  $('help-search-form').addEventListener('submit', (e) => { e.preventDefault(); search(); });
}
