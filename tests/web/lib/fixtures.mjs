// Sample material for the template tests and the template thumbnails: a 10 s video
// made by ffmpeg, slide pictures and a logo drawn by the browser, a slide page of an
// HTML export, an imported page and a small Flash file.
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';

export function makeVideo(file, seconds = 10) {
  // A talk stand-in: a slowly moving backdrop, a lower third with the speaker's
  // name and the running time.
  const vf = [
    'gradients=s=640x360:r=25:c0=0x1e3a8a:c1=0x0f766e:c2=0x312e81:nb_colors=3:speed=0.02:d=' + seconds,
    'drawbox=x=0:y=262:w=430:h=62:color=0x0f172a@0.75:t=fill',
    'drawbox=x=0:y=262:w=8:h=62:color=0x38bdf8@1:t=fill',
    "drawtext=text='Dana Whitfield':fontcolor=white:fontsize=26:x=24:y=272",
    "drawtext=text='Product team':fontcolor=0xbae6fd:fontsize=17:x=24:y=302",
    "drawtext=text='%{pts\\:hms}':fontcolor=white@0.8:fontsize=20:x=w-tw-16:y=14",
  ].join(',');
  execFileSync('ffmpeg', ['-v', 'error', '-y',
    '-f', 'lavfi', '-i', vf,
    '-f', 'lavfi', '-i', 'sine=frequency=330:sample_rate=44100:duration=' + seconds,
    '-c:v', 'libx264', '-preset', 'veryfast', '-pix_fmt', 'yuv420p',
    '-c:a', 'aac', '-b:a', '64k', '-shortest', '-movflags', '+faststart', file]);
  return file;
}

// The smallest useful SWF: a 550 x 400 stage with a background colour and one frame.
export function makeSwf(file, rgb = [0x25, 0x63, 0xeb]) {
  const bits = [];
  const put = (value, n) => { for (let i = n - 1; i >= 0; i--) bits.push((value >> i) & 1); };
  put(15, 5);
  put(0, 15); put(550 * 20, 15); put(0, 15); put(400 * 20, 15);
  while (bits.length % 8) bits.push(0);
  const rect = [];
  for (let i = 0; i < bits.length; i += 8) rect.push(parseInt(bits.slice(i, i + 8).join(''), 2));
  const body = Buffer.from([
    ...rect,
    0x00, 0x18,             // 24 frames a second
    0x01, 0x00,             // one frame
    0x43, 0x02, ...rgb,     // SetBackgroundColor
    0x40, 0x00,             // ShowFrame
    0x00, 0x00,             // End
  ]);
  const head = Buffer.from([0x46, 0x57, 0x53, 10, 0, 0, 0, 0]);
  head.writeUInt32LE(head.length + body.length, 4);
  fs.writeFileSync(file, Buffer.concat([head, body]));
  return file;
}

const SLIDE_CSS = `
  body { margin: 0; width: 960px; height: 720px; font-family: "DejaVu Sans", sans-serif; }
  .s { box-sizing: border-box; width: 960px; height: 720px; padding: 70px 80px; position: relative; overflow: hidden; }
  h1 { margin: 0 0 24px; font-size: 58px; line-height: 1.1; }
  p, li { font-size: 30px; line-height: 1.45; }
  .band { position: absolute; left: 0; right: 0; bottom: 0; height: 18px; }
`;

// Slide pictures are drawn by the browser so that they look like real slides.
export async function renderSlide(browser, file, { title, lines = [], bg = '#ffffff', fg = '#0f172a', accent = '#2563eb' }) {
  const page = await browser.newPage();
  await page.setViewportSize({ width: 960, height: 720 });
  const items = lines.map((l) => `<li>${l}</li>`).join('');
  await page.setContent(`<!DOCTYPE html><style>${SLIDE_CSS}</style>
    <div class="s" style="background:${bg};color:${fg}">
      <div style="width:90px;height:10px;background:${accent};border-radius:5px;margin-bottom:34px"></div>
      <h1>${title}</h1><ul>${items}</ul><div class="band" style="background:${accent}"></div></div>`);
  await page.screenshot({ path: file, type: file.endsWith('.jpg') ? 'jpeg' : 'png' });
  await page.close();
  return file;
}

export async function renderLogo(browser, file) {
  const page = await browser.newPage();
  await page.setViewportSize({ width: 240, height: 80 });
  await page.setContent(`<!DOCTYPE html><body style="margin:0">
    <div style="width:240px;height:80px;display:flex;align-items:center;gap:12px;padding:0 14px;box-sizing:border-box;
      background:#ffffff;font:700 30px 'DejaVu Sans',sans-serif;color:#0f172a">
      <div style="width:52px;height:52px;border-radius:14px;background:linear-gradient(135deg,#2563eb,#06b6d4)"></div>Acme</div>`);
  await page.screenshot({ path: file, type: 'png' });
  await page.close();
  return file;
}

// A slide page as an HTML slide export leaves it, with the helper script beside it.
export function writeSlidePage(file, { title, lines }) {
  fs.writeFileSync(file, `<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>${title}</title>
<script src="script.js"></script>
<style>${SLIDE_CSS} .s { background: #f8fafc; color: #0f172a; }</style></head>
<body><div class="slide s" data-width="960" data-height="720">
<h1>${title}</h1><ul>${lines.map((l) => `<li>${l}</li>`).join('')}</ul>
<div class="band" style="background:#0ea5e9"></div></div></body></html>
`);
  return file;
}

export function writePage(file, { title, body }) {
  fs.writeFileSync(file, `<!DOCTYPE html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1"><title>${title}</title>
<style>body{margin:0;font-family:"DejaVu Sans",sans-serif;background:#fff;color:#0f172a}
main{padding:8% 9%}h1{font-size:2.2em;margin:0 0 .5em;color:#1e3a8a}li{font-size:1.3em;line-height:1.7}</style></head>
<body><main><h1>${title}</h1>${body}</main></body></html>
`);
  return file;
}

// Everything a sample presentation needs, in dir. host: where the web-address item lives.
export async function makeSampleMaterial(browser, dir, { webAddress }) {
  const conv = path.join(dir, 'conversion');
  fs.mkdirSync(conv, { recursive: true });
  const here = path.dirname(new URL(import.meta.url).pathname);
  const shares = path.resolve(here, '..', '..', '..', 'shares');
  // What the deck conversion leaves in its folder: the slide pages, the frame pages
  // and the slide script.
  fs.copyFileSync(path.join(shares, 'pptview.htm'), path.join(conv, 'pptview.htm'));
  fs.copyFileSync(path.join(shares, 'ppttop.htm'), path.join(conv, 'ppttop.htm'));
  fs.copyFileSync(path.join(shares, 'script10.js'), path.join(conv, 'script.js'));
  const m = {
    media: makeVideo(path.join(dir, 'Talk Recording.mp4')),
    logo: await renderLogo(browser, path.join(dir, 'Logo.PNG')),
    title: await renderSlide(browser, path.join(dir, 'Title.png'), {
      title: 'Synchronized<br>web presentations', lines: ['One video, many slides', 'Published in minutes'], bg: '#0f172a', fg: '#f8fafc', accent: '#38bdf8',
    }),
    slidePage: writeSlidePage(path.join(conv, 'slide0002.htm'), {
      title: 'Why synchronize?', lines: ['Slides change with the talk', 'Viewers jump to any topic', 'Works on every screen'],
    }),
    agenda: writePage(path.join(dir, 'Agenda.htm'), {
      title: 'Agenda', body: '<ol><li>Record the talk</li><li>Place the slides</li><li>Publish</li></ol>',
    }),
    swf: makeSwf(path.join(dir, 'Intro.swf')),
    webAddress,
  };
  m.conversionDir = conv;
  return m;
}

// The synchronized items of the sample presentation: every kind of item, three outline levels.
export function sampleItems(m) {
  return [
    { file: m.title, topic: 'Welcome to "Kalvio"', time: 0, pptNum: -1, level: 1, child: 0 },
    { file: m.slidePage, topic: 'Why synchronize?', time: 2000, pptNum: 257, level: 2, child: 0 },
    { file: m.agenda, topic: 'Agenda & goals', time: 4000, pptNum: -2, level: 2, child: 1 },
    { file: m.swf, topic: 'Animated intro', time: 6000, pptNum: -5, level: 3, child: 0 },
    { file: m.webAddress, topic: 'Project site', time: 8000, pptNum: -6, level: 1, child: 0 },
  ];
}

export const SAMPLE_INFO = {
  durationMs: 10000,
  title: 'Publishing synchronized talks',
  presenter: 'Dana Whitfield\r\nProduct team',
  intro: 'How one recording and a slide deck become a presentation that plays anywhere.\r\nUse the contents to jump to a topic.',
};
