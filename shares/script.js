/* Slide page helper for exported slide pages (older exports).
 * Zooms the slide page to the size of its frame and hands navigation keys to the
 * presentation page around it. */
(function () {
  'use strict';
  var w = 0, h = 0;

  function fit() {
    var body = document.body;
    if (!body) return;
    if (!w) {
      body.style.zoom = '1';
      w = body.scrollWidth;
      h = body.scrollHeight;
    }
    if (!w || !h) return;
    var scale = Math.min(window.innerWidth / w, window.innerHeight / h);
    body.style.margin = '0';
    body.style.overflow = 'hidden';
    body.style.zoom = String(scale);
  }

  window.onresize = fit;
  window.addEventListener('load', fit);
  document.addEventListener('keydown', function (e) {
    if (window.parent === window || e.ctrlKey || e.metaKey || e.altKey) return;
    var k = e.key;
    if (k === ' ' || k.indexOf('Arrow') === 0 || k.indexOf('Page') === 0) {
      window.parent.postMessage({ kalvio: 'key', key: k }, '*');
      e.preventDefault();
    }
  });
})();
