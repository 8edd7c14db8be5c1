// Renders every template of the built program folder with the sample presentation in
// Chromium and saves the picture as the template's preview.jpg (400 x 300) in the
// sources' TemplateLib, the thumbnail the template picker shows.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launch, startServer } from './lib/browser.mjs';
import { makeSampleMaterial, sampleItems, SAMPLE_INFO, writePage } from './lib/fixtures.mjs';
import { publish } from './lib/generator.mjs';
import { repo, templateLib, shares } from './lib/paths.mjs';
import { TEMPLATES } from '../../web/build-templates.mjs';

const root = fs.mkdtempSync(path.join(os.tmpdir(), 'kalvio-previews-'));
const server = await startServer(root);
const browser = await launch();
try {
  fs.mkdirSync(path.join(root, 'ext'));
  writePage(path.join(root, 'ext', 'external.html'), { title: 'External project page', body: '' });
  const material = await makeSampleMaterial(browser.context, path.join(root, 'material'), { webAddress: server.base + '/ext/external.html' });
  for (const t of TEMPLATES) {
    const dest = path.join(root, t.dir);
    publish(dest, {
      templateDir: path.join(templateLib, t.dir), style: t.style, family: t.family, sharesDir: shares,
      media: material.media, logo: material.logo, items: sampleItems(material), conversionDir: material.conversionDir,
      autoStart: false, ...SAMPLE_INFO,
    });
    const page = await browser.context.newPage();
    await page.setViewportSize({ width: 1200, height: 900 });
    await page.goto('file://' + path.join(dest, 'web', 'default.htm'));
    await page.waitForFunction(() => document.body.classList.contains('kv-loaded') && !Kalvio.state.useVirtual);
    // Show the second item a little into the talk, as a viewer would see it.
    await page.evaluate(() => { document.querySelector('video').currentTime = 2.6; });
    await page.waitForFunction(() => Kalvio.state.current === 1);
    await page.frame({ name: 'PPTSld' }).waitForLoadState('load');
    await page.waitForTimeout(600);
    const shot = await page.screenshot({ type: 'png' });
    // Scale down in the browser itself: no image tools needed.
    const jpeg = await page.evaluate(async (b64) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + b64;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = 400; c.height = 300;
      const g = c.getContext('2d');
      g.imageSmoothingQuality = 'high';
      g.drawImage(img, 0, 0, 400, 300);
      return c.toDataURL('image/jpeg', 0.86).split(',')[1];
    }, shot.toString('base64'));
    const file = path.join(repo, 'TemplateLib', t.dir, 'preview.jpg');
    fs.writeFileSync(file, Buffer.from(jpeg, 'base64'));
    console.log('wrote TemplateLib/' + t.dir + '/preview.jpg');
    await page.close();
  }
} finally {
  await browser.close();
  await server.stop();
  fs.rmSync(root, { recursive: true, force: true });
}
