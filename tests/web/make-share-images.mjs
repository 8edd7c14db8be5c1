// Draws the pictures of the shares folder in Chromium:
//   bg.jpg       the player area while no media is loaded
//   pptlogo.jpg  the slide view of a project without slides
//   drag.ico     the pointer shown while a slide is dragged onto the timeline
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch } from './lib/browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const shares = path.resolve(here, '..', '..', 'shares');

const BG = `<!DOCTYPE html><body style="margin:0">
<div style="width:640px;height:480px;position:relative;overflow:hidden;
  background:radial-gradient(420px 300px at 30% 20%,#1e3a8a 0,transparent 70%),radial-gradient(380px 300px at 80% 90%,#0f766e 0,transparent 70%),#0b1120">
  <div style="position:absolute;left:50%;top:50%;width:120px;height:120px;margin:-60px 0 0 -60px;border-radius:50%;
    border:3px solid rgba(255,255,255,.28);background:rgba(255,255,255,.06)"></div>
  <div style="position:absolute;left:50%;top:50%;margin:-26px 0 0 -14px;width:0;height:0;border-style:solid;
    border-width:26px 0 26px 44px;border-color:transparent transparent transparent rgba(255,255,255,.42)"></div>
  <div style="position:absolute;left:0;right:0;bottom:0;height:40px;background:repeating-linear-gradient(90deg,rgba(255,255,255,.05) 0 18px,transparent 18px 30px)"></div>
</div></body>`;

const LOGO = `<!DOCTYPE html><body style="margin:0">
<div style="width:480px;height:360px;display:flex;flex-direction:column;align-items:center;justify-content:center;gap:18px;
  background:linear-gradient(160deg,#f8fafc,#e2e8f0);font-family:'DejaVu Sans',sans-serif">
  <div style="position:relative;width:150px;height:112px">
    <div style="position:absolute;left:26px;top:0;width:124px;height:92px;border-radius:10px;background:#c7d2fe"></div>
    <div style="position:absolute;left:13px;top:10px;width:124px;height:92px;border-radius:10px;background:#93c5fd"></div>
    <div style="position:absolute;left:0;top:20px;width:124px;height:92px;border-radius:10px;background:#fff;box-shadow:0 6px 18px rgba(15,23,42,.18)">
      <div style="margin:16px 14px 10px;height:10px;width:60px;border-radius:5px;background:#2563eb"></div>
      <div style="margin:0 14px 7px;height:6px;width:90px;border-radius:3px;background:#cbd5e1"></div>
      <div style="margin:0 14px 7px;height:6px;width:76px;border-radius:3px;background:#cbd5e1"></div>
      <div style="margin:0 14px;height:6px;width:84px;border-radius:3px;background:#cbd5e1"></div>
    </div>
  </div>
  <div style="font-size:34px;font-weight:700;letter-spacing:-.5px;color:#0f172a">Kalvio</div>
  <div style="font-size:15px;color:#64748b">Import slides, pictures or pages to begin</div>
</div></body>`;

// The drag pointer: a small slide card with an arrow, drawn on a canvas.
function drawIcon(size) {
  const c = document.createElement('canvas');
  c.width = c.height = size;
  const g = c.getContext('2d');
  const s = size / 32;
  g.scale(s, s);
  g.fillStyle = 'rgba(15,23,42,.35)';
  g.beginPath(); g.roundRect(9, 7, 21, 16, 3); g.fill();
  g.fillStyle = '#ffffff'; g.strokeStyle = '#1d4ed8'; g.lineWidth = 2;
  g.beginPath(); g.roundRect(8, 5, 21, 16, 3); g.fill(); g.stroke();
  g.fillStyle = '#2563eb'; g.fillRect(11, 9, 9, 2.5);
  g.fillStyle = '#93c5fd'; g.fillRect(11, 13.5, 14, 2); g.fillRect(11, 17, 10, 2);
  g.fillStyle = '#0f172a'; g.strokeStyle = '#ffffff'; g.lineWidth = 1.2;
  g.beginPath(); g.moveTo(2, 12); g.lineTo(2, 29); g.lineTo(6, 25); g.lineTo(9, 31); g.lineTo(11.5, 30); g.lineTo(8.6, 24); g.lineTo(14, 24); g.closePath();
  g.fill(); g.stroke();
  return Array.from(g.getImageData(0, 0, size, size).data);
}

// An ICO file of 32-bit images (BMP form, bottom-up BGRA, with the AND mask).
function ico(images) {
  const head = Buffer.alloc(6 + 16 * images.length);
  head.writeUInt16LE(0, 0); head.writeUInt16LE(1, 2); head.writeUInt16LE(images.length, 4);
  const bodies = [];
  let offset = head.length;
  images.forEach(({ size, rgba }, i) => {
    const maskRow = Math.ceil(size / 32) * 4;
    const bmp = Buffer.alloc(40 + size * size * 4 + maskRow * size);
    bmp.writeUInt32LE(40, 0); bmp.writeInt32LE(size, 4); bmp.writeInt32LE(size * 2, 8);
    bmp.writeUInt16LE(1, 12); bmp.writeUInt16LE(32, 14); bmp.writeUInt32LE(size * size * 4 + maskRow * size, 20);
    for (let y = 0; y < size; y++) {
      for (let x = 0; x < size; x++) {
        const src = ((size - 1 - y) * size + x) * 4, dst = 40 + (y * size + x) * 4;
        bmp[dst] = rgba[src + 2]; bmp[dst + 1] = rgba[src + 1]; bmp[dst + 2] = rgba[src]; bmp[dst + 3] = rgba[src + 3];
        if (rgba[src + 3] === 0) {
          const m = 40 + size * size * 4 + y * maskRow + (x >> 3);
          bmp[m] |= 0x80 >> (x & 7);
        }
      }
    }
    const e = 6 + 16 * i;
    head[e] = size === 256 ? 0 : size; head[e + 1] = size === 256 ? 0 : size;
    head.writeUInt16LE(1, e + 4); head.writeUInt16LE(32, e + 6);
    head.writeUInt32LE(bmp.length, e + 8); head.writeUInt32LE(offset, e + 12);
    offset += bmp.length;
    bodies.push(bmp);
  });
  return Buffer.concat([head, ...bodies]);
}

const browser = await launch();
try {
  const page = await browser.context.newPage();
  await page.setViewportSize({ width: 640, height: 480 });
  await page.setContent(BG);
  await page.screenshot({ path: path.join(shares, 'bg.jpg'), type: 'jpeg', quality: 88 });
  await page.setViewportSize({ width: 480, height: 360 });
  await page.setContent(LOGO);
  await page.screenshot({ path: path.join(shares, 'pptlogo.jpg'), type: 'jpeg', quality: 90 });
  await page.setContent('<!DOCTYPE html><body></body>');
  const images = [];
  for (const size of [32, 16]) images.push({ size, rgba: await page.evaluate(drawIcon, size) });
  fs.writeFileSync(path.join(shares, 'drag.ico'), ico(images));
  // A large copy of the pointer to look at.
  if (process.env.KALVIO_ICON_PNG) {
    await page.setViewportSize({ width: 128, height: 128 });
    await page.setContent('<body style="margin:0;background:#e2e8f0"><canvas id=c width=128 height=128></canvas></body>');
    await page.evaluate((d) => {
      const g = document.getElementById('c').getContext('2d');
      const img = new ImageData(new Uint8ClampedArray(d), 32, 32);
      const t = document.createElement('canvas'); t.width = t.height = 32; t.getContext('2d').putImageData(img, 0, 0);
      g.imageSmoothingEnabled = false; g.drawImage(t, 0, 0, 128, 128);
    }, images[0].rgba);
    await page.screenshot({ path: process.env.KALVIO_ICON_PNG });
  }
  console.log('wrote shares/bg.jpg, shares/pptlogo.jpg, shares/drag.ico');
} finally {
  await browser.close();
}
