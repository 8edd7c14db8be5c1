// The shares pages (start pages, slide frame pages, slide scripts) and the parts of
// the page engine that the template walk does not reach: playlist forms, the
// start offset, texts that look like markup, media that cannot be played.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launch, startServer } from './lib/browser.mjs';
import { makeSampleMaterial, sampleItems, SAMPLE_INFO, writeSlidePage } from './lib/fixtures.mjs';
import { publish, asxText, ramText } from './lib/generator.mjs';
import { templateLib as lib, shares } from './lib/paths.mjs';

let root, browser, material;

async function until(fn, what, timeout = 10000) {
  const end = Date.now() + timeout;
  for (;;) {
    try { const v = await fn(); if (v) return v; } catch { /* not yet */ }
    if (Date.now() > end) assert.fail('timed out waiting for ' + what);
    await new Promise((r) => setTimeout(r, 100));
  }
}

async function open(url) {
  const page = await browser.context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(url);
  return { page, errors };
}

function publishSample(name, extra = {}) {
  const dest = path.join(root, name);
  const t = extra.template || { dir: 'default', style: 'CSS', family: 'wm' };
  publish(dest, {
    templateDir: path.join(lib, t.dir), style: t.style, family: t.family, sharesDir: shares,
    media: material.media, logo: material.logo, items: sampleItems(material), conversionDir: material.conversionDir,
    autoStart: false, ...SAMPLE_INFO, ...extra,
  });
  return dest;
}

before(async () => {
  root = fs.mkdtempSync(path.join(os.tmpdir(), 'kalvio-pages-'));
  browser = await launch();
  material = await makeSampleMaterial(browser.context, path.join(root, 'material'), { webAddress: 'http://127.0.0.1:9/none.html' });
});

after(async () => {
  if (browser) await browser.close();
  if (root) fs.rmSync(root, { recursive: true, force: true });
});

describe('start pages', () => {
  test('index-pop.htm opens web/default.htm in a window of its own, and again from its button', async () => {
    const dest = publishSample('pop', { popWin: true });
    const page = await browser.context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    const popup = page.waitForEvent('popup');
    await page.goto('file://' + path.join(dest, 'index.htm'));
    const win = await popup;
    await until(() => win.url().endsWith('/web/default.htm'), 'the pop-up to load');
    assert.ok(page.url().endsWith('/index.htm'), 'the start page stays');
    assert.match(await page.textContent('#status'), /open in another window/);
    await win.close();
    const again = page.waitForEvent('popup');
    await page.click('#start');
    const win2 = await again;
    await until(() => win2.url().endsWith('/web/default.htm'), 'the second pop-up to load');
    await win2.close();
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe('slide frame pages', () => {
  test('ppttop.htm holds PPTTop, which holds pptview.htm with PPTSld, where the program places a slide page', async () => {
    const conv = material.conversionDir;
    const { page, errors } = await open('file://' + path.join(conv, 'ppttop.htm'));
    const top = page.frame({ name: 'PPTTop' });
    assert.ok(top.url().endsWith('/pptview.htm'));
    const sld = page.frame({ name: 'PPTSld' });
    assert.equal(sld.url(), 'about:blank');
    assert.equal(sld.parentFrame(), top);
    // The slide view sets the location of PPTSld itself.
    await top.evaluate((u) => { frames.PPTSld.location = u; }, 'file://' + path.join(conv, 'slide0002.htm'));
    await until(() => page.frame({ name: 'PPTSld' }).url().endsWith('slide0002.htm'), 'the slide page');
    const fit = await until(() => page.frame({ name: 'PPTSld' }).evaluate(() => {
      const r = document.querySelector('.slide').getBoundingClientRect();
      return r.width > 0 && Math.abs(r.width / r.height - 4 / 3) < 0.01 ? { r: r.toJSON(), w: innerWidth, h: innerHeight } : null;
    }), 'the slide page to fit its frame');
    assert.ok(fit.r.width <= fit.w + 0.5 && fit.r.height <= fit.h + 0.5, 'fits: ' + JSON.stringify(fit));
    assert.ok(Math.abs(fit.r.width - fit.w) < 1 || Math.abs(fit.r.height - fit.h) < 1, 'fills one side: ' + JSON.stringify(fit));
    assert.deepEqual(errors, []);
    await page.close();
  });

  // The slide frame loads beside the rest of the page: it may say it is ready before the page
  // has finished parsing and bound its elements. The first item must still come on screen.
  test('a slide frame ready before its page has finished loading still shows the first item', async () => {
    const dest = publishSample('early-frame', { template: { dir: 'rmdefault', style: 'HTML-Frame', family: 'rm' } });
    const pagePath = path.join(dest, 'web', 'default.htm');
    fs.writeFileSync(pagePath, fs.readFileSync(pagePath, 'utf8').replace('</body>', '<script src="slow.js"></script></body>'));
    const server = await startServer(root);
    const page = await browser.context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    let frameLoaded = false;
    page.on('framenavigated', (f) => { if (f.name() === 'PPTTop' && f.url().endsWith('/pptview.htm')) frameLoaded = true; });
    // The page's last script comes only once the slide frame has loaded and said it is ready.
    await page.route('**/slow.js', async (route) => {
      const end = Date.now() + 10000;
      while (!frameLoaded && Date.now() < end) await new Promise((r) => setTimeout(r, 50));
      await new Promise((r) => setTimeout(r, 500));
      await route.fulfill({ contentType: 'text/javascript', body: 'window.slowDone = true;' });
    });
    try {
      await page.goto(server.base + '/early-frame/web/default.htm', { waitUntil: 'commit' });
      await until(() => page.evaluate(() => window.slowDone === true && document.body.classList.contains('kv-loaded')), 'the page', 20000);
      assert.ok(frameLoaded, 'the slide frame loaded before the page finished');
      await until(() => page.evaluate(() => Kalvio.state.current === 0 && Kalvio.state.frameReady), 'the first item');
      const top = page.frame({ name: 'PPTTop' });
      await until(() => top.evaluate(() => document.body.className === 'show-image'), 'the first item in the slide frame');
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
      await server.stop();
    }
  });

  test('script.js zooms an older slide page to its frame', async () => {
    const dir = path.join(root, 'old-export');
    fs.mkdirSync(dir, { recursive: true });
    fs.copyFileSync(path.join(shares, 'script.js'), path.join(dir, 'script.js'));
    writeSlidePage(path.join(dir, 'slide0001.htm'), { title: 'Old export', lines: ['one'] });
    fs.writeFileSync(path.join(dir, 'host.htm'), '<!DOCTYPE html><body style="margin:0"><iframe name="f" src="slide0001.htm" style="width:480px;height:360px;border:0"></iframe>');
    const { page, errors } = await open('file://' + path.join(dir, 'host.htm'));
    const zoom = await until(() => page.frame({ name: 'f' }).evaluate(() => document.body.style.zoom), 'the zoom');
    assert.equal(Number(zoom), 0.5);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('the frame page shows nothing it is not asked to by its parent, and no script address', async () => {
    const { page, errors } = await open('file://' + path.join(shares, 'pptview.htm'));
    await page.evaluate(() => window.postMessage({ kalvio: 'show', kind: 5, href: 'file:///etc/hostname' }, '*'));
    await page.waitForTimeout(200);
    assert.equal(page.frame({ name: 'PPTSld' }).url(), 'about:blank', 'a message from itself is not its parent');
    // Inside a page: a javascript: address is refused.
    fs.writeFileSync(path.join(root, 'host2.htm'), '<!DOCTYPE html><iframe name="PPTTop" src="' + 'file://' + path.join(shares, 'pptview.htm') + '"></iframe>');
    const host = await open('file://' + path.join(root, 'host2.htm'));
    await host.page.evaluate(() => frames.PPTTop.postMessage({ kalvio: 'show', kind: 5, href: 'javascript:parent.hacked=1' }, '*'));
    await host.page.waitForTimeout(300);
    const mode = await host.page.frame({ name: 'PPTTop' }).evaluate(() => document.body.className);
    assert.equal(mode, 'show-empty');
    assert.equal(await host.page.evaluate(() => window.hacked), undefined);
    assert.deepEqual([...errors, ...host.errors], []);
    await page.close();
    await host.page.close();
  });
});

describe('page engine', () => {
  test('reads both playlist forms and the references they hold', async () => {
    const dest = publishSample('units');
    const { page, errors } = await open('file://' + path.join(dest, 'web', 'default.htm'));
    const cases = [
      // [playlist text, playlist address, expected media address, expected start]
      [asxText('video/talk.mp4'), 'http://h/p/index.asx', 'http://h/p/video/talk.mp4', 0],
      [asxText('video/a b#1.mp4', 2.5), 'http://h/p/index.asx', 'http://h/p/video/a%20b%231.mp4', 2.5],
      [asxText('/home/u/My Talk.mp4'), 'file:///tmp/previewdir/index.asx', 'file:///home/u/My%20Talk.mp4', 0],
      [asxText('http://media.example/talk.mp4'), 'http://h/p/index.asx', 'http://media.example/talk.mp4', 0],
      [ramText('video/talk.rm'), 'http://h/p/index.ram', 'http://h/p/video/talk.rm', 0],
      [ramText('/home/u/talk.mp4'), 'file:///tmp/previewdir/index.ram', 'file:///home/u/talk.mp4', 0],
      [ramText('http://media.example/x.mp4', false), 'http://h/p/index.ram', 'http://media.example/x.mp4', 0],
      [ramText('C:\\media\\talk.rm'), 'file:///tmp/index.ram', 'file:///C:/media/talk.rm', 0],
      // Names that mean something in an address or in the playlist itself.
      [asxText('video/a "q" & <b> \'c\' 50%?.mp4'), 'http://h/p/index.asx', 'http://h/p/video/a%20%22q%22%20&%20%3Cb%3E%20\'c\'%2050%25%3F.mp4', 0],
      [asxText('/home/u/C# talk/back\\slash\nx.mp4'), 'file:///tmp/index.asx', 'file:///home/u/C%23%20talk/back%5Cslash%0Ax.mp4', 0],
      [ramText('/home/u/C# talk/50%.mp4'), 'file:///tmp/index.ram', 'file:///home/u/C%23%20talk/50%25.mp4', 0],
      [ramText('video/a b#1\\c.rm'), 'http://h/p/index.ram', 'http://h/p/video/a%20b%231/c.rm', 0],
    ];
    const got = await page.evaluate((cases) => cases.map(([text, base]) => {
      const pl = Kalvio.parsePlaylist(text);
      return [Kalvio.resolveRef(pl.ref, base, true), pl.start];
    }), cases);
    assert.deepEqual(got, cases.map((c) => [c[2], c[3]]));
    // The data script's references: the preview's encoded file URLs are taken as they are, a
    // published name is encoded, a backslash stays part of it.
    const refs = [
      ['file:///home/u/C%23%20talk/x%25.png', 'file:///home/u/C%23%20talk/x%25.png'],
      ['a b#1?\\c%.png', 'http://h/p/web/a%20b%231%3F%5Cc%25.png'],
      ['http://example.org/a?b=1#c', 'http://example.org/a?b=1#c'],
    ];
    assert.deepEqual(await page.evaluate((refs) => refs.map(([r]) => Kalvio.resolveRef(r, 'http://h/p/web/default.htm')), refs),
      refs.map((r) => r[1]));
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('a start offset: the media begins at STARTTIME and the shifted items follow it', async () => {
    const dest = publishSample('offset', { startOffset: 2 });
    assert.match(fs.readFileSync(path.join(dest, 'index.asx'), 'latin1'), /<STARTTIME VALUE= "00:00:02.000"\/>/);
    const { page, errors } = await open('file://' + path.join(dest, 'web', 'default.htm'));
    await until(() => page.evaluate(() => document.querySelector('video').readyState >= 1), 'the media');
    // The title (-2000 ms) and the slide page (0 ms) have both come: the later one shows.
    await until(() => page.evaluate(() => Kalvio.state.current === 1), 'item 1 at the start');
    assert.ok(Math.abs(await page.evaluate(() => document.querySelector('video').currentTime) - 2) < 0.05);
    await page.click('.kv-entry-button:has-text("Agenda")');
    assert.ok(Math.abs(await page.evaluate(() => document.querySelector('video').currentTime) - 4) < 0.05, 'agenda at 2 s of the presentation is 4 s of the media');
    assert.deepEqual(errors, []);
    await page.close();
  });

  for (const template of [{ dir: 'default', style: 'CSS', family: 'wm' }, { dir: 'Studio', style: 'HTML-Frame', family: 'wm' }]) {
    test('texts that look like markup are shown as typed (' + template.style + ')', async () => {
      const title = 'A <b>bold</b> & "quoted" \\ title</script><img src=x onerror="window.hacked=1">';
      const dest = publishSample('texts-' + template.dir, { template, title, presenter: 'Line one\r\nLine two' });
      const { page, errors } = await open('file://' + path.join(dest, 'web', 'default.htm'));
      await until(() => page.evaluate(() => document.body.classList.contains('kv-loaded')), 'the data');
      assert.equal(await page.textContent('#kvTitle'), title);
      assert.equal(await page.evaluate(() => document.querySelectorAll('#kvTitle *').length), 0);
      assert.equal(await page.evaluate(() => document.querySelectorAll('#kvPresenter br').length), 1);
      await page.waitForTimeout(200);
      assert.equal(await page.evaluate(() => window.hacked), undefined);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }

  for (const template of [{ dir: 'default', style: 'CSS', family: 'wm' }, { dir: 'Studio', style: 'HTML-Frame', family: 'wm' }]) {
    test('an address with "&" in its query is followed as written (' + template.style + ')', async () => {
      const address = 'http://127.0.0.1:9/search?q=a&lang=en&x=%3C';
      const items = [...sampleItems(material), { file: address, topic: 'Search', time: 9000, pptNum: -6, level: 1, child: 0 }];
      const dest = publishSample('amp-' + template.dir, { template, items });
      const { page, errors } = await open('file://' + path.join(dest, 'web', 'default.htm'));
      await until(() => page.evaluate(() => document.body.classList.contains('kv-loaded')), 'the data');
      const got = await page.evaluate(() => Kalvio.state.items.map((it) => it.url).filter((u) => u.indexOf('search') >= 0));
      assert.deepEqual(got, [address]);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
  test('a publication of WMV media plays the playable copy beside it, and says so when there is none', async () => {
    for (const withCopy of [true, false]) {
      const dest = publishSample(withCopy ? 'wmv-copy' : 'wmv-alone');
      const text = asxText('video/talk.wmv');
      fs.writeFileSync(path.join(dest, 'index.asx'), text, 'latin1');
      fs.writeFileSync(path.join(dest, 'playlist.js'), 'g_PlaylistText = ' + JSON.stringify(text) + ';\r\n');
      fs.writeFileSync(path.join(dest, 'video', 'talk.wmv'), Buffer.alloc(4096, 7));
      if (withCopy) fs.copyFileSync(material.media, path.join(dest, 'video', 'talk.wmv.mp4'));
      const { page, errors } = await open('file://' + path.join(dest, 'web', 'default.htm'));
      if (withCopy) {
        await until(() => page.evaluate(() => !Kalvio.state.useVirtual && document.querySelector('video').readyState >= 1), 'the copy');
        assert.match(await page.evaluate(() => document.querySelector('video').currentSrc), /\/video\/talk\.wmv\.mp4$/);
      } else {
        await until(() => page.evaluate(() => document.body.classList.contains('kv-media-problem')), 'the media note');
      }
      assert.deepEqual(errors, []);
      await page.close();
    }
  });

  test('media that a browser cannot play: the slides follow a silent clock and say so', async () => {
    const dest = publishSample('rtsp', { template: { dir: 'rmLecture', style: 'CSS', family: 'rm' } });
    fs.writeFileSync(path.join(dest, 'index.ram'), ramText('rtsp://media.example/talk.rm', false));
    fs.writeFileSync(path.join(dest, 'playlist.js'), 'g_PlaylistText = ' + JSON.stringify(ramText('rtsp://media.example/talk.rm', false)) + ';\r\n');
    const { page, errors } = await open('file://' + path.join(dest, 'web', 'default.htm'));
    await until(() => page.evaluate(() => document.body.classList.contains('kv-media-problem')), 'the media note');
    assert.match(await page.textContent('#kvMediaNote'), /cannot be played in a web browser/);
    await until(() => page.evaluate(() => Kalvio.state.current === 0), 'the first item');
    await page.click('#kvPlay');
    await until(() => page.evaluate(() => Kalvio.player.time() > 0.3), 'the clock to run');
    // The clock goes on running after the jump: allow for the time the click took.
    const clicked = Date.now();
    await page.click('.kv-entry-button:has-text("Project site")');
    const state = await page.evaluate(() => ({ current: Kalvio.state.current, time: Kalvio.player.time() }));
    const since = (Date.now() - clicked) / 1000;
    assert.equal(state.current, 4);
    assert.ok(state.time >= 7.95 && state.time <= 8 + since + 0.1, 'the clock jumped to 8 s, not ' + state.time);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('without a data script the page stays whole and says it has no items', async () => {
    const dest = publishSample('nodata');
    fs.rmSync(path.join(dest, 'web', 'datatable.js'));
    const { page, errors } = await open('file://' + path.join(dest, 'web', 'default.htm'));
    await until(() => page.evaluate(() => document.body.classList.contains('kv-loaded')), 'the page');
    assert.ok(await page.isVisible('#kvOutlineEmpty'));
    assert.equal(await page.textContent('#kvTitle'), 'Presentation');
    assert.deepEqual(errors, []);
    await page.close();
  });
});
