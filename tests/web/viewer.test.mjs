// What the audience gets around the slides, on a publication of every shipped template, in
// Debian's Chromium (playwright-core) and in Firefox ESR (puppeteer-core over WebDriver BiDi):
// captions with their CC button, the chapters track and the current chapter, the search over
// topics and slide text, links to a moment, the playback speed, keyboard use and axe-core.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { launch, launchFirefox, FIREFOX } from './lib/browser.mjs';
import { makeSampleMaterial, sampleItems, SAMPLE_INFO } from './lib/fixtures.mjs';
import { publish } from './lib/generator.mjs';
import { TEMPLATES } from '../../web/build-templates.mjs';
import { templateLib as lib, shares } from './lib/paths.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const out = path.join(here, 'out');
const axePath = createRequire(path.join(here, '..', '..', 'web', 'package.json')).resolve('axe-core/axe.min.js');

// The WebVTT that the program writes for this SubRip file (the conversion itself is tested with
// the program's generation tests):
//   1 / 00:00:00,500 --> 00:00:03,000 / Hello and <i>welcome</i>
//   2 / 00:00:05,000 --> 00:00:07,000 / Second caption
const CAPTIONS_VTT = 'WEBVTT\n\n00:00:00.500 --> 00:00:03.000\nHello and <i>welcome</i>\n\n' +
  '00:00:05.000 --> 00:00:07.000\nSecond caption\n';

// Words that only a slide's text holds: the search must find them there.
const SLIDE_TEXTS = ['One video, many slides', 'Slides change with the talk\nCafé au lait', '', 'Photosynthesis explained', ''];

const BROWSERS = (process.env.KALVIO_BROWSERS || 'chromium,firefox').split(',').map((b) => b.trim()).filter(Boolean);

let root, material, materialBrowser;
const published = {};

async function until(fn, what, timeout = 10000) {
  const end = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      last = await fn();
      if (last) return last;
    } catch (e) { last = e.message; }
    if (Date.now() > end) assert.fail('timed out waiting for ' + what + (last !== undefined ? ' (last: ' + JSON.stringify(last) + ')' : ''));
    await new Promise((r) => setTimeout(r, 100));
  }
}

before(async () => {
  root = fs.mkdtempSync(path.join(os.tmpdir(), 'kalvio-viewer-'));
  fs.mkdirSync(out, { recursive: true });
  materialBrowser = await launch();
  material = await makeSampleMaterial(materialBrowser.context, path.join(root, 'material'), { webAddress: 'http://127.0.0.1:9/none.html' });
  await materialBrowser.close();
  materialBrowser = null;
  const items = sampleItems(material).map((it, i) => ({ ...it, slideText: SLIDE_TEXTS[i] }));
  for (const t of TEMPLATES) {
    const dest = path.join(root, t.dir);
    published[t.dir] = publish(dest, {
      templateDir: path.join(lib, t.dir), style: t.style, family: t.family, sharesDir: shares,
      media: material.media, logo: material.logo, items, conversionDir: material.conversionDir,
      autoStart: false, captionsVtt: CAPTIONS_VTT, ...SAMPLE_INFO,
    });
  }
});

after(async () => {
  if (materialBrowser) await materialBrowser.close();
  if (root) fs.rmSync(root, { recursive: true, force: true });
});

// One browser: its pages speak the same few calls in both drivers.
async function openBrowser(name) {
  if (name === 'firefox') {
    const b = await launchFirefox();
    return { newPage: () => b.newPage(), close: () => b.close() };
  }
  const b = await launch();
  return { newPage: () => b.context.newPage(), close: () => b.close() };
}

async function openPage(browser, url) {
  const page = await browser.newPage();
  const errors = [];
  // Errors of the page's own scripts. Firefox also reports the driver's failed reach into a frame
  // that is between documents ("__bidi_args" on a cross-origin object): the driver's, not the page's.
  page.on('pageerror', (e) => {
    const text = String(e && e.message || e);
    if (!/__bidi_args/.test(text)) errors.push(text);
  });
  await page.goto(url);
  await until(() => page.evaluate(() => window.Kalvio && Kalvio.state.dataLoaded && window.KalvioViewer &&
    KalvioViewer.captions.cues.length > 0), 'the page and its captions to load');
  return { page, errors };
}

const pageUrl = (t, hash = '') => 'file://' + published[t.dir].page + hash;

async function captionShown(page) {
  return page.evaluate(() => {
    const box = document.getElementById('kvCaptions');
    return box.hidden || getComputedStyle(box).display === 'none' ? null : box.textContent;
  });
}

for (const browserName of BROWSERS) {
  describe('viewer in ' + browserName, () => {
    let browser;
    before(async () => {
      if (browserName === 'firefox' && !fs.existsSync(FIREFOX)) throw new Error('Firefox ESR not found at ' + FIREFOX + ' (apt-get install firefox-esr)');
      browser = await openBrowser(browserName);
    });
    after(async () => { if (browser) await browser.close(); });

    for (const t of TEMPLATES) {
      test(t.dir + ': captions at their times with the CC button and C, chapters, search, speed', async () => {
        const { page, errors } = await openPage(browser, pageUrl(t));

        // Captions: shown from their start to their end, off and on again.
        const seekTo = (s) => page.evaluate((x) => Kalvio.player.seek(x), s);
        await seekTo(1);
        assert.equal(await until(() => captionShown(page), 'the first caption'), 'Hello and welcome');
        await seekTo(4);
        await until(async () => (await captionShown(page)) === null, 'no caption between the two');
        await seekTo(5.5);
        assert.equal(await until(() => captionShown(page), 'the second caption'), 'Second caption');
        assert.equal(await page.evaluate(() => document.getElementById('kvCC').getAttribute('aria-pressed')), 'true');
        await page.click('#kvCC');
        assert.equal(await page.evaluate(() => document.getElementById('kvCC').getAttribute('aria-pressed')), 'false');
        assert.equal(await captionShown(page), null, 'CC off hides the captions');
        await page.evaluate(() => document.activeElement && document.activeElement.blur());
        await page.keyboard.press('c');
        assert.equal(await until(() => captionShown(page), 'C to bring the captions back'), 'Second caption');
        const tracks = await page.evaluate(() => Array.from(Kalvio.video().textTracks).map((tt) => ({
          kind: tt.kind, cues: Array.from(tt.cues || []).map((c) => [c.startTime, c.endTime, c.text]),
        })));
        assert.deepEqual(tracks.find((tt) => tt.kind === 'captions').cues.map((c) => c[0]), [0.5, 5]);

        // Chapters: the first-level entries, each until the next; the contents mark the chapter.
        const chapters = tracks.find((tt) => tt.kind === 'chapters');
        assert.ok(chapters, 'a chapters track');
        assert.deepEqual(chapters.cues.map((c) => [c[0], c[2]]), [[0, 'Welcome to "Kalvio"'], [8, 'Project site']]);
        assert.equal(chapters.cues[0][1], 8);
        await page.evaluate(() => Kalvio.goToItem(2));
        const marked = await page.evaluate(() => Array.from(document.querySelectorAll('.kv-chapter-current .kv-entry-button'))
          .map((b) => b.getAttribute('data-index')));
        assert.equal(marked[0], '0', 'the chapter of the third entry is the first one');

        // Search: a word only the fourth slide's text holds, then accents and case folded.
        await page.focus('#kvSearch');
        await page.keyboard.type('photosynth');
        await until(() => page.evaluate(() => document.querySelectorAll('#kvSearchResults button').length === 1), 'one result');
        await page.keyboard.press('Enter');
        await until(() => page.evaluate(() => Kalvio.state.current === 3), 'the search to jump to the fourth entry');
        assert.ok(Math.abs(await page.evaluate(() => Kalvio.player.time()) - 6) < 0.3, 'at the entry\'s moment');
        await page.evaluate(() => { const s = document.getElementById('kvSearch'); s.value = ''; s.focus(); });
        await page.keyboard.type('CAFE');
        await until(() => page.evaluate(() => {
          const r = Array.from(document.querySelectorAll('#kvSearchResults .kv-result-topic')).map((x) => x.textContent);
          return r.length === 1 && r[0] === 'Why synchronize?';
        }), 'the slide holding "Café"');

        // A slide picture's alternative text: its topic and its words.
        await page.evaluate(() => Kalvio.goToItem(0));
        const frame = () => page.frames().find((f) => /\/pptview\.htm$/.test(f.url()));
        // The topic comes first; the slide's words follow once they are read.
        const alt = () => frame().evaluate(() => document.getElementById('slideImage').alt);
        const words = 'Welcome to "Kalvio". One video, many slides';
        await until(async () => (await alt()) === words, 'the picture\'s text with the slide\'s words');
        assert.equal(await alt(), words);

        // Speed: the control's name, the rate of the media, kept by the browser for this page.
        assert.equal(await page.evaluate(() => document.getElementById('kvSpeed').getAttribute('aria-label')), 'Playback speed');
        await page.evaluate(() => {
          const s = document.getElementById('kvSpeed');
          s.value = '1.5';
          s.dispatchEvent(new Event('change', { bubbles: true }));
        });
        assert.equal(await page.evaluate(() => Kalvio.video().playbackRate), 1.5);
        await page.close();
        const again = await openPage(browser, pageUrl(t));
        assert.equal(await again.page.evaluate(() => document.getElementById('kvSpeed').value), '1.5');
        assert.equal(await again.page.evaluate(() => Kalvio.video().playbackRate), 1.5);
        await again.page.evaluate(() => {
          const s = document.getElementById('kvSpeed');
          s.value = '1';
          s.dispatchEvent(new Event('change', { bubbles: true }));
        });
        await again.page.close();
        assert.deepEqual(errors.concat(again.errors), []);
      });

      test(t.dir + ': links to a moment, copying one, and the keyboard alone', async () => {
        for (const [hash, index, seconds] of [['#t=0:05', 2, 5], ['#t=7', 3, 7], ['#slide=2', 1, 2]]) {
          const { page } = await openPage(browser, pageUrl(t, hash));
          await until(() => page.evaluate((i) => Kalvio.state.current === i, index), hash + ' to open at entry ' + index);
          assert.ok(Math.abs(await page.evaluate(() => Kalvio.player.time()) - seconds) < 0.3, hash + ' opens at ' + seconds + ' s');
          await page.close();
        }

        const { page, errors } = await openPage(browser, pageUrl(t, '#t=7'));
        await until(() => page.evaluate(() => Kalvio.state.current === 3), 'the link');
        await page.click('#kvCopyLink');
        const said = await until(() => page.evaluate(() => document.getElementById('kvStatus').textContent), 'the link to be told');
        assert.match(said, /default\.htm#t=0:07$/);

        // Keyboard only: Space and K play and pause, arrows, Home and End move between entries.
        await page.evaluate(() => document.activeElement && document.activeElement.blur());
        await page.keyboard.press('Home');
        await until(() => page.evaluate(() => Kalvio.state.current === 0), 'Home');
        await page.keyboard.press('ArrowRight');
        await until(() => page.evaluate(() => Kalvio.state.current === 1), 'the right arrow');
        await page.keyboard.press('End');
        await until(() => page.evaluate(() => Kalvio.state.current === 4), 'End');
        await page.keyboard.press('ArrowLeft');
        await until(() => page.evaluate(() => Kalvio.state.current === 3), 'the left arrow');
        await page.keyboard.press('Home');
        await page.keyboard.press(' ');
        await until(() => page.evaluate(() => !Kalvio.player.paused()), 'Space to play');
        await page.keyboard.press('k');
        await until(() => page.evaluate(() => Kalvio.player.paused()), 'K to pause');

        // Every control can be reached with Tab and has a name.
        const unnamed = await page.evaluate(() => Array.from(document.querySelectorAll('button, select, input, a[href]'))
          .filter((e) => !e.hidden && e.offsetParent !== null)
          .filter((e) => e.tabIndex < 0 || !(e.getAttribute('aria-label') || e.textContent.trim() || e.title))
          .map((e) => e.id || e.className));
        assert.deepEqual(unnamed, []);
        await page.close();
        assert.deepEqual(errors, []);
      });

      test(t.dir + ': axe-core finds no serious or critical violation', async () => {
        const { page } = await openPage(browser, pageUrl(t));
        // With the captions, the search results and the help open, so that they are checked too.
        await page.evaluate(() => Kalvio.player.seek(1));
        await until(() => captionShown(page), 'a caption');
        await page.focus('#kvSearch');
        await page.keyboard.type('slide');
        await until(() => page.evaluate(() => document.querySelectorAll('#kvSearchResults button').length > 0), 'results');
        await page.addScriptTag({ path: axePath });
        const violations = await page.evaluate(async () => {
          const r = await axe.run(document, { iframes: false, resultTypes: ['violations'] });
          return r.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
            .map((v) => v.id + ': ' + v.nodes.map((n) => n.target.join(' ')).join(', '));
        });
        if (browserName === 'chromium') await page.screenshot({ path: path.join(out, 'viewer-' + t.dir + '.png') });
        assert.deepEqual(violations, []);
        await page.close();
      });
    }
  });
}
