// Writes decks the way PowerPoint stores them, for the deck conversion tests:
//   node make-decks.mjs OUTDIR
// pptxgenjs writes the slides; the package is then adjusted where PowerPoint writes differently
// (slide ids out of order, no names on slides that keep their default one, transitions inside
// mc:AlternateContent, placeholders that take their place from the layout).
import fs from 'node:fs';
import path from 'node:path';
import JSZip from 'jszip';
import { createRequire } from 'node:module';

// The CommonJS build: Node.js 18 cannot load the package's ES build, which lacks "type": "module".
const PptxGenJS = createRequire(import.meta.url)('pptxgenjs');

const out = process.argv[2];
if (!out) {
  console.error('usage: node make-decks.mjs OUTDIR');
  process.exit(2);
}
fs.mkdirSync(out, { recursive: true });

function newDeck() {
  const deck = new PptxGenJS();
  deck.layout = 'LAYOUT_4x3';
  deck.defineSlideMaster({
    title: 'TITLED',
    objects: [
      { placeholder: { options: { name: 'title', type: 'title', x: 0.5, y: 0.4, w: 9, h: 1 }, text: '' } },
      { placeholder: { options: { name: 'body', type: 'body', x: 0.5, y: 1.8, w: 9, h: 4 }, text: '' } },
    ],
  });
  deck.defineSlideMaster({
    title: 'BODY',
    objects: [{ placeholder: { options: { name: 'body', type: 'body', x: 0.5, y: 1.5, w: 9, h: 4 }, text: '' } }],
  });
  return deck;
}

// The slides of the titles deck, in order; `ids` are the slide ids PowerPoint kept.
const ids = [270, 256, 900, 300, 257, 4000, 258, 301, 259];

function titlesDeck() {
  const deck = newDeck();
  let s = deck.addSlide({ masterName: 'TITLED' }); // 1: a title of two paragraphs
  s.addText('Results\n2008', { placeholder: 'title' });
  s.addText('First point', { placeholder: 'body' });

  s = deck.addSlide(); // 2: no title placeholder and no text
  s.addShape(deck.ShapeType.rect, { x: 1, y: 1, w: 3, h: 2, fill: { color: '4477AA' } });

  deck.addSlide({ masterName: 'TITLED' }); // 3: an empty title placeholder

  s = deck.addSlide(); // 4: two text boxes at the same top
  s.addText('Lower', { x: 1, y: 3, w: 3, h: 1 });
  s.addText('Left', { x: 1, y: 1, w: 3, h: 1 });
  s.addText('Right', { x: 5, y: 1, w: 3, h: 1 });

  s = deck.addSlide({ masterName: 'BODY' }); // 5: a body placeholder placed by the layout, a box above it
  s.addText('Body text', { placeholder: 'body' });
  s.addText('Box', { x: 1, y: 1, w: 4, h: 0.4 });

  s = deck.addSlide({ masterName: 'TITLED' }); // 6: advances after 12.5 s
  s.addText('Timed', { placeholder: 'title' });

  s = deck.addSlide({ masterName: 'TITLED' }); // 7: advances after 1000 s
  s.addText('Long', { placeholder: 'title' });

  s = deck.addSlide({ masterName: 'TITLED' }); // 8: hidden in the slide show
  s.addText('Hidden slide', { placeholder: 'title' });
  s.hidden = true;

  s = deck.addSlide({ masterName: 'TITLED' }); // 9: a line break and a field in the title
  s.addText('Chapter', { placeholder: 'title' });
  return deck;
}

async function adjust(file, edit) {
  const zip = await JSZip.loadAsync(fs.readFileSync(file));
  await edit(zip);
  fs.writeFileSync(file, await zip.generateAsync({ type: 'nodebuffer', compression: 'DEFLATE' }));
}

async function editPart(zip, name, change) {
  const text = await zip.file(name).async('string');
  const changed = change(text);
  if (changed === text) throw new Error(`nothing changed in ${name}`);
  zip.file(name, changed);
}

const transition = (ms) =>
  '<mc:AlternateContent xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006">' +
  '<mc:Choice xmlns:p14="http://schemas.microsoft.com/office/powerpoint/2010/main" Requires="p14">' +
  `<p:transition spd="slow" p14:dur="1000" advTm="${ms}"><p:fade/></p:transition></mc:Choice>` +
  `<mc:Fallback><p:transition spd="slow" advTm="${ms}"><p:fade/></p:transition></mc:Fallback></mc:AlternateContent>`;

async function writeTitlesDeck() {
  const file = path.join(out, 'powerpoint-titles.pptx');
  await titlesDeck().writeFile({ fileName: file });
  await adjust(file, async (zip) => {
    let n = 0;
    await editPart(zip, 'ppt/presentation.xml', (x) => x.replace(/<p:sldId id="\d+"/g, () => `<p:sldId id="${ids[n++]}"`));
    for (let i = 1; i <= ids.length; ++i) {
      const part = `ppt/slides/slide${i}.xml`;
      // PowerPoint writes no name for a slide that keeps its default one; slide 2 has its own.
      await editPart(zip, part, (x) => x.replace(/<p:cSld name="[^"]*">/, i === 2 ? '<p:cSld name="Overview">' : '<p:cSld>'));
    }
    // Slide 5: the body placeholder sets no position of its own.
    await editPart(zip, 'ppt/slides/slide5.xml', (x) =>
      x.replace(/(<p:ph[^>]*type="body"[\s\S]*?<p:spPr>)<a:xfrm>[\s\S]*?<\/a:xfrm>/, '$1'));
    await editPart(zip, 'ppt/slides/slide6.xml', (x) => x.replace('</p:sld>', transition(12500) + '</p:sld>'));
    await editPart(zip, 'ppt/slides/slide7.xml', (x) =>
      x.replace('</p:sld>', '<p:transition advTm="1000000"/></p:sld>'));
    await editPart(zip, 'ppt/slides/slide9.xml', (x) =>
      x.replace('<a:t>Chapter</a:t></a:r>',
        '<a:t>Chapter</a:t></a:r><a:br><a:rPr lang="en-US"/></a:br><a:r><a:rPr lang="en-US"/><a:t>Part </a:t></a:r>' +
        '<a:fld id="{B6F15528-21DE-4FAA-801E-634DDDAF4B2B}" type="slidenum"><a:rPr lang="en-US"/><a:t>9</a:t></a:fld>'));
  });
}

async function writeEmptyDeck() {
  const file = path.join(out, 'powerpoint-empty.pptx');
  const deck = newDeck();
  deck.addSlide().addText('Removed', { x: 1, y: 1, w: 3, h: 1 });
  await deck.writeFile({ fileName: file });
  await adjust(file, async (zip) => {
    await editPart(zip, 'ppt/presentation.xml', (x) => x.replace(/<p:sldIdLst>[\s\S]*?<\/p:sldIdLst>/, '<p:sldIdLst/>'));
  });
}

await writeTitlesDeck();
await writeEmptyDeck();
