// Builds what the program writes for a template page, byte for byte as the program
// lays it down: the data script (datatable.js / datatablea.js), the playlist
// (index.asx / index.ram), the assembled pages of "HTML-Frame" templates, and the
// published folder. The browser tests load the templates against these files.
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const CRLF = '\r\n';

// What a script string cannot hold raw: control characters, U+2028/U+2029, and "</".
export function escapeScriptControls(s) {
  return String(s).replace(/[\u0000-\u001f\u007f\u2028\u2029]/g, (c) => '\\u' + c.charCodeAt(0).toString(16).padStart(4, '0'))
    .split('</').join('<\\/');
}

// User texts: backslash, double quote and line breaks become markers first.
export function encodeScriptText(s) {
  return escapeScriptControls(String(s)
    .split('\\').join('$Z3*')
    .split('"').join('$Z2*')
    .split('\r \n ').join('$Z1*')
    .split('\r\n').join('$Z1*')
    .split('\r').join('$Z1*')
    .split('\n').join('$Z1*'));
}

// A file or address the data script names: quotes and backslashes as markers, controls escaped.
function referenceText(s) {
  return escapeScriptControls(String(s).split('\\').join('$Z3*').split('"').join('$Z2*'));
}

// A web address begins with its scheme.
export function isWebAddress(s) {
  return /^https?:\/\/[^\s\/]/i.test(String(s));
}

// A file as an address: the preview's file URLs, a published name beside the page.
export function fileUrl(file) { return pathToFileURL(file).href; }
export function relativeUrl(name) { return encodeURIComponent(name).replace(/%2F/g, '/'); }

// A value written into a double-quoted attribute after the UTF-8 form: both quotes as entities.
function attributeBytes(bytes) {
  return Buffer.from(bytes.toString('utf8').replace(/"/g, '&quot;').replace(/'/g, '&#39;'), 'utf8');
}

// Kind code of an item by its file reference.
export function kindOf(file, pptNum) {
  const lower = file.toLowerCase();
  if (isWebAddress(file)) return 4;
  const name = lower.slice(lower.lastIndexOf('/') + 1);
  const ext = name.slice(-3);
  if (ext === 'htm' || ext === 'tml') return pptNum === -2 ? 5 : 2;
  if (ext === 'jpg' || ext === 'gif' || ext === 'png') return 1;
  if (ext === 'swf') return 3;
  return null;
}

function generalNumber(x) {
  return String(Number(x.toPrecision(15)));
}

// The data script with its markers still in. items: { ref, topic, time, pptNum, level, child },
// ref being what the entry names (already the preview or publish form).
export function dataScriptText({ autoStart = false, durationMs = 0, title = '', presenter = '', intro = '', logoRef = null, items = [], startOffset = 0 }) {
  const lines = [];
  lines.push('g_AutoStart = ' + (autoStart ? 'true' : 'false') + ';');
  lines.push('g_Duration = ' + generalNumber(durationMs / 1000) + ';');
  lines.push('g_Title = "' + encodeScriptText(title) + '";');
  lines.push('g_Presenter = "' + encodeScriptText(presenter) + '";');
  lines.push('g_Intro = "' + encodeScriptText(intro) + '";');
  if (logoRef != null) lines.push(' g_Logo = "' + referenceText(logoRef) + '";');
  lines.push(' StrArray = new Array(');
  const sorted = [...items].sort((a, b) => a.time - b.time);
  let kind = 0;
  sorted.forEach((it, i) => {
    const k = kindOf(it.ref, it.pptNum ?? -1);
    if (k !== null) kind = k;
    const time = startOffset > 0.1 ? it.time - Math.round(startOffset * 1000) : it.time;
    lines.push('  new hrefList("' + referenceText(it.ref) + '","' + encodeScriptText(it.topic) + '",' + time + ',' + kind + ',' + (it.level ?? 1) + ',' + (it.child ?? 0) + ')' + (i === sorted.length - 1 ? '' : ','));
  });
  lines.push(');');
  return lines.join(CRLF) + CRLF;
}

// datatable.js of a "CSS" page: string-level escapes, UTF-16 little-endian with byte order mark.
export function utf16Script(text) {
  const escaped = text.split('$Z1*').join('<br>').split('$Z2*').join('\\"').split('$Z3*').join('\\\\');
  return Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(escaped, 'utf16le')]);
}

// The UTF-8 form (datatablea.js, and the data embedded into "HTML-Frame" pages): what the
// XML detour leaves, entity forms included, then the marker escapes.
export function utf8Script(text) {
  const xml = text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
  let bytes = Buffer.from(xml, 'utf8');
  bytes = replaceBytes(bytes, '$Z3*', Buffer.from('\\\\'));
  bytes = replaceBytes(bytes, '$Z1*', Buffer.from('<BR>'));
  bytes = replaceBytes(bytes, '$Z2*', Buffer.from('\\"'));
  return bytes;
}

export function replaceBytes(source, search, replacement) {
  const needle = Buffer.from(search, 'latin1');
  const parts = [];
  let from = 0;
  for (;;) {
    const at = source.indexOf(needle, from);
    if (at < 0) break;
    parts.push(source.subarray(from, at), replacement);
    from = at + needle.length;
  }
  parts.push(source.subarray(from));
  return Buffer.concat(parts);
}

const BOM = Buffer.from([0xef, 0xbb, 0xbf]);
function withBom(b) { return b.subarray(0, 3).equals(BOM) ? b : Buffer.concat([BOM, b]); }

export function buildTemplatePage(templatePage, frameRef, dataBytes) {
  let page = fs.readFileSync(templatePage);
  page = replaceBytes(page, '<$PPTTOP$>', attributeBytes(utf8Script(frameRef)));
  page = replaceBytes(page, '<$SCRIPTDATA$>', dataBytes);
  return withBom(page);
}

export function buildSlideFramePage(framePage, firstRef) {
  return withBom(replaceBytes(fs.readFileSync(framePage), 'about:blank', attributeBytes(utf8Script(firstRef))));
}

function formatMs(ms) {
  const p = (n, w = 2) => String(n).padStart(w, '0');
  return p(Math.floor(ms / 3600000)) + ':' + p(Math.floor(ms / 60000) % 60) + ':' + p(Math.floor(ms / 1000) % 60) + '.' + p(ms % 1000, 3);
}

export function asxText(ref, startOffset = 0) {
  const lines = ['<ASX Version="3.0">', '\t<ENTRY>'];
  if (startOffset > 0.1) lines.push('\t\t<STARTTIME VALUE= "' + formatMs(Math.round(startOffset * 1000)) + '"/>');
  const attr = String(ref).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;')
    .replace(/'/g, '&#39;').replace(/[\u0000-\u001f\u007f]/g, (c) => '&#' + c.charCodeAt(0) + ';');
  lines.push('\t\t<Ref href = "' + attr + '" />', '\t</ENTRY>', '</ASX>');
  return lines.join(CRLF) + CRLF;
}

export function ramText(ref, mediaUrlBoxEmpty = true) {
  let r = ref.trim() === '' ? 'novideofile.rm' : ref;
  r = r.split('\\').join('/').replace(/[\u0000-\u001f\u007f\u2028\u2029]/g, encodeURIComponent);
  if (mediaUrlBoxEmpty) r = 'file://' + r;
  return r + CRLF + CRLF;
}

// Beside the playlist of a publication: the same text, readable by a page opened from disk.
export function playlistScript(playlistText) {
  return 'g_PlaylistText = ' + JSON.stringify(playlistText) + ';' + CRLF;
}

function copyTree(src, dest) {
  fs.mkdirSync(dest, { recursive: true });
  for (const e of fs.readdirSync(src, { withFileTypes: true })) {
    const s = path.join(src, e.name), d = path.join(dest, e.name);
    if (e.isDirectory()) copyTree(s, d);
    else fs.copyFileSync(s, d);
  }
}

// Publication into dest, as the publish command lays it out (export format "htm": content
// files keep their lower-cased names; the conversion folder's support files come along).
// p: { templateDir, style, family, sharesDir, media, logo, items: [{ file, topic, time, pptNum, level, child }],
//      conversionDir, autoStart, durationMs, title, presenter, intro, popWin, startOffset }
export function publish(dest, p) {
  const web = path.join(dest, 'web');
  fs.mkdirSync(web, { recursive: true });
  fs.mkdirSync(path.join(dest, 'video'), { recursive: true });
  copyTree(p.templateDir, web);
  // A built template carries the Flash player in ruffle/ when the npm packages were installed
  // for the build; otherwise it comes from the npm package here.
  if (p.ruffleDir && !fs.existsSync(path.join(web, 'ruffle'))) {
    fs.mkdirSync(path.join(web, 'ruffle'));
    for (const name of fs.readdirSync(p.ruffleDir)) {
      if (/\.(js|wasm)$/.test(name)) fs.copyFileSync(path.join(p.ruffleDir, name), path.join(web, 'ruffle', name));
    }
  }
  fs.copyFileSync(path.join(p.sharesDir, p.popWin ? 'index-pop.htm' : 'index.htm'), path.join(dest, 'index.htm'));
  let logoRef = null;
  if (p.logo) {
    logoRef = 'logo' + p.logo.slice(-4).toLowerCase();
    fs.copyFileSync(p.logo, path.join(web, logoRef));
  }
  const mediaName = path.basename(p.media).toLowerCase();
  const ref = 'video/' + mediaName;
  const playlist = p.family === 'rm' ? ramText(ref) : asxText(ref, p.startOffset);
  fs.writeFileSync(path.join(dest, p.family === 'rm' ? 'index.ram' : 'index.asx'), playlist, 'latin1');
  fs.writeFileSync(path.join(dest, 'playlist.js'), playlistScript(playlist));
  fs.copyFileSync(p.media, path.join(dest, 'video', mediaName));

  const items = p.items.map((it) => {
    if (isWebAddress(it.file)) return { ...it, ref: it.file };
    const name = path.basename(it.file).toLowerCase();
    fs.copyFileSync(it.file, path.join(web, name));
    return { ...it, ref: name };
  });
  const text = dataScriptText({ ...p, logoRef, items });
  if (items.length) {
    for (const name of fs.readdirSync(p.conversionDir)) {
      const lower = name.toLowerCase();
      if (lower.startsWith('slide0') && lower.includes('.htm')) continue;
      const s = path.join(p.conversionDir, name);
      if (fs.statSync(s).isFile()) fs.copyFileSync(s, path.join(web, name));
    }
    if (!fs.existsSync(path.join(web, 'ppttop.htm'))) {
      fs.copyFileSync(path.join(p.sharesDir, 'pptview.htm'), path.join(web, 'pptview.htm'));
      fs.copyFileSync(path.join(p.sharesDir, 'ppttop.htm'), path.join(web, 'ppttop.htm'));
    }
  }
  if (p.style === 'HTML-Frame') {
    const firstItem = items.length ? [...items].sort((a, b) => a.time - b.time)[0] : null;
    const first = !firstItem ? 'about:blank' : isWebAddress(firstItem.file) ? firstItem.ref : relativeUrl(firstItem.ref);
    fs.writeFileSync(path.join(web, 'pptview.htm'), buildSlideFramePage(path.join(p.sharesDir, 'pptview.htm'), first));
    fs.writeFileSync(path.join(web, 'default.htm'), buildTemplatePage(path.join(p.templateDir, 'default.htm'), 'pptview.htm', utf8Script(text)));
  } else {
    fs.writeFileSync(path.join(web, 'datatable.js'), utf16Script(text));
    fs.writeFileSync(path.join(web, 'datatablea.js'), utf8Script(text));
  }
  writeCompanions(web, p);
  return { index: path.join(dest, 'index.htm'), page: path.join(web, 'default.htm'), dataText: text };
}

// What lies beside the data script: the captions (captions.js always, captions.vtt with
// captions) and the slides' words for the search (search.js, one text per entry in time order).
export function writeCompanions(folder, p) {
  const vtt = p.captionsVtt || '';
  fs.writeFileSync(path.join(folder, 'captions.js'), 'g_CaptionsText = ' + (vtt ? JSON.stringify(vtt) : 'null') + ';\n');
  if (vtt) fs.writeFileSync(path.join(folder, 'captions.vtt'), vtt);
  const ordered = [...p.items].sort((a, b) => a.time - b.time);
  fs.writeFileSync(path.join(folder, 'search.js'),
    'g_SlideText = [' + ordered.map((it) => '\n  ' + JSON.stringify(it.slideText || '')).join(',') + (ordered.length ? '\n' : '') + '];\n');
}

// Preview files, as the Preview tab writes them: every reference is the file where it lies.
// Returns what the page-loaded handler then hands to the page.
export function preview(workRoot, p) {
  const previewDir = path.join(workRoot, 'previewdir');
  fs.mkdirSync(previewDir, { recursive: true });
  const items = p.items.map((it) => ({ ...it, ref: isWebAddress(it.file) ? it.file : fileUrl(it.file) }));
  const text = dataScriptText({ ...p, logoRef: p.logo ? fileUrl(p.logo) : null, items });
  const playlistPath = path.join(previewDir, p.family === 'rm' ? 'index.ram' : 'index.asx');
  fs.writeFileSync(playlistPath, p.family === 'rm' ? ramText(p.media) : asxText(p.media, p.startOffset), 'latin1');
  const dataPath = path.join(previewDir, 'datatable.js');
  let pageUrl;
  if (p.style === 'HTML-Frame') {
    fs.writeFileSync(dataPath, utf8Script(text));
    const temp = path.join(workRoot, 'TempHTML');
    fs.mkdirSync(temp, { recursive: true });
    for (const e of fs.readdirSync(p.templateDir, { withFileTypes: true })) {
      if (e.isFile()) fs.copyFileSync(path.join(p.templateDir, e.name), path.join(temp, e.name));
    }
    const first = items.length ? [...items].sort((a, b) => a.time - b.time)[0].ref : 'about:blank';
    const framePage = path.join(p.conversionDir, 'pptpreview.htm');
    fs.writeFileSync(framePage, buildSlideFramePage(path.join(p.sharesDir, 'pptview.htm'), first));
    fs.writeFileSync(path.join(temp, 'defaultpreview.htm'), buildTemplatePage(path.join(p.templateDir, 'default.htm'), fileUrl(framePage), fs.readFileSync(dataPath)));
    writeCompanions(temp, p);
    pageUrl = 'file://' + path.join(temp, 'defaultpreview.htm') + '?preview';
  } else {
    fs.writeFileSync(dataPath, utf16Script(text));
    pageUrl = 'file://' + path.join(p.templateDir, 'default.htm') + '?preview';
  }
  writeCompanions(previewDir, p);
  return {
    pageUrl,
    assembled: p.style === 'HTML-Frame',
    dataUrl: 'file://' + dataPath,
    playlistUrl: 'file://' + playlistPath,
    slideFrame: fs.existsSync(path.join(p.conversionDir, 'pptview.htm')) ? path.join(p.conversionDir, 'pptview.htm') : path.join(p.sharesDir, 'pptview.htm'),
    media: p.media,
  };
}
