// Writes the deck of a typical talk, for the tests of synchronization from the video:
//   node talk-deck.mjs OUTFILE.pptx COUNT
// Every slide has the same look (a coloured band with the talk's name, a menu along the bottom,
// a logo) and differs only in its title and points, as most company and lecture decks do.
import { createRequire } from 'node:module';

// The CommonJS build: Node.js 18 cannot load the package's ES build, which lacks "type": "module".
const PptxGenJS = createRequire(import.meta.url)('pptxgenjs');

const [out, countText] = process.argv.slice(2);
const count = Number(countText);
if (!out || !(count > 0)) {
  console.error('usage: node talk-deck.mjs OUTFILE.pptx COUNT');
  process.exit(2);
}

const topics = ['Why we measure', 'The old method', 'What went wrong', 'A new approach', 'First results',
  'Costs and time', 'What users said', 'Second round', 'Comparison', 'Open questions', 'Next steps', 'Thank you'];
const words = ['sampling', 'accuracy', 'budget', 'schedule', 'sensors', 'training', 'field work', 'reports',
  'quality', 'latency', 'storage', 'support'];

const deck = new PptxGenJS();
deck.layout = 'LAYOUT_4x3';
deck.defineSlideMaster({
  title: 'TALK',
  background: { color: 'F4F4EE' },
  objects: [
    { rect: { x: 0, y: 0, w: 10, h: 1.1, fill: { color: '1F3C78' } } },
    { rect: { x: 0, y: 7.05, w: 10, h: 0.45, fill: { color: '1F3C78' } } },
    { text: { text: 'Home   Method   Results   Questions', options: { x: 0.3, y: 7.07, w: 7, h: 0.4, fontSize: 11, color: 'FFFFFF' } } },
    { rect: { x: 8.9, y: 0.2, w: 0.75, h: 0.7, fill: { color: 'E8A33D' } } },
    { placeholder: { options: { name: 'title', type: 'title', x: 0.4, y: 0.1, w: 8.3, h: 0.9, color: 'FFFFFF', fontSize: 28 }, text: '' } },
  ],
});
for (let n = 0; n < count; n++) {
  const s = deck.addSlide({ masterName: 'TALK' });
  s.addText(topics[n % topics.length] + (n >= topics.length ? ` (${Math.floor(n / topics.length) + 1})` : ''),
    { placeholder: 'title' });
  const points = [];
  for (let i = 0; i < 2 + (n % 3); i++)
    points.push({ text: `${words[(n * 3 + i) % words.length]}: point ${i + 1}`, options: { bullet: true, breakLine: true } });
  s.addText(points, { x: 0.6, y: 1.5 + 0.3 * (n % 2), w: 8.5, h: 4, fontSize: 22, color: '222222', valign: 'top' });
}
await deck.writeFile({ fileName: out });
