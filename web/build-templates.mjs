#!/usr/bin/env node
// Writes each template's default.htm from skeleton/default.htm. The page engine
// (engine/kalvio.js, engine/kalvio.css) is not copied here: the build copies it,
// with the Flash player from node_modules, into every template of the program
// folder, so that a published folder needs nothing else.
//
//   node build-templates.mjs            write the pages
//   node build-templates.mjs --check    exit 1 when a template's page is out of date
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const lib = path.resolve(here, '..', 'TemplateLib');

// Page style "HTML-Frame": the program writes the slide frame address and the data
// script into the page. Page style "CSS": the page loads datatable.js and
// pptview.htm itself (the preview sets both from outside).
export const TEMPLATES = [
  { dir: 'default', family: 'wm', style: 'CSS' },
  { dir: 'Studio', family: 'wm', style: 'HTML-Frame' },
  { dir: 'rmdefault', family: 'rm', style: 'HTML-Frame' },
  { dir: 'rmLecture', family: 'rm', style: 'CSS' },
];

function page(t) {
  const skeleton = fs.readFileSync(path.join(here, 'skeleton', 'default.htm'), 'utf8');
  const frame = t.style === 'HTML-Frame';
  return skeleton
    .replace('@@SCRIPTDATA@@', frame ? '<script id="scriptdata"><$SCRIPTDATA$></script>' : '<script id="scriptdata"></script>')
    .replace('@@PPTTOP@@', frame ? ' src="<$PPTTOP$>"' : '')
    .replace('@@FAMILY@@', t.family)
    .replace('@@CLASS@@', 'kv-' + t.dir.toLowerCase())
    .replace('@@PLAYERID@@', t.family === 'rm' ? 'RealPlayer' : 'MediaPlayer');
}

function wanted(t) {
  return new Map([['default.htm', page(t)]]);
}

function main(args) {
  const check = args.includes('--check');
  let stale = 0;
  for (const t of TEMPLATES) {
    for (const [name, text] of wanted(t)) {
      const file = path.join(lib, t.dir, name);
      const have = fs.existsSync(file) ? fs.readFileSync(file, 'utf8') : null;
      if (have === text) continue;
      if (check) {
        console.error('out of date: TemplateLib/' + t.dir + '/' + name);
        stale++;
      } else {
        fs.mkdirSync(path.dirname(file), { recursive: true });
        fs.writeFileSync(file, text);
        console.log('wrote TemplateLib/' + t.dir + '/' + name);
      }
    }
  }
  if (stale) {
    console.error('run: node web/build-templates.mjs');
    process.exit(1);
  }
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  main(process.argv.slice(2));
}
