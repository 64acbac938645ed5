// What the mirror of a browser tab's element shares: finding mirrored nodes by their number, and
// turning markup into inert nodes (no script, no event handler, no script URL). Runs at document
// start in the application's own world, after __PIN_MIRROR_CONFIG__, before the mirror applier.
(function () {
  'use strict';
  if (window.__pinMirrorRuntime) return;

  var MID = 'data-pin-mid';
  var DROPPED = 'script, noscript, iframe, frame, frameset, object, embed, applet, base, meta[http-equiv], portal';
  var URL_ATTRIBUTES = ['href', 'src', 'action', 'formaction', 'xlink:href', 'data', 'poster', 'background', 'ping'];

  function isScriptURL(value) {
    var compact = String(value || '').replace(/[\u0000-\u0020\u007f]+/g, '').toLowerCase();
    return compact.indexOf('javascript:') === 0 || compact.indexOf('vbscript:') === 0 ||
           compact.indexOf('data:text/html') === 0 || compact.indexOf('data:image/svg') === 0;
  }

  function cleanElement(element) {
    var names = [];
    for (var i = 0; i < element.attributes.length; i++) names.push(element.attributes[i].name);
    names.forEach(function (name) {
      var lower = name.toLowerCase();
      if (lower.indexOf('on') === 0 || lower === 'srcdoc' || lower === 'http-equiv') {
        element.removeAttribute(name);
      } else if (URL_ATTRIBUTES.indexOf(lower) >= 0 && isScriptURL(element.getAttribute(name))) {
        element.removeAttribute(name);
      } else if (lower === 'srcset' && /javascript:/i.test(element.getAttribute(name))) {
        element.removeAttribute(name);
      }
    });
  }

  // The nodes of `html`, parsed in an inert template and cleaned before they reach the document;
  // null when the text is not a string.
  function inertFragment(html) {
    if (typeof html !== 'string') return null;
    var template = document.createElement('template');
    template.innerHTML = html;
    var content = template.content;
    content.querySelectorAll(DROPPED).forEach(function (node) { node.remove(); });
    var all = content.querySelectorAll('*');
    for (var i = 0; i < all.length; i++) {
      cleanElement(all[i]);
      if (all[i].content && all[i].tagName === 'TEMPLATE') all[i].remove();
    }
    return content;
  }

  function nodeFor(mid) {
    if (typeof mid !== 'number' || !isFinite(mid) || Math.floor(mid) !== mid) return null;
    return document.querySelector('[' + MID + '="' + mid + '"]');
  }

  function midOf(node) {
    var owner = node && node.closest ? node.closest('[' + MID + ']') : null;
    if (!owner) return null;
    var mid = Number(owner.getAttribute(MID));
    return Number.isInteger(mid) ? mid : null;
  }

  window.__pinMirrorRuntime = { inertFragment: inertFragment, nodeFor: nodeFor, midOf: midOf };
})();
