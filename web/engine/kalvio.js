/*
 * Kalvio presentation page engine.
 *
 * Every template of the installed library carries its own copy of this file, so
 * that a published folder works on its own. The page reads the generated data script
 * (g_AutoStart, g_Duration, g_Title, g_Presenter, g_Intro, g_Logo and StrArray,
 * an array of hrefList entries), plays the media named in the playlist, and
 * shows the item whose time has come in the slide frame "PPTTop".
 *
 * This file in web/engine is the only one kept in the sources; the build copies
 * it into every template folder beside the program.
 */

// Globals written by the data script. The defaults keep the page usable before
// the data script has arrived (preview) or when it is missing.
var g_AutoStart = false;
var g_Duration = 0;
var g_Title = '';
var g_Presenter = '';
var g_Intro = '';
var g_Logo = '';
var StrArray = [];

// One synchronized item, as written by the data script:
// new hrefList(file reference, caption, time in ms, kind code, outline level, has sub-entries)
function hrefList(href, topic, time, kind, level, child) {
  this.href = String(href == null ? '' : href);
  this.topic = String(topic == null ? '' : topic);
  this.time = Number(time) || 0;
  this.kind = Number(kind) || 0;
  this.level = Number(level) || 1;
  this.child = Number(child) || 0;
}

var Kalvio = (function () {
  'use strict';

  var KIND_IMAGE = 1, KIND_SLIDE = 2, KIND_FLASH = 3, KIND_URL = 4, KIND_PAGE = 5;
  var KIND_NAMES = { 1: 'Image', 2: 'Slide', 3: 'Flash', 4: 'Web page', 5: 'Page' };

  var state = {
    family: 'wm',          // 'wm' reads index.asx, 'rm' reads index.ram
    preview: /(^|[?&])preview\b/.test(location.search),
    items: [],
    current: -2,           // -2: nothing shown yet, -1: before the first item
    dataLoaded: false,
    frameReady: false,
    seq: 0,
    explicitMedia: false,  // the program named the media file itself (fileName)
    playlistUrl: '',
    fileName: '',
    autoStartDone: false,
    sourceAttached: false,
    clipStart: 0,          // STARTTIME of the ASX playlist, in seconds
    mediaFallbacks: [],    // further sources to try when the current one cannot be played
    virtual: { playing: false, base: 0, since: 0 },
    useVirtual: true,
    seeking: false,
    rafPending: false
  };

  var el = {};

  // What the viewer's parts (kalvio-viewer.js: captions, chapters, search, links, speed) follow:
  // ready() once the data script is read, show(index) when another item comes up, tick(seconds)
  // on every refresh of the controls; describe(item) gives a picture's alternative text.
  var hooks = { ready: [], show: [], tick: [], describe: null };
  function fire(name, arg) {
    hooks[name].forEach(function (f) {
      try { f(arg); } catch (e) { if (window.console) console.error(e); }
    });
  }

  function $(id) { return document.getElementById(id); }

  /* ---------- texts ---------- */

  var ENTITIES = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'", nbsp: '\u00a0' };

  function decodeEntities(s) {
    return s.replace(/&(#[xX][0-9a-fA-F]+|#[0-9]+|[a-zA-Z]+);/g, function (m, e) {
      if (e.charAt(0) === '#') {
        var code = (e.charAt(1) === 'x' || e.charAt(1) === 'X') ? parseInt(e.slice(2), 16) : parseInt(e.slice(1), 10);
        return (code > 0 && code < 0x110000) ? String.fromCodePoint(code) : m;
      }
      return Object.prototype.hasOwnProperty.call(ENTITIES, e.toLowerCase()) ? ENTITIES[e.toLowerCase()] : m;
    });
  }

  // The data script marks line breaks as <br> (or <BR>) and, in its UTF-8 form, writes
  // &, < and > as entities. The texts are shown as text with those line breaks; any
  // other markup the author typed is shown as typed, never run.
  function setRichText(node, s) {
    node.textContent = '';
    String(s == null ? '' : s).split(/<br\s*\/?>/i).forEach(function (part, i) {
      if (i) node.appendChild(document.createElement('br'));
      node.appendChild(document.createTextNode(decodeEntities(part)));
    });
  }

  // Addresses and file names come from the data script unencoded, except that its UTF-8 form
  // writes "&", "<" and ">" as the entities XML text needs: those are turned back.
  function decodeXmlText(s) {
    return String(s == null ? '' : s).replace(/&(amp|lt|gt);/g, function (m, e) {
      return e === 'amp' ? '&' : (e === 'lt' ? '<' : '>');
    });
  }

  function plainText(s) {
    return decodeEntities(String(s == null ? '' : s).replace(/<br\s*\/?>/gi, ' ')).trim();
  }

  function formatTime(sec) {
    sec = Math.max(0, Math.floor(sec || 0));
    var h = Math.floor(sec / 3600), m = Math.floor(sec / 60) % 60, s = sec % 60;
    var mm = h ? (m < 10 ? '0' + m : '' + m) : '' + m;
    return (h ? h + ':' : '') + mm + ':' + (s < 10 ? '0' + s : s);
  }

  /* ---------- addresses ---------- */

  function hasScheme(s) { return /^[a-zA-Z][a-zA-Z0-9+.-]*:/.test(s) && !/^[a-zA-Z]:[\\/]/.test(s); }

  // A plain path may hold characters that mean something in an address. A backslash is part of
  // a file name here (an address parser would read it as "/"); a line break would be dropped.
  function escapePath(p) {
    return p.replace(/%/g, '%25').replace(/#/g, '%23').replace(/\?/g, '%3F').replace(/\\/g, '%5C')
      .replace(/[\u0000-\u001f\u007f]/g, encodeURIComponent);
  }

  // Turns a file reference into an absolute address. A reference of the data script is an
  // address (the preview's files come as encoded file URLs) or a file name beside the page; a
  // playlist's reference and the media file the program names are paths as they lie on disk,
  // also after a "file://" in front (asPath), and are encoded here.
  function resolveRef(ref, base, asPath) {
    ref = String(ref || '').trim();
    if (!ref) return '';
    if (/^file:\/\//i.test(ref) && (asPath || ref.charAt(7) !== '/')) {
      // "file://" before a path, a relative name or a drive path: the RAM playlist writes
      // published media as file://video/name, meaning the file beside the playlist.
      ref = ref.slice(7);
    }
    if (!hasScheme(ref)) {
      if (/^[a-zA-Z]:[\\/]/.test(ref)) ref = 'file:///' + escapePath(ref.replace(/\\/g, '/'));
      else if (ref.charAt(0) === '/') ref = 'file://' + escapePath(ref);
      else ref = escapePath(ref);
    }
    try { return new URL(ref, base || document.baseURI).href; } catch (e) { return ''; }
  }

  function isShowableUrl(u) { return /^(https?|file):/i.test(u); }

  /* ---------- playlists ---------- */

  function parseClock(t) {
    var m = /^\s*(?:(\d+):)?(?:(\d+):)?(\d+(?:\.\d+)?)\s*$/.exec(t || '');
    if (!m) return 0;
    var parts = [m[1], m[2], m[3]].filter(function (x) { return x !== undefined; }).map(Number);
    var s = 0;
    parts.forEach(function (p) { s = s * 60 + p; });
    return s;
  }

  // index.asx: <Ref href = "..." /> and an optional <STARTTIME VALUE= "HH:MM:SS.mmm"/>;
  // index.ram: the first line that is not empty.
  function parsePlaylist(text) {
    text = String(text || '').replace(/^\uFEFF/, '');
    if (/<asx[\s>]/i.test(text)) {
      var ref = /<ref\s+href\s*=\s*"([^"]*)"/i.exec(text);
      var start = /<starttime\s+value\s*=\s*"([^"]*)"/i.exec(text);
      // An attribute value: "&", quotes and brackets of a file name come as entities.
      return { ref: ref ? decodeEntities(ref[1]) : '', start: start ? parseClock(start[1]) : 0 };
    }
    var lines = text.split(/\r\n|\r|\n/).map(function (l) { return l.trim(); })
      .filter(function (l) { return l && l.charAt(0) !== '#'; });
    return { ref: lines[0] || '', start: 0 };
  }

  function readText(url) {
    return new Promise(function (resolve, reject) {
      var xhr = new XMLHttpRequest();
      try {
        xhr.open('GET', url, true);
        xhr.timeout = 8000;
        xhr.overrideMimeType('text/plain');
        xhr.onload = function () {
          if (xhr.status === 200 || (xhr.status === 0 && xhr.responseText)) resolve(xhr.responseText);
          else reject(new Error('HTTP ' + xhr.status));
        };
        xhr.onerror = xhr.ontimeout = function () { reject(new Error('unreadable')); };
        xhr.send();
      } catch (e) { reject(e); }
    });
  }

  function loadScript(src) {
    return new Promise(function (resolve, reject) {
      var s = document.createElement('script');
      s.src = src;
      s.onload = function () { resolve(); };
      s.onerror = function () { s.remove(); reject(new Error('missing ' + src)); };
      document.head.appendChild(s);
    });
  }

  function applyPlaylist(text, playlistUrl) {
    var pl = parsePlaylist(text);
    if (state.explicitMedia) {
      // The program named the media itself; the playlist still says where it starts.
      if (pl.start > 0 && !state.clipStart) {
        var t = player.time();
        state.clipStart = pl.start;
        if (!state.useVirtual) video().currentTime = t + pl.start;
      }
      return;
    }
    if (/^(mms|rtsp|rtspt|rtspu|pnm):/i.test(pl.ref.trim())) {
      mediaProblem('This media address cannot be played in a web browser: ' + pl.ref.trim());
      return;
    }
    var url = resolveRef(pl.ref, playlistUrl, true);
    if (!url) { mediaProblem('The playlist names no media file.'); return; }
    state.clipStart = pl.start;
    var sources = playableSources(pl.ref, url);
    state.mediaFallbacks = sources.slice(1);
    attachMedia(sources[0]);
  }

  // Browsers do not play every media format. A publication then holds, beside its media file, a
  // copy that they can play under the media's name followed by ".mp4" (or ".m4a" / ".mp3" for
  // sound only). That copy is tried first, the media file itself last. Only the publication's own
  // media (a relative reference) has such a copy; a media server's address is used as it is.
  var BROWSER_MEDIA = /\.(mp4|m4v|m4a|mp3|webm|ogg|ogv|oga|opus|wav|flac)$/i;
  function playableSources(ref, url) {
    ref = String(ref || '').trim();
    var relative = !hasScheme(ref) || /^file:\/\/(?!\/)/i.test(ref);
    var path = url.replace(/[?#].*$/, '');
    if (!relative || /^[a-zA-Z]:[\\/]|^[\\/]/.test(ref) || BROWSER_MEDIA.test(path)) return [url];
    return [url + '.mp4', url + '.m4a', url + '.mp3', url];
  }

  function loadPlaylistFrom(url) {
    state.playlistUrl = String(url || '');
    if (!state.playlistUrl) return Promise.resolve();
    var abs = resolveRef(state.playlistUrl);
    return readText(abs).then(function (text) { applyPlaylist(text, abs); }, function () {
      if (!state.explicitMedia) mediaProblem('The playlist could not be read.');
    });
  }

  // A published presentation keeps its playlist beside index.htm, one folder above
  // this page. Over HTTP the page reads it; opened from disk the browser refuses
  // that, so the publisher also leaves playlist.js there, which carries the same
  // text in g_PlaylistText.
  function findPublishedMedia() {
    var name = state.family === 'rm' ? 'index.ram' : 'index.asx';
    var playlistUrl = new URL('../' + name, location.href).href;
    state.playlistUrl = playlistUrl;
    var viaScript = function () {
      return loadScript(new URL('../playlist.js', location.href).href).then(function () {
        if (typeof window.g_PlaylistText !== 'string') throw new Error('no playlist text');
        applyPlaylist(window.g_PlaylistText, playlistUrl);
      });
    };
    var first = /^https?:$/.test(location.protocol)
      ? readText(playlistUrl).then(function (text) { applyPlaylist(text, playlistUrl); }, viaScript)
      : viaScript();
    first.catch(function () { mediaProblem('No media was found for this presentation.'); });
  }

  /* ---------- the player: the media element, or a silent clock without media ---------- */

  function video() { return el.video; }

  function mediaDuration() {
    var v = video();
    if (!state.useVirtual && v && isFinite(v.duration) && v.duration > 0) return Math.max(0, v.duration - state.clipStart);
    // Without media: the length the data script gives, or enough to reach the last item.
    var d = Number(g_Duration) || 0;
    var last = state.items.length ? state.items[state.items.length - 1].time / 1000 : 0;
    return d > last ? d : (state.items.length ? last + 10 : 0);
  }

  function virtualTime() {
    var vt = state.virtual;
    var t = vt.playing ? vt.base + (performance.now() - vt.since) / 1000 : vt.base;
    var d = mediaDuration();
    if (d > 0 && t >= d) { vt.playing = false; vt.base = d; t = d; }
    return t;
  }

  var player = {
    time: function () {
      if (state.useVirtual) return virtualTime();
      return Math.max(0, video().currentTime - state.clipStart);
    },
    paused: function () {
      if (state.useVirtual) { virtualTime(); return !state.virtual.playing; }
      return video().paused;
    },
    play: function () {
      if (state.useVirtual) {
        if (virtualTime() >= mediaDuration()) state.virtual.base = 0;
        state.virtual.playing = true;
        state.virtual.since = performance.now();
        refresh();
        return Promise.resolve();
      }
      var p = video().play();
      return p && p.then ? p : Promise.resolve();
    },
    pause: function () {
      if (state.useVirtual) {
        state.virtual.base = virtualTime();
        state.virtual.playing = false;
        refresh();
        return;
      }
      video().pause();
    },
    seek: function (sec) {
      sec = Math.max(0, Math.min(sec, mediaDuration() || sec));
      if (state.useVirtual) {
        state.virtual.base = sec;
        state.virtual.since = performance.now();
      } else {
        video().currentTime = sec + state.clipStart;
      }
      refresh();
    }
  };

  function attachMedia(url) {
    var v = video();
    if (!v || !url) return;
    // Carry the position and the play state of the silent clock over to the media.
    var startAt = player.time();
    var resume = !player.paused();
    state.virtual.playing = false;
    state.useVirtual = false;
    state.sourceAttached = true;
    v.classList.remove('kv-audio-only');
    el.app.classList.remove('kv-media-problem');
    v.setAttribute('src', url);
    v.load();
    // Before the media is loaded this sets where playback will begin.
    if (startAt > 0 || state.clipStart > 0) v.currentTime = startAt + state.clipStart;
    v.addEventListener('loadedmetadata', function once() {
      v.removeEventListener('loadedmetadata', once);
      if (!v.videoWidth) v.classList.add('kv-audio-only');
      buildMarkers();
      refresh();
    });
    if (resume) player.play().catch(showStartOverlay);
    maybeAutoStart();
    refresh();
  }

  function mediaProblem(message) {
    state.useVirtual = true;
    el.app.classList.add('kv-media-problem');
    if (el.mediaNote) el.mediaNote.textContent = message + ' The slides follow a silent clock.';
    refresh();
  }

  function maybeAutoStart() {
    if (state.autoStartDone || !state.dataLoaded || !state.sourceAttached) return;
    state.autoStartDone = true;
    if (g_AutoStart === true || g_AutoStart === 'true' || g_AutoStart === 1) {
      player.play().then(hideStartOverlay, showStartOverlay);
    }
  }

  function showStartOverlay() { el.app.classList.add('kv-needs-start'); }
  function hideStartOverlay() { el.app.classList.remove('kv-needs-start'); }

  function togglePlay() {
    if (player.paused()) player.play().then(hideStartOverlay, showStartOverlay);
    else player.pause();
    hideStartOverlay();
    refresh();
  }

  /* ---------- items ---------- */

  function guessKind(href) {
    var h = href.toLowerCase();
    if (h.indexOf('http://') >= 0 || h.indexOf('https://') === 0) return KIND_URL;
    var ext = h.replace(/[?#].*$/, '').slice(-3);
    if (ext === 'jpg' || ext === 'gif' || ext === 'png' || ext === 'peg' || ext === 'bmp' || ext === 'ebp' || ext === 'svg') return KIND_IMAGE;
    if (ext === 'swf') return KIND_FLASH;
    return KIND_PAGE;
  }

  function readItems() {
    var list = Array.isArray(StrArray) ? StrArray : [];
    var items = [];
    list.forEach(function (e, i) {
      if (!e || typeof e !== 'object') return;
      var href = decodeXmlText(e.href);
      var kind = Number(e.kind) || 0;
      if (kind < 1 || kind > 5) kind = guessKind(href);
      var level = Math.min(3, Math.max(1, Math.round(Number(e.level) || 1)));
      items.push({
        href: href,
        url: kind === KIND_URL && hasScheme(href) ? href : resolveRef(href),
        topic: String(e.topic == null ? '' : e.topic),
        time: Number(e.time) || 0,
        kind: kind,
        level: level,
        child: Number(e.child) || 0,
        order: i
      });
    });
    items.sort(function (a, b) { return a.time - b.time || a.order - b.order; });
    items.forEach(function (it, i) { it.index = i; });
    return items;
  }

  // The item on show at a time: the last one whose time has come. An item exactly at
  // the time counts as come; times before the media start (negative) come at once.
  function indexAt(ms) {
    var idx = -1;
    for (var i = 0; i < state.items.length; i++) {
      if (state.items[i].time <= ms + 5) idx = i; else break;
    }
    return idx;
  }

  /* ---------- the slide frame ---------- */

  // The slide frame may say it is ready before this page has finished parsing (it loads beside
  // the rest of the page): it is looked up by its id until the page is bound.
  function frameWindow() {
    var f = el.frame || $('PPTTop');
    return f ? f.contentWindow : null;
  }

  function ruffleUrl() {
    try { return new URL('ruffle/ruffle.js', document.baseURI).href; } catch (e) { return ''; }
  }

  function sendToFrame() {
    var w = frameWindow();
    if (!w || !state.frameReady) return;
    var it = state.items[state.current];
    var msg = { kalvio: 'show', seq: ++state.seq };
    var bg = getComputedStyle(document.body).getPropertyValue('--kv-slide-bg').trim();
    if (bg) msg.theme = bg;
    if (it && isShowableUrl(it.url)) {
      msg.href = it.url;
      msg.kind = it.kind;
      msg.topic = plainText(it.topic);
      // A picture's alternative text: its topic, and the slide's words when they are known.
      msg.alt = hooks.describe ? hooks.describe(it) || msg.topic : msg.topic;
      msg.ruffle = ruffleUrl();
    } else {
      msg.kind = 0;
      msg.topic = plainText(g_Title);
    }
    w.postMessage(msg, '*');
  }

  function onMessage(e) {
    var d = e.data;
    if (!d || typeof d !== 'object' || !d.kalvio) return;
    if (!e.source || e.source !== frameWindow()) return;
    if (d.kalvio === 'ready') {
      state.frameReady = true;
      sendToFrame();
    } else if (d.kalvio === 'key') {
      handleKey(d);
    }
  }

  /* ---------- showing ---------- */

  function showIndex(idx) {
    state.current = idx;
    var it = state.items[idx];
    if (el.caption) setRichText(el.caption, it ? it.topic : '');
    if (el.counter) el.counter.textContent = it ? (idx + 1) + ' / ' + state.items.length : '';
    if (el.kind) el.kind.textContent = it ? KIND_NAMES[it.kind] || '' : '';
    if (el.open) {
      if (it && it.kind !== KIND_IMAGE && isShowableUrl(it.url)) {
        el.open.href = it.url;
        el.open.hidden = false;
      } else {
        el.open.hidden = true;
        el.open.removeAttribute('href');
      }
    }
    el.app.setAttribute('data-item', String(idx));
    markOutline(idx);
    sendToFrame();
    fire('show', idx);
  }

  function refresh() {
    if (state.rafPending) return;
    state.rafPending = true;
    requestAnimationFrame(function () {
      state.rafPending = false;
      update();
      if (!player.paused()) refresh();
    });
  }

  function update() {
    var t = player.time();
    var idx = indexAt(t * 1000);
    if (state.dataLoaded && idx !== state.current) showIndex(idx);
    var d = mediaDuration();
    if (el.time) el.time.textContent = formatTime(t) + ' / ' + formatTime(d);
    if (el.seek && !state.seeking) {
      el.seek.max = String(Math.round(d * 1000) || 0);
      el.seek.value = String(Math.round(t * 1000));
      el.seek.style.setProperty('--kv-progress', d > 0 ? (Math.min(1, t / d) * 100).toFixed(2) + '%' : '0%');
    }
    var playing = !player.paused();
    el.app.classList.toggle('kv-playing', playing);
    if (el.play) {
      el.play.setAttribute('aria-label', playing ? 'Pause' : 'Play');
      el.play.title = playing ? 'Pause (Space)' : 'Play (Space)';
    }
    if (el.prev) el.prev.disabled = state.current <= 0;
    if (el.next) el.next.disabled = state.current >= state.items.length - 1;
    if (el.mute && video()) {
      el.mute.setAttribute('aria-pressed', video().muted ? 'true' : 'false');
      el.mute.setAttribute('aria-label', video().muted ? 'Unmute' : 'Mute');
    }
    fire('tick', t);
  }

  function goToItem(idx) {
    var it = state.items[idx];
    if (!it) return;
    player.seek(Math.max(0, it.time / 1000));
    showIndex(idx);
    update();
  }

  function step(delta) {
    var idx = state.current + delta;
    if (state.current < 0 && delta > 0) idx = 0;
    if (idx >= 0 && idx < state.items.length) goToItem(idx);
  }

  /* ---------- outline ---------- */

  function buildOutline() {
    var root = el.outline;
    if (!root) return;
    root.textContent = '';
    var lists = [root, null, null];
    state.entries = [];
    state.items.forEach(function (it, i) {
      var depth = it.level;
      // A level without a parent of the level above hangs on the nearest one there is.
      while (depth > 1 && !lists[depth - 1]) depth--;
      var li = document.createElement('li');
      li.className = 'kv-entry kv-level-' + depth;
      var row = document.createElement('div');
      row.className = 'kv-entry-row';
      var btn = document.createElement('button');
      btn.type = 'button';
      btn.className = 'kv-entry-button';
      btn.setAttribute('data-index', String(i));
      var time = document.createElement('span');
      time.className = 'kv-entry-time';
      time.textContent = formatTime(it.time / 1000);
      var topic = document.createElement('span');
      topic.className = 'kv-entry-topic';
      setRichText(topic, it.topic || KIND_NAMES[it.kind] || 'Item');
      btn.appendChild(time);
      btn.appendChild(topic);
      btn.title = plainText(it.topic) + ' (' + formatTime(it.time / 1000) + ')';
      btn.addEventListener('click', function () { goToItem(i); });
      row.appendChild(btn);
      li.appendChild(row);
      lists[depth - 1].appendChild(li);
      state.entries.push({ li: li, btn: btn });
      var sub = document.createElement('ol');
      sub.className = 'kv-sublist';
      li.appendChild(sub);
      // Later entries one level deeper hang below this one; deeper open lists end here.
      for (var k = depth; k < 3; k++) lists[k] = null;
      if (depth < 3) lists[depth] = sub;
    });
    // Entries with sub-entries can fold them away; a level-2 entry marked by the
    // data script (nChild) starts folded so long outlines stay short.
    state.entries.forEach(function (en, i) {
      var sub = en.li.querySelector(':scope > .kv-sublist');
      if (!sub.children.length) { sub.remove(); return; }
      en.li.classList.add('kv-has-children');
      var tog = document.createElement('button');
      tog.type = 'button';
      tog.className = 'kv-toggle';
      var folded = state.items[i].level === 2 && state.items[i].child === 1;
      tog.setAttribute('aria-expanded', folded ? 'false' : 'true');
      tog.setAttribute('aria-label', 'Show or hide the sub-entries');
      en.li.classList.toggle('kv-folded', folded);
      tog.addEventListener('click', function () {
        var f = !en.li.classList.contains('kv-folded');
        en.li.classList.toggle('kv-folded', f);
        tog.setAttribute('aria-expanded', f ? 'false' : 'true');
      });
      en.li.querySelector(':scope > .kv-entry-row').appendChild(tog);
    });
    if (el.outlineEmpty) el.outlineEmpty.hidden = state.items.length > 0;
  }

  function markOutline(idx) {
    (state.entries || []).forEach(function (en, i) {
      if (i === idx) {
        en.btn.setAttribute('aria-current', 'true');
        en.li.classList.add('kv-current');
        // Unfold the branch that holds the current entry.
        for (var p = en.li.parentElement; p && p !== el.outline; p = p.parentElement) {
          if (p.classList.contains('kv-folded')) {
            p.classList.remove('kv-folded');
            var t = p.querySelector(':scope > .kv-entry-row > .kv-toggle');
            if (t) t.setAttribute('aria-expanded', 'true');
          }
        }
        scrollIntoList(en.btn);
      } else {
        en.btn.removeAttribute('aria-current');
        en.li.classList.remove('kv-current');
      }
    });
  }

  function scrollIntoList(btn) {
    var box = el.outlineBox;
    if (!box || box.scrollHeight <= box.clientHeight) return;
    var top = btn.offsetTop - box.offsetTop;
    if (top < box.scrollTop || top + btn.offsetHeight > box.scrollTop + box.clientHeight) {
      box.scrollTop = Math.max(0, top - box.clientHeight / 3);
    }
  }

  function buildMarkers() {
    if (!el.markers) return;
    el.markers.textContent = '';
    var d = mediaDuration();
    if (!(d > 0)) return;
    state.items.forEach(function (it) {
      var m = document.createElement('span');
      m.className = 'kv-marker kv-marker-' + it.level;
      m.style.left = (Math.max(0, Math.min(1, it.time / 1000 / d)) * 100).toFixed(3) + '%';
      el.markers.appendChild(m);
    });
  }

  /* ---------- presentation information ---------- */

  function showInfo() {
    var title = plainText(g_Title);
    document.title = title || 'Presentation';
    if (el.title) setRichText(el.title, g_Title || 'Presentation');
    if (el.presenter) {
      setRichText(el.presenter, g_Presenter);
      el.presenter.hidden = !plainText(g_Presenter);
    }
    if (el.intro) {
      setRichText(el.intro, g_Intro);
      if (el.introBox) el.introBox.hidden = !plainText(g_Intro);
    }
    if (el.logo) {
      var logo = decodeXmlText(g_Logo || '').trim();
      var url = logo ? resolveRef(logo) : '';
      if (url && isShowableUrl(url)) {
        el.logo.onerror = function () { el.logo.hidden = true; };
        el.logo.src = url;
        el.logo.alt = title ? title + ' logo' : 'Logo';
        el.logo.hidden = false;
      } else {
        el.logo.hidden = true;
      }
    }
  }

  function dataReady() {
    state.dataLoaded = true;
    state.items = readItems();
    showInfo();
    buildOutline();
    buildMarkers();
    el.app.classList.add('kv-loaded');
    el.app.classList.toggle('kv-no-items', state.items.length === 0);
    state.current = -2;
    if (!state.preview && el.frame && !el.frame.getAttribute('src') && state.items.length) {
      el.frame.setAttribute('src', 'pptview.htm');
    }
    update();
    fire('ready');
    maybeAutoStart();
  }

  // Style "HTML-Frame": the data script is written into the page itself. Style "CSS":
  // the page loads datatable.js; in the preview the program points the element at
  // the generated file once the page has loaded.
  function loadData() {
    var sd = $('scriptdata');
    var inline = sd && !sd.getAttribute('src') && sd.textContent.trim() !== '';
    if (inline || !sd) { dataReady(); return; }
    var done = false;
    var finish = function () { if (!done) { done = true; dataReady(); } };
    sd.addEventListener('load', finish);
    sd.addEventListener('error', function () { dataReady(); });
    if (sd.getAttribute('src')) {
      // Loaded already while the page was parsed.
      if (Array.isArray(StrArray) && StrArray.length) finish();
      return;
    }
    if (!state.preview) sd.setAttribute('src', 'datatable.js');
  }

  /* ---------- the program's handles on the player element ---------- */

  function exposePlayer(v) {
    Object.defineProperty(v, 'URL', {
      configurable: true,
      get: function () { return state.playlistUrl; },
      set: function (u) { loadPlaylistFrom(u); }
    });
    Object.defineProperty(v, 'fileName', {
      configurable: true,
      get: function () { return state.fileName; },
      set: function (f) {
        state.fileName = String(f || '');
        if (!state.fileName) return;
        state.explicitMedia = true;
        state.mediaFallbacks = [];
        attachMedia(resolveRef(state.fileName, undefined, true));
      }
    });
    v.SetSource = function (u) { return loadPlaylistFrom(u); };
  }

  /* ---------- keyboard ---------- */

  function handleKey(k) {
    var key = k.key;
    if (key === ' ' || key === 'k' || key === 'K' || key === 'MediaPlayPause') { togglePlay(); return true; }
    if (key === 'ArrowRight' || key === 'PageDown' || key === 'n' || key === 'N') { step(1); return true; }
    if (key === 'ArrowLeft' || key === 'PageUp' || key === 'p' || key === 'P') { step(-1); return true; }
    if (key === 'Home') { goToItem(0); return true; }
    if (key === 'End') { goToItem(state.items.length - 1); return true; }
    if (key === 'm' || key === 'M') { toggleMute(); return true; }
    if (key === 'f' || key === 'F') { toggleFullscreen(); return true; }
    if (key === '?') { toggleHelp(); return true; }
    if (key === 'Escape') { toggleHelp(false); return false; }
    return false;
  }

  function onKeyDown(e) {
    if (e.ctrlKey || e.metaKey || e.altKey) return;
    var t = e.target;
    var tag = t && t.tagName;
    if (tag === 'INPUT' && t.type !== 'range') return;
    if (tag === 'TEXTAREA' || tag === 'SELECT' || (t && t.isContentEditable)) return;
    // Space and Enter on a focused button belong to the button; arrows on the seek bar move it.
    if ((tag === 'BUTTON' || tag === 'A') && (e.key === ' ' || e.key === 'Enter')) return;
    if (tag === 'INPUT' && /^Arrow|^Page|^Home$|^End$/.test(e.key)) return;
    if (handleKey({ key: e.key })) e.preventDefault();
  }

  function toggleMute() {
    var v = video();
    if (!v) return;
    v.muted = !v.muted;
    update();
  }

  function toggleFullscreen() {
    var target = el.app;
    if (document.fullscreenElement) { document.exitFullscreen().catch(function () {}); return; }
    if (target.requestFullscreen) target.requestFullscreen().catch(function () {});
  }

  function toggleHelp(show) {
    if (!el.help) return;
    var open = show === undefined ? el.help.hidden : show;
    el.help.hidden = !open;
    if (el.helpButton) el.helpButton.setAttribute('aria-expanded', open ? 'true' : 'false');
  }

  /* ---------- start ---------- */

  function bind() {
    el.app = document.body;
    el.frame = $('PPTTop');
    el.video = $('MediaPlayer') || $('RealPlayer');
    el.title = $('kvTitle');
    el.presenter = $('kvPresenter');
    el.logo = $('kvLogo');
    el.intro = $('kvIntro');
    el.introBox = $('kvIntroBox');
    el.outline = $('kvOutline');
    el.outlineBox = $('kvOutlineBox');
    el.outlineEmpty = $('kvOutlineEmpty');
    el.caption = $('kvCaption');
    el.counter = $('kvCounter');
    el.kind = $('kvKind');
    el.open = $('kvOpen');
    el.play = $('kvPlay');
    el.prev = $('kvPrev');
    el.next = $('kvNext');
    el.mute = $('kvMute');
    el.full = $('kvFull');
    el.time = $('kvTime');
    el.seek = $('kvSeek');
    el.markers = $('kvMarkers');
    el.mediaNote = $('kvMediaNote');
    el.bigPlay = $('kvBigPlay');
    el.help = $('kvHelp');
    el.helpButton = $('kvHelpButton');
    state.family = (el.app.getAttribute('data-family') || 'wm').toLowerCase() === 'rm' ? 'rm' : 'wm';
  }

  function wire() {
    var v = video();
    if (v) {
      exposePlayer(v);
      ['play', 'pause', 'seeked', 'timeupdate', 'durationchange', 'ended', 'volumechange'].forEach(function (ev) {
        v.addEventListener(ev, refresh);
      });
      v.addEventListener('durationchange', buildMarkers);
      v.addEventListener('play', hideStartOverlay);
      v.addEventListener('error', function () {
        if (!v.getAttribute('src')) return;
        if (state.mediaFallbacks.length) {
          v.setAttribute('src', state.mediaFallbacks.shift());
          v.load();
          return;
        }
        var t = player.time();
        state.useVirtual = true;
        state.virtual.base = t;
        mediaProblem('The media file could not be played.');
      });
      v.addEventListener('click', togglePlay);
    }
    if (el.play) el.play.addEventListener('click', togglePlay);
    if (el.bigPlay) el.bigPlay.addEventListener('click', togglePlay);
    if (el.prev) el.prev.addEventListener('click', function () { step(-1); });
    if (el.next) el.next.addEventListener('click', function () { step(1); });
    if (el.mute) el.mute.addEventListener('click', toggleMute);
    if (el.full) el.full.addEventListener('click', toggleFullscreen);
    if (el.helpButton) el.helpButton.addEventListener('click', function () { toggleHelp(); });
    if (el.seek) {
      el.seek.addEventListener('input', function () {
        state.seeking = true;
        player.seek(Number(el.seek.value) / 1000);
        state.seeking = false;
        update();
      });
    }
    document.addEventListener('keydown', onKeyDown);
    document.addEventListener('click', function (e) {
      if (el.help && !el.help.hidden && !el.help.contains(e.target) && e.target !== el.helpButton) toggleHelp(false);
    });
  }

  function start() {
    bind();
    wire();
    update();
    // A frame page that said "ready" before this script listened says it again when asked.
    var w = frameWindow();
    if (w && !state.frameReady) {
      try { w.postMessage({ kalvio: 'hello' }, '*'); } catch (e) { /* not loaded yet: it will say ready */ }
    }
    loadData();
    if (!state.preview && video()) findPublishedMedia();
  }

  window.addEventListener('message', onMessage);
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();

  // Read by tests and by anyone scripting the page.
  return {
    state: state,
    player: player,
    goToItem: goToItem,
    step: step,
    togglePlay: togglePlay,
    parsePlaylist: parsePlaylist,
    resolveRef: resolveRef,
    plainText: plainText,
    currentItem: function () { return state.items[state.current] || null; },
    hooks: hooks,
    video: video,
    refresh: refresh,
    formatTime: formatTime,
    parseClock: parseClock,
    decodeEntities: decodeEntities,
    mediaDuration: mediaDuration,
    // Where the files written beside the data script lie: beside the data script the program
    // pointed the page at (preview), or beside the page (a publication).
    besideData: function (name) {
      var sd = $('scriptdata');
      var base = sd && sd.getAttribute('src') ? sd.src : location.href;
      try { return new URL(name, base).href; } catch (e) { return ''; }
    },
    loadScript: loadScript,
    showAgain: sendToFrame
  };
})();
