/*
 * Kalvio presentation page: what the viewer gets around the slides and the media.
 *
 * Captions (captions.js beside the data script: g_CaptionsText, WebVTT) with a CC button, a
 * chapters track made from the first-level entries of the outline, a search over the topics and
 * the slides' text (search.js beside the data script: g_SlideText, one text per data script
 * entry), links to a moment (#t=1:23, #t=83, #slide=5) and "Copy link to this moment", and the
 * playback speed, remembered by the browser for this page.
 *
 * It runs on the page engine (kalvio.js, loaded before it) and leaves the data script as it is.
 */
var g_CaptionsText;
var g_SlideText;

var KalvioViewer = (function () {
  'use strict';

  var K = window.Kalvio;
  if (!K) return null;

  var SPEEDS = [0.75, 1, 1.25, 1.5, 1.75, 2];
  var el = {};
  var bound = false;
  var captions = { cues: [], on: true, shown: '' };
  var chaptersTrack = null;
  var slideTexts = [];

  function $(id) { return document.getElementById(id); }

  function bind() {
    if (bound) return;
    bound = true;
    el.captions = $('kvCaptions');
    el.cc = $('kvCC');
    el.speed = $('kvSpeed');
    el.copy = $('kvCopyLink');
    el.status = $('kvStatus');
    el.search = $('kvSearch');
    el.results = $('kvSearchResults');
    el.searchStatus = $('kvSearchStatus');
    if (el.cc) el.cc.addEventListener('click', function () { setCaptionsOn(!captions.on); });
    if (el.copy) el.copy.addEventListener('click', copyLink);
    if (el.speed) {
      el.speed.addEventListener('change', function () { setSpeed(Number(el.speed.value), true); });
    }
    if (el.search) {
      el.search.addEventListener('input', function () { search(el.search.value); });
      el.search.addEventListener('keydown', function (e) {
        if (e.key === 'Enter') {
          var first = el.results && el.results.querySelector('button');
          if (first) { e.preventDefault(); first.click(); }
        } else if (e.key === 'ArrowDown') {
          var b = el.results && el.results.querySelector('button');
          if (b) { e.preventDefault(); b.focus(); }
        }
      });
    }
    document.addEventListener('keydown', function (e) {
      if (e.ctrlKey || e.metaKey || e.altKey) return;
      var t = e.target, tag = t && t.tagName;
      if (tag === 'INPUT' || tag === 'TEXTAREA' || tag === 'SELECT' || (t && t.isContentEditable)) return;
      if ((e.key === 'c' || e.key === 'C') && captions.cues.length) { setCaptionsOn(!captions.on); e.preventDefault(); }
    });
    window.addEventListener('hashchange', function () { openAtLink(true); });
    var v = K.video();
    if (v) {
      // Loading a source sets the rate back to the default one: both carry the chosen speed.
      v.addEventListener('loadedmetadata', function () { applySpeed(); buildChapters(); });
      v.addEventListener('durationchange', buildChapters);
    }
  }

  function say(text) {
    if (!el.status) return;
    el.status.textContent = '';
    // A new text in the live region, also when it is the same words as before.
    setTimeout(function () { el.status.textContent = text; }, 30);
  }

  /* ---------- captions ---------- */

  function clock(t) {
    var m = /^(?:(\d+):)?(\d{1,2}):(\d{2})\.(\d{3})$/.exec(t);
    if (!m) return NaN;
    return (Number(m[1] || 0) * 3600) + Number(m[2]) * 60 + Number(m[3]) + Number(m[4]) / 1000;
  }

  // The cues of a WebVTT text: start and end in seconds of the media, and the text.
  function parseVtt(text) {
    var cues = [];
    String(text || '').replace(/\r\n?/g, '\n').split(/\n[ \t]*\n/).forEach(function (block) {
      var lines = block.replace(/^\n+/, '').split('\n');
      var k = lines[0] && lines[0].indexOf('-->') >= 0 ? 0 : (lines[1] && lines[1].indexOf('-->') >= 0 ? 1 : -1);
      if (k < 0) return;
      var m = /^\s*(\S+)\s+-->\s+(\S+)/.exec(lines[k]);
      if (!m) return;
      var start = clock(m[1]), end = clock(m[2]);
      if (!(end >= start)) return;
      cues.push({ start: start, end: end, text: lines.slice(k + 1).join('\n') });
    });
    return cues;
  }

  // Cue text without its markup (voice, class and styling tags), entities turned back.
  function cueText(s) {
    return K.decodeEntities(String(s).replace(/<[^>]*>/g, ''));
  }

  function mediaTime() {
    var v = K.video();
    return (!K.state.useVirtual && v) ? v.currentTime : K.player.time() + (K.state.clipStart || 0);
  }

  function setupCaptions(text) {
    captions.cues = parseVtt(text);
    if (!captions.cues.length) return;
    document.body.classList.add('kv-has-captions');
    var v = K.video();
    if (v && v.addTextTrack && window.VTTCue) {
      // The browser's own list of the captions; the page shows them itself (below), so that
      // they also show under an audio-only player and in the page's colours.
      var track = v.addTextTrack('captions', 'Captions', document.documentElement.lang || 'en');
      captions.cues.forEach(function (c) { track.addCue(new VTTCue(c.start, c.end, cueText(c.text))); });
      track.mode = 'hidden';
    }
    if (el.cc) el.cc.hidden = false;
    setCaptionsOn(true);
  }

  function setCaptionsOn(on) {
    captions.on = !!on;
    document.body.classList.toggle('kv-captions-on', captions.on);
    if (el.cc) {
      el.cc.setAttribute('aria-pressed', captions.on ? 'true' : 'false');
    }
    showCaption();
  }

  function showCaption() {
    if (!el.captions) return;
    var text = '';
    if (captions.on && captions.cues.length) {
      var t = mediaTime();
      text = captions.cues.filter(function (c) { return c.start <= t && t < c.end; })
        .map(function (c) { return cueText(c.text); }).join('\n');
    }
    if (text === captions.shown) return;
    captions.shown = text;
    el.captions.textContent = '';
    text.split('\n').forEach(function (line, i) {
      if (i) el.captions.appendChild(document.createElement('br'));
      el.captions.appendChild(document.createTextNode(line));
    });
    el.captions.hidden = !text;
  }

  /* ---------- chapters ---------- */

  function chapterItems() {
    return K.state.items.filter(function (it) { return it.level === 1; });
  }

  // A chapters track from the first-level entries, each until the next one (the last until the
  // end of the media). Its times are the media's, like the player's own.
  function buildChapters() {
    var v = K.video();
    if (!v || !v.addTextTrack || !window.VTTCue || !K.state.dataLoaded) return;
    var chapters = chapterItems();
    if (!chaptersTrack) {
      if (!chapters.length) return;
      chaptersTrack = v.addTextTrack('chapters', 'Chapters', document.documentElement.lang || 'en');
      chaptersTrack.mode = 'hidden';
    }
    while (chaptersTrack.cues && chaptersTrack.cues.length) chaptersTrack.removeCue(chaptersTrack.cues[0]);
    var offset = K.state.clipStart || 0;
    var end = K.mediaDuration();
    chapters.forEach(function (it, i) {
      var s = Math.max(0, it.time / 1000);
      var e = i + 1 < chapters.length ? Math.max(0, chapters[i + 1].time / 1000) : Math.max(end, s + 1);
      if (e <= s) e = s + 0.001;
      chaptersTrack.addCue(new VTTCue(s + offset, e + offset, K.plainText(it.topic) || 'Chapter ' + (i + 1)));
    });
  }

  // The contents list marks the chapter the current item belongs to.
  function markChapter(idx) {
    var entries = K.state.entries || [];
    var chapter = -1;
    for (var i = Math.min(idx, K.state.items.length - 1); i >= 0; i--) {
      if (K.state.items[i].level === 1) { chapter = i; break; }
    }
    entries.forEach(function (en, i) {
      var is = i === chapter;
      en.li.classList.toggle('kv-chapter-current', is);
      if (is) en.btn.setAttribute('aria-describedby', 'kvChapterNote');
      else if (en.btn.getAttribute('aria-describedby') === 'kvChapterNote') en.btn.removeAttribute('aria-describedby');
    });
  }

  /* ---------- links to a moment ---------- */

  // #t=1:23, #t=83 (seconds) or #slide=5 (the fifth item); nothing when the address has none.
  function linkTarget() {
    var h = decodeURIComponent(location.hash.replace(/^#/, ''));
    var m = /(?:^|&)t=([0-9:.]+)(?:&|$)/.exec(h);
    if (m && /^(\d+:){0,2}\d+(\.\d+)?$/.test(m[1])) return { seconds: K.parseClock(m[1]) };
    m = /(?:^|&)slide=(\d+)(?:&|$)/.exec(h);
    if (m) return { slide: Number(m[1]) };
    return null;
  }

  function openAtLink() {
    var target = linkTarget();
    if (!target) return;
    if (target.slide !== undefined) {
      var idx = Math.min(Math.max(target.slide, 1), K.state.items.length) - 1;
      if (idx >= 0) K.goToItem(idx);
    } else {
      K.player.seek(target.seconds);
    }
  }

  function momentLink() {
    var base = location.href.replace(/#.*$/, '');
    return base + '#t=' + K.formatTime(K.player.time());
  }

  function copyLink() {
    var link = momentLink();
    var done = function () { say('Link copied: ' + link); };
    var fallback = function () {
      var box = document.createElement('textarea');
      box.value = link;
      box.setAttribute('readonly', '');
      box.className = 'kv-visually-hidden';
      document.body.appendChild(box);
      box.select();
      var ok = false;
      try { ok = document.execCommand('copy'); } catch (e) { ok = false; }
      box.remove();
      if (el.copy) el.copy.focus();
      if (ok) done(); else say('Copy this link: ' + link);
    };
    if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(link).then(done, fallback);
    else fallback();
  }

  /* ---------- playback speed ---------- */

  function speedKey() { return 'kalvio.speed:' + location.pathname; }

  function storedSpeed() {
    try {
      var s = Number(window.localStorage.getItem(speedKey()));
      return SPEEDS.indexOf(s) >= 0 ? s : 1;
    } catch (e) { return 1; }
  }

  function applySpeed() {
    var v = K.video();
    var s = el.speed ? Number(el.speed.value) || 1 : 1;
    if (v) { v.defaultPlaybackRate = s; v.playbackRate = s; }
  }

  function setSpeed(s, remember) {
    if (SPEEDS.indexOf(s) < 0) s = 1;
    if (el.speed) el.speed.value = String(s);
    applySpeed();
    if (remember) {
      try { window.localStorage.setItem(speedKey(), String(s)); } catch (e) { /* not kept: private window */ }
    }
  }

  /* ---------- search ---------- */

  function fold(s) {
    return String(s || '').normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLowerCase();
  }

  function entryText(it) {
    var t = slideTexts[it.order];
    return typeof t === 'string' ? t : '';
  }

  function snippet(text, at, length) {
    var from = Math.max(0, at - 30);
    return (from > 0 ? '\u2026' : '') + text.slice(from, at + length + 50).replace(/\s+/g, ' ').trim() +
      (at + length + 50 < text.length ? '\u2026' : '');
  }

  function search(query) {
    if (!el.results) return;
    el.results.textContent = '';
    var q = fold(query).trim();
    if (!q) {
      if (el.searchStatus) el.searchStatus.textContent = '';
      return;
    }
    var found = 0;
    K.state.items.forEach(function (it, i) {
      var topic = K.plainText(it.topic);
      var text = entryText(it);
      var inTopic = fold(topic).indexOf(q);
      var inText = fold(text).indexOf(q);
      if (inTopic < 0 && inText < 0) return;
      found++;
      var li = document.createElement('li');
      var b = document.createElement('button');
      b.type = 'button';
      b.className = 'kv-result';
      var time = document.createElement('span');
      time.className = 'kv-entry-time';
      time.textContent = K.formatTime(Math.max(0, it.time / 1000));
      var what = document.createElement('span');
      what.className = 'kv-result-topic';
      what.textContent = topic || 'Item ' + (i + 1);
      b.appendChild(time);
      b.appendChild(what);
      if (inTopic < 0) {
        // Folding keeps the length of the text in all but rare cases; the snippet is only a hint.
        var hint = document.createElement('span');
        hint.className = 'kv-result-text';
        hint.textContent = snippet(text, inText, q.length);
        b.appendChild(hint);
      }
      b.addEventListener('click', function () { K.goToItem(i); });
      b.addEventListener('keydown', function (e) {
        var list = Array.prototype.slice.call(el.results.querySelectorAll('button'));
        var at = list.indexOf(b);
        if (e.key === 'ArrowDown' && at + 1 < list.length) { e.preventDefault(); e.stopPropagation(); list[at + 1].focus(); }
        else if (e.key === 'ArrowUp') { e.preventDefault(); e.stopPropagation(); (at > 0 ? list[at - 1] : el.search).focus(); }
      });
      li.appendChild(b);
      el.results.appendChild(li);
    });
    if (el.searchStatus) {
      el.searchStatus.textContent = found === 0 ? 'Nothing found' : (found === 1 ? '1 result' : found + ' results');
    }
  }

  /* ---------- start ---------- */

  function loadBeside(name, read) {
    var url = K.besideData(name);
    if (!url) return;
    K.loadScript(url).then(read, function () { /* none written for this presentation */ });
  }

  var started = false;
  K.hooks.ready.push(function () {
    if (started) return;
    started = true;
    bind();
    setSpeed(storedSpeed(), false);
    buildChapters();
    loadBeside('captions.js', function () {
      if (typeof g_CaptionsText === 'string') setupCaptions(g_CaptionsText);
    });
    loadBeside('search.js', function () {
      if (Array.isArray(g_SlideText)) slideTexts = g_SlideText.map(function (t) { return typeof t === 'string' ? t : ''; });
      if (el.search && el.search.value) search(el.search.value);
      K.showAgain();
    });
    openAtLink();
  });
  K.hooks.show.push(markChapter);
  K.hooks.describe = function (it) {
    var words = entryText(it).replace(/\s+/g, ' ').trim();
    var topic = K.plainText(it.topic);
    return words && words !== topic ? (topic ? topic + '. ' : '') + words : topic;
  };
  K.hooks.tick.push(showCaption);

  return {
    parseVtt: parseVtt,
    momentLink: momentLink,
    search: search,
    fold: fold,
    captions: captions,
    chapters: function () { return chaptersTrack; }
  };
})();
