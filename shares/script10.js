/* Slide page helper for exported slide pages (current exports).
 * A slide page is drawn at the size of the deck; this script scales it to fit the
 * frame it is shown in, keeps it centred, and hands navigation keys to the
 * presentation page around it. */
(function () {
  'use strict';

  function slideElement() {
    // The observer below may fire while the page is still being read, before it has a body.
    if (!document.body) return null;
    return document.querySelector('[data-slide], .slide, #slide') || document.body.firstElementChild;
  }

  function naturalSize(node) {
    var w = parseFloat(node.getAttribute('data-width')) || node.scrollWidth || node.offsetWidth;
    var h = parseFloat(node.getAttribute('data-height')) || node.scrollHeight || node.offsetHeight;
    return { w: w, h: h };
  }

  var size = null;

  function fit() {
    var node = slideElement();
    if (!node) return;
    if (!size) {
      node.style.transform = 'none';
      size = naturalSize(node);
    }
    if (!size.w || !size.h) return;
    var vw = document.documentElement.clientWidth, vh = document.documentElement.clientHeight;
    var scale = Math.min(vw / size.w, vh / size.h);
    document.documentElement.style.height = '100%';
    document.body.style.margin = '0';
    document.body.style.height = '100%';
    document.body.style.overflow = 'hidden';
    node.style.position = 'absolute';
    node.style.left = Math.max(0, (vw - size.w * scale) / 2) + 'px';
    node.style.top = Math.max(0, (vh - size.h * scale) / 2) + 'px';
    node.style.width = size.w + 'px';
    node.style.height = size.h + 'px';
    node.style.transformOrigin = '0 0';
    node.style.transform = 'scale(' + scale + ')';
  }

  function forwardKey(e) {
    if (window.parent === window || e.ctrlKey || e.metaKey || e.altKey) return;
    var k = e.key;
    if (k === ' ' || k.indexOf('Arrow') === 0 || k.indexOf('Page') === 0 || k === 'Home' || k === 'End') {
      window.parent.postMessage({ kalvio: 'key', key: k }, '*');
      e.preventDefault();
    }
  }

  window.addEventListener('load', fit);
  if (window.ResizeObserver) new ResizeObserver(fit).observe(document.documentElement);
  else window.addEventListener('resize', fit);
  document.addEventListener('keydown', forwardKey);
})();
