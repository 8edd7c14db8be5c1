// Plays a published presentation in Debian's Chromium, opened from disk as a viewer opens it,
// and checks that its synchronized items come on screen with the media.
//
//   node tests/web/check-published.mjs PUBLISHED_DIR [--shot FILE.png] [--rate N]
//
// PUBLISHED_DIR is the folder `kalvio publish` wrote (the one holding index.htm). The media
// plays muted from its start (at N times its speed, 1 by default); each item must become the
// current one once the media passes its time, never before and at most 1.5 s (of media time)
// later. Then a click on the contents entry of a later item must move the media to that item's
// time and show it. No page may open a dialog (script of the project would have run). Prints a
// JSON summary (with the items' addresses, the media's and the files that could not be loaded);
// exits 0 when all held, 1 with the reason otherwise.
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch } from './lib/browser.mjs';

const LATE_S = 1.5;  // how long after its time an item may come, in media seconds
const EARLY_S = 0.05; // the page shows an item whose time is within 5 ms as come
const SEEK_S = 0.3;   // how close a click must bring the media to the item's time

class CheckFailed extends Error {}

function fail(message) {
  throw new CheckFailed(message);
}

function parseArguments(argv) {
  const options = { dir: '', shot: '', rate: 1 };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (a === '--shot' || a === '--rate') {
      if (i + 1 >= argv.length) fail(a + ' needs a value');
      const value = argv[++i];
      if (a === '--shot') options.shot = path.resolve(value);
      else {
        options.rate = Number(value);
        if (!(options.rate > 0 && options.rate <= 16)) fail('--rate takes a speed between 0 and 16, not ' + value);
      }
    } else if (a.startsWith('--')) {
      fail('unknown option ' + a);
    } else if (!options.dir) {
      options.dir = path.resolve(a);
    } else {
      fail('unexpected argument ' + a);
    }
  }
  if (!options.dir) fail('usage: node check-published.mjs PUBLISHED_DIR [--shot FILE.png] [--rate N]');
  return options;
}

async function until(fn, what, timeoutMs) {
  const end = Date.now() + timeoutMs;
  let last;
  for (;;) {
    try {
      last = await fn();
      if (last) return last;
    } catch (e) {
      last = e.message; // the page may be between documents
    }
    if (Date.now() > end) fail('timed out waiting for ' + what + (last ? ' (last: ' + JSON.stringify(last) + ')' : ''));
    await new Promise((r) => setTimeout(r, 100));
  }
}

// The items a viewer can reach by playing: an item followed by one at (nearly) the same time is
// passed over at once, as the page shows the last item whose time has come.
function reachable(items) {
  return items.filter((it, i) => i + 1 >= items.length || items[i + 1].time > it.time + 5);
}

async function check(options) {
  const index = path.join(options.dir, 'index.htm');
  if (!fs.existsSync(index)) fail(index + ' does not exist: is ' + options.dir + ' a published presentation?');

  const browser = await launch(['--autoplay-policy=no-user-gesture-required']);
  try {
    const page = await browser.context.newPage();
    const scriptErrors = [];
    page.on('pageerror', (e) => scriptErrors.push(e.message));
    // No page of a publication opens a dialog: one means script from the project ran.
    const dialogs = [];
    page.on('dialog', (d) => { dialogs.push(d.type() + ': ' + d.message()); d.dismiss().catch(() => {}); });
    // Files of the publication the page asked for and did not get.
    const missing = [];
    page.on('requestfailed', (r) => {
      const why = r.failure() ? r.failure().errorText : '';
      if (r.url().startsWith('file:') && !/ERR_ABORTED/.test(why)) missing.push(decodeURI(r.url()));
    });
    await page.goto(pathToFileURL(index).href);

    // index.htm leads to the template's page; its data script lists the items.
    await until(() => page.evaluate(() => typeof Kalvio !== 'undefined' && document.body.classList.contains('kv-loaded')
      && Kalvio.state.items.length > 0), 'the page and its data script with items', 30000);
    await until(() => page.evaluate(() => {
      const v = document.querySelector('video');
      return !Kalvio.state.useVirtual && v && v.readyState >= 1;
    }), 'the media to load', 30000);
    const items = await page.evaluate(() => Kalvio.state.items.map((it) => ({ index: it.index, topic: it.topic, time: it.time, url: it.url })));
    const passes = reachable(items);
    const lastTime = items[items.length - 1].time / 1000;
    const duration = await page.evaluate(() => document.querySelector('video').duration);
    if (isFinite(duration) && duration < lastTime) fail('the media is ' + duration + ' s long; its last item is at ' + lastTime + ' s');

    // Back to the start (a template may start the media itself), then the recorder: every change
    // of the current item with the media time it was seen at.
    await page.evaluate((rate) => {
      const v = document.querySelector('video');
      v.pause();
      v.muted = true;
      v.currentTime = 0;
      v.playbackRate = rate;
      window.__kvSeen = [];
      let last = null;
      const look = () => {
        if (Kalvio.state.current !== last) {
          last = Kalvio.state.current;
          window.__kvSeen.push({ index: last, at: Kalvio.player.time() });
        }
        requestAnimationFrame(look);
      };
      look();
    }, options.rate);
    await until(() => page.evaluate(() => Kalvio.player.time() < 0.2 && document.querySelector('video').paused), 'the media at its start', 10000);
    await page.evaluate(() => {
      window.__kvSeen = [{ index: Kalvio.state.current, at: Kalvio.player.time() }];
      return document.querySelector('video').play();
    });
    const playMs = ((lastTime + LATE_S + 0.5) / options.rate) * 1000 + 20000;
    await until(() => page.evaluate((t) => {
      const v = document.querySelector('video');
      return Kalvio.player.time() >= t || v.ended;
    }, Math.min(lastTime + LATE_S, isFinite(duration) ? duration - 0.05 : lastTime + LATE_S)), 'the media to play past the last item', playMs);
    await page.evaluate(() => document.querySelector('video').pause());
    const seen = await page.evaluate(() => window.__kvSeen);

    const switched = [];
    for (const it of passes) {
      const t = it.time / 1000;
      const early = seen.find((s) => s.index === it.index && s.at < t - EARLY_S);
      if (early) fail('item ' + it.index + ' "' + it.topic + '" (at ' + t + ' s) came early, at ' + early.at.toFixed(3) + ' s');
      const came = seen.find((s) => s.index === it.index);
      if (!came) fail('item ' + it.index + ' "' + it.topic + '" (at ' + t + ' s) never became current; seen: ' + JSON.stringify(seen));
      if (came.at > Math.max(t, 0) + LATE_S) fail('item ' + it.index + ' "' + it.topic + '" (at ' + t + ' s) came late, at ' + came.at.toFixed(3) + ' s');
      switched.push({ index: it.index, topic: it.topic, time: t, seenAt: Number(came.at.toFixed(3)) });
    }
    const order = seen.map((s) => s.index).filter((i) => i >= 0);
    for (let i = 1; i < order.length; i++) {
      if (order[i] < order[i - 1]) fail('the items came out of order while playing: ' + JSON.stringify(order));
    }

    // From the start, a click on the contents entry of a later item.
    await page.evaluate(() => { document.querySelector('video').currentTime = 0; });
    // At the start shows the item at 0 s, or none when the first one comes later.
    const atStart = passes.filter((it) => it.time <= 5);
    const startIndex = atStart.length ? atStart[atStart.length - 1].index : -1;
    await until(() => page.evaluate((i) => Kalvio.state.current === i, startIndex), 'the item at the start after going back there', 10000);
    let target = null;
    // The entry nearest the middle of the later ones, so the picture shows an item mid-way.
    const later = passes.filter((it) => it.index > startIndex);
    const middle = Math.floor(later.length / 2);
    later.sort((a, b) => Math.abs(later.indexOf(a) - middle) - Math.abs(later.indexOf(b) - middle));
    for (const it of later) {
      if (await page.locator('.kv-entry-button[data-index="' + it.index + '"]').isVisible()) { target = it; break; }
    }
    let clicked = null;
    if (later.length) {
      if (!target) fail('no contents entry of a later item is shown to click');
      await page.click('.kv-entry-button[data-index="' + target.index + '"]');
      const after = await until(() => page.evaluate((i) => {
        const t = Kalvio.player.time();
        return Kalvio.state.current === i ? { current: i, time: t } : false;
      }, target.index), 'item ' + target.index + ' "' + target.topic + '" after a click on its contents entry', 10000);
      if (Math.abs(after.time - target.time / 1000) > SEEK_S) {
        fail('a click on "' + target.topic + '" moved the media to ' + after.time.toFixed(3) + ' s, not to its time ' + target.time / 1000 + ' s');
      }
      clicked = { index: target.index, topic: target.topic, time: target.time / 1000, mediaTime: Number(after.time.toFixed(3)) };
    }

    if (options.shot) {
      fs.mkdirSync(path.dirname(options.shot), { recursive: true });
      await page.screenshot({ path: options.shot });
    }
    if (scriptErrors.length) fail('script errors on the page: ' + scriptErrors.join('; '));
    if (dialogs.length) fail('the page opened a dialog: ' + dialogs.join('; '));
    const media = await page.evaluate(() => document.querySelector('video').currentSrc);
    return { page: page.url(), items: items.length, duration, switched, clicked, screenshot: options.shot || null,
      media, urls: items.map((it) => it.url), missing };
  } finally {
    await browser.close();
  }
}

try {
  const summary = await check(parseArguments(process.argv.slice(2)));
  console.log(JSON.stringify(summary, null, 1));
  process.exit(0);
} catch (e) {
  console.error('check-published: ' + (e instanceof CheckFailed ? e.message : (e && e.stack) || e));
  process.exit(1);
}
