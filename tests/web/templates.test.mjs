// End-to-end tests of every shipped template in Debian's Chromium: a publication
// opened from disk and served over HTTP, and the program's preview route.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch, startServer } from './lib/browser.mjs';
import { makeSampleMaterial, sampleItems, SAMPLE_INFO, writePage } from './lib/fixtures.mjs';
import { publish, preview } from './lib/generator.mjs';
import { TEMPLATES } from '../../web/build-templates.mjs';

import { templateLib as lib, shares, ruffleDir } from './lib/paths.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const out = path.join(here, 'out');

let root, server, browser, previewBrowser, material;

async function until(fn, what, timeout = 10000) {
  const end = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      last = await fn();
      if (last) return last;
    } catch (e) { last = e.message; }
    if (Date.now() > end) assert.fail('timed out waiting for ' + what + (last ? ' (last: ' + JSON.stringify(last) + ')' : ''));
    await new Promise((r) => setTimeout(r, 100));
  }
}

// Opens a page and records every script error and every file that failed to load.
async function openPage(context, url) {
  const page = await context.newPage();
  const problems = [];
  const requests = [];
  page.on('pageerror', (e) => problems.push('script error: ' + e.message));
  page.on('console', (m) => {
    if (m.type() === 'error' && !/Failed to load resource/.test(m.text())) problems.push('console error: ' + m.text());
  });
  page.on('request', (r) => requests.push(r.url()));
  page.on('requestfailed', (r) => {
    const why = r.failure() ? r.failure().errorText : '';
    if (!/ERR_ABORTED/.test(why)) problems.push('failed to load ' + r.url() + ' ' + why);
  });
  page.on('response', (r) => { if (r.status() >= 400) problems.push('HTTP ' + r.status() + ' ' + r.url()); });
  await page.goto(url);
  return { page, problems, requests };
}

// What the slide frame shows: the mode of pptview.htm and what PPTSld holds.
async function slideState(page) {
  const top = page.frame({ name: 'PPTTop' });
  if (!top) return null;
  const view = await top.evaluate(() => ({
    mode: document.body.className,
    img: document.getElementById('slideImage').currentSrc,
    imgLoaded: document.getElementById('slideImage').complete && document.getElementById('slideImage').naturalWidth > 0,
    flash: document.getElementById('flash').getAttribute('data-state'),
    flashText: document.getElementById('flash').textContent,
  }));
  const sld = page.frame({ name: 'PPTSld' });
  view.page = sld ? sld.url() : '';
  view.pageText = '';
  if (sld && view.mode === 'show-page') {
    try { view.pageText = await sld.evaluate(() => document.body ? document.body.innerText : ''); } catch { /* still loading */ }
  }
  return view;
}

// The item each sample entry must bring on screen.
const EXPECT = [
  (s) => s.mode === 'show-image' && /\/title\.png$/i.test(s.img) && s.imgLoaded,
  (s) => s.mode === 'show-page' && /\/slide0002\.htm$/.test(s.page) && s.pageText.includes('Why synchronize?'),
  (s) => s.mode === 'show-page' && /\/agenda\.htm$/i.test(s.page) && s.pageText.includes('Record the talk'),
  (s, ctx) => s.mode === 'show-flash' && s.flash === (ctx.ruffle ? 'player' : 'fallback'),
  (s) => s.mode === 'show-page' && s.page.endsWith('/ext/external.html') && s.pageText.includes('External project page'),
];

async function expectItem(page, index, ctx, when) {
  await until(async () => {
    const cur = await page.evaluate(() => Kalvio.state.current);
    if (cur !== index) return false;
    const s = await slideState(page);
    return s && EXPECT[index](s, ctx) ? s : false;
  }, 'item ' + index + ' ' + when, 15000);
  const caption = await page.textContent('#kvCaption');
  assert.equal(caption, sampleItems(material)[index].topic, 'caption of item ' + index);
}

async function videoTime(page) {
  return page.evaluate(() => document.querySelector('video').currentTime);
}

async function screenshots(page, name) {
  fs.mkdirSync(out, { recursive: true });
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.waitForTimeout(300);
  await page.screenshot({ path: path.join(out, name + '-desktop.png') });
  await page.setViewportSize({ width: 390, height: 844 });
  await page.waitForTimeout(300);
  const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
  assert.ok(overflow <= 0, name + ': the phone layout is ' + overflow + ' px wider than the screen');
  const stacked = await page.evaluate(() => {
    const r = (s) => document.querySelector(s).getBoundingClientRect();
    return { stage: r('.kv-stage'), media: r('.kv-media'), side: r('.kv-side') };
  });
  for (const [k, b] of Object.entries(stacked)) {
    assert.ok(b.width <= 390 && b.width > 300, name + ': ' + k + ' is ' + b.width + ' px wide on a phone');
  }
  await page.screenshot({ path: path.join(out, name + '-phone.png'), fullPage: true });
  await page.setViewportSize({ width: 1280, height: 800 });
}

// The common walk through a presentation page. ctx: { ruffle, autoStart, name }.
async function walkPresentation(page, problems, ctx) {
  await until(() => page.evaluate(() => document.body.classList.contains('kv-loaded')), 'the data script');
  await until(() => page.evaluate(() => !Kalvio.state.useVirtual && document.querySelector('video').readyState >= 1), 'the media');
  if (ctx.autoStart) {
    await until(() => page.evaluate(() => !document.querySelector('video').paused || document.body.classList.contains('kv-needs-start')),
      'the automatic start');
    await page.evaluate(() => { const v = document.querySelector('video'); v.pause(); v.currentTime = 0; });
  } else {
    assert.equal(await page.evaluate(() => document.querySelector('video').paused), true, 'g_AutoStart false leaves the media paused');
  }

  // Presentation information.
  assert.equal(await page.textContent('#kvTitle'), SAMPLE_INFO.title);
  assert.equal(await page.title(), SAMPLE_INFO.title);
  assert.equal(await page.evaluate(() => document.querySelectorAll('#kvPresenter br').length), 1, 'presenter keeps its line break');
  assert.equal(await page.textContent('#kvPresenter'), 'Dana WhitfieldProduct team');
  assert.match(await page.textContent('#kvIntro'), /plays anywhere\.Use the contents/);
  assert.ok(await page.isVisible('#kvIntro'));
  await until(() => page.evaluate(() => { const l = document.getElementById('kvLogo'); return !l.hidden && l.naturalWidth > 0; }), 'the logo');

  // Outline by levels: two level-1 entries, two level-2 entries below the first, one
  // level-3 entry below the agenda, which starts folded (nChild 1).
  const outline = await page.evaluate(() => {
    const top = [...document.querySelectorAll('#kvOutline > li')];
    const sub = top[0].querySelectorAll(':scope > ol > li');
    const deep = sub[1] ? sub[1].querySelectorAll(':scope > ol > li') : [];
    return {
      top: top.map((li) => li.querySelector('.kv-entry-topic').textContent),
      sub: [...sub].map((li) => li.querySelector('.kv-entry-topic').textContent),
      deep: [...deep].map((li) => li.querySelector('.kv-entry-topic').textContent),
      folded: sub[1] ? sub[1].classList.contains('kv-folded') : null,
    };
  });
  assert.deepEqual(outline, {
    top: ['Welcome to "Kalvio"', 'Project site'],
    sub: ['Why synchronize?', 'Agenda & goals'],
    deep: ['Animated intro'],
    folded: true,
  });

  // At 0 s the first item shows.
  await expectItem(page, 0, ctx, 'at 0 s');

  // A seek of the media to 4.5 s brings the agenda (4 s).
  await page.evaluate(() => { document.querySelector('video').currentTime = 4.5; });
  await expectItem(page, 2, ctx, 'after a seek to 4.5 s');

  // A click on an outline entry seeks the media to that entry.
  await page.click('.kv-entry-button:has-text("Why synchronize?")');
  await expectItem(page, 1, ctx, 'after a click on its outline entry');
  assert.ok(Math.abs((await videoTime(page)) - 2) < 0.1, 'the media went to 2 s, not ' + (await videoTime(page)));

  // The keyboard: next item twice (Flash file, then web address), previous once.
  await page.evaluate(() => document.activeElement && document.activeElement.blur());
  await page.keyboard.press('ArrowRight');
  await expectItem(page, 2, ctx, 'after ArrowRight');
  await page.keyboard.press('ArrowRight');
  await expectItem(page, 3, ctx, 'after a second ArrowRight');
  if (ctx.ruffle) {
    const top = page.frame({ name: 'PPTTop' });
    await until(() => top.evaluate(() => {
      const p = document.querySelector('ruffle-player');
      const m = p && p.ruffle && p.ruffle().metadata;
      return m ? m.width === 550 && m.height === 400 : false;
    }), 'Ruffle to load the Flash file', 60000); // compiling its WebAssembly takes long on a busy machine
  } else {
    const s = await slideState(page);
    assert.match(s.flashText, /web server/, 'the Flash fallback says why');
  }
  assert.equal(await page.evaluate(() => document.querySelector('#kvOutline .kv-folded')), null, 'the current entry was unfolded');
  await page.keyboard.press('n');
  await expectItem(page, 4, ctx, 'after N');
  await page.keyboard.press('ArrowLeft');
  await expectItem(page, 3, ctx, 'after ArrowLeft');

  // Space plays and pauses.
  await page.keyboard.press('Space');
  await until(() => page.evaluate(() => !document.querySelector('video').paused && document.body.classList.contains('kv-playing')), 'play after Space');
  const t0 = await videoTime(page);
  await until(async () => (await videoTime(page)) > t0 + 0.3, 'the media to advance');
  await page.keyboard.press('Space');
  await until(() => page.evaluate(() => document.querySelector('video').paused), 'pause after Space');

  // Back to the start for the pictures.
  await page.click('.kv-entry-button:has-text("Welcome")');
  await expectItem(page, 0, ctx, 'before the screenshots');
  await screenshots(page, ctx.name);
  assert.deepEqual(problems, [], 'no script errors and no missing files');
}

before(async () => {
  root = fs.mkdtempSync(path.join(os.tmpdir(), 'kalvio-web-'));
  server = await startServer(root);
  fs.mkdirSync(path.join(root, 'ext'));
  writePage(path.join(root, 'ext', 'external.html'), { title: 'External project page', body: '<p>Served from another address.</p>' });
  browser = await launch();
  previewBrowser = await launch(['--allow-file-access-from-files']);
  material = await makeSampleMaterial(browser.context, path.join(root, 'material'), { webAddress: server.base + '/ext/external.html' });
});

after(async () => {
  if (browser) await browser.close();
  if (previewBrowser) await previewBrowser.close();
  if (server) await server.stop();
  if (root && !process.env.KALVIO_KEEP) fs.rmSync(root, { recursive: true, force: true });
});

for (const t of TEMPLATES) {
  describe('template ' + t.dir, () => {
    const autoStart = t.dir === 'Studio';
    const params = () => ({
      templateDir: path.join(lib, t.dir), style: t.style, family: t.family, sharesDir: shares,
      media: material.media, logo: material.logo, items: sampleItems(material), conversionDir: material.conversionDir,
      autoStart, ...SAMPLE_INFO, ruffleDir,
    });

    test('is a complete template folder', () => {
      const dir = path.join(lib, t.dir);
      assert.ok(fs.existsSync(path.join(dir, 'preview.jpg')), 'preview.jpg');
      assert.equal((t.family === 'rm'), t.dir.slice(0, 2).toLowerCase() === 'rm', 'family by folder name');
      const page = fs.readFileSync(path.join(dir, 'default.htm'), 'utf8');
      const xml = path.join(dir, 'details.xml');
      if (fs.existsSync(xml)) {
        const d = fs.readFileSync(xml, 'utf8');
        assert.match(d, /^<\?xml[^>]*\?>\s*<KalvioTemplate>/);
        for (const name of ['TemplateName', 'TemplateVersion', 'VideoFormat', 'HasVideo', 'HasAudio', 'VideoWidth', 'VideoHeight',
          'PageFormat', 'Resizeable', 'PageWidth', 'PageHeight', 'HasTitle', 'HasTreeMenu', 'HasDescription', 'HasLogo',
          'LogoWidth', 'LogoHeight', 'SlideWidth', 'SlideHeight']) {
          assert.match(d, new RegExp('<' + name + '>[^<]+</' + name + '>'), name + ' in details.xml');
        }
        assert.match(d, new RegExp('<PageFormat>' + t.style + '</PageFormat>'));
      } else {
        assert.ok(fs.existsSync(path.join(dir, 'details.txt')), 'details.txt');
        assert.equal(t.style, 'CSS', 'a template without details.xml is shown as it stands');
      }
      const count = (s) => page.split(s).length - 1;
      assert.equal(count('<$PPTTOP$>'), t.style === 'HTML-Frame' ? 1 : 0);
      assert.equal(count('<$SCRIPTDATA$>'), t.style === 'HTML-Frame' ? 1 : 0);
      for (const id of ['scriptdata', 'PPTTop', t.family === 'rm' ? 'RealPlayer' : 'MediaPlayer']) {
        assert.ok(page.includes('id="' + id + '"'), 'element ' + id);
      }
    });

    test('publication opened from disk', async () => {
      const dest = path.join(root, 'disk-' + t.dir);
      publish(dest, params());
      const { page, problems } = await openPage(browser.context, 'file://' + path.join(dest, 'index.htm'));
      await until(() => page.url().endsWith('/web/default.htm'), 'index.htm to open web/default.htm');
      assert.equal(await page.evaluate(() => decodeURI(document.querySelector('video').currentSrc)),
        'file://' + path.join(dest, 'video', 'talk recording.mp4'));
      await walkPresentation(page, problems, { ruffle: false, autoStart, name: t.dir + '-disk' });
      await page.close();
    });

    test('publication served over HTTP', async () => {
      const dest = path.join(root, 'http-' + t.dir);
      publish(dest, params());
      const { page, problems, requests } = await openPage(browser.context, server.base + '/http-' + t.dir + '/index.htm');
      await until(() => page.url().endsWith('/web/default.htm'), 'index.htm to open web/default.htm');
      await until(() => page.evaluate(() => document.querySelector('video').currentSrc), 'a media source');
      assert.equal(await page.evaluate(() => document.querySelector('video').currentSrc),
        server.base + '/http-' + t.dir + '/video/talk%20recording.mp4');
      const playlist = server.base + '/http-' + t.dir + '/' + (t.family === 'rm' ? 'index.ram' : 'index.asx');
      assert.ok(requests.includes(playlist), 'the page read ' + playlist);
      assert.ok(!requests.some((u) => u.endsWith('/playlist.js')), 'over HTTP the playlist itself is read');
      await walkPresentation(page, problems, { ruffle: true, autoStart, name: t.dir + '-http' });
      await page.close();
    });

    test('preview as the program shows it', async () => {
      const work = path.join(root, 'work-' + t.dir);
      const p = params();
      const pv = preview(work, { ...p, autoStart: false });
      const { page, problems } = await openPage(previewBrowser.context, pv.pageUrl);
      // What the program does once the page has loaded.
      await page.evaluate(({ pv, family }) => {
        document.getElementById('scriptdata').src = pv.dataUrl;
        if (!pv.assembled) document.getElementById('PPTTop').src = pv.slideFrame;
        if (family === 'rm') {
          document.getElementById('RealPlayer').SetSource(pv.playlistUrl);
        } else {
          const mp = document.getElementById('MediaPlayer');
          mp.URL = pv.playlistUrl;
          mp.fileName = pv.media;
        }
      }, { pv, family: t.family });
      await until(() => page.evaluate(() => document.body.classList.contains('kv-loaded') && Kalvio.state.items.length), 'the data script');
      await until(() => page.evaluate(() => !Kalvio.state.useVirtual), 'the media');
      assert.equal(await page.evaluate(() => decodeURI(document.querySelector('video').currentSrc)), 'file://' + material.media);
      assert.equal(await page.evaluate(() => Kalvio.state.items.length), 5);
      await expectItem(page, 0, { ruffle: false }, 'at 0 s');
      await page.evaluate(() => { document.querySelector('video').currentTime = 8.2; });
      await expectItem(page, 4, { ruffle: false }, 'after a seek to 8.2 s');
      await page.click('.kv-entry-button:has-text("Agenda")');
      await expectItem(page, 2, { ruffle: false }, 'after a click on its outline entry');
      assert.deepEqual(problems, []);
      await page.close();
    });
  });
}
