// Applies what the browser tab sends to its mirror (node replacements, styles, scroll positions)
// and reports the user's input on the mirror back to the application. Every markup change goes
// through the runtime's inert fragments. Runs after the mirror runtime.
(function () {
  'use strict';
  var runtime = window.__pinMirrorRuntime;
  if (!runtime || window.__pinMirrorApply) return;
  var config = (typeof __PIN_MIRROR_CONFIG__ === 'object' && __PIN_MIRROR_CONFIG__) || {};
  var handlers = window.webkit && window.webkit.messageHandlers;
  var handler = handlers && handlers[config.handlerName || 'pinLayout'];

  function post(message) {
    try { if (handler) handler.postMessage(message); } catch (e) { /* the application went away */ }
  }

  // Replaces each numbered node by its new markup; true only when every patch found its node.
  window.__pinMirrorApply = function (patches) {
    if (!Array.isArray(patches)) return false;
    var applied = true;
    patches.forEach(function (patch) {
      var node = patch && runtime.nodeFor(patch.mid);
      var fragment = node && runtime.inertFragment(patch.html);
      if (!node || !fragment) { applied = false; return; }
      node.replaceWith(fragment);
    });
    return applied;
  };

  // Replaces the mirrored styles: only style sheets are kept of the markup.
  window.__pinMirrorStyles = function (html) {
    var fragment = runtime.inertFragment(html);
    if (!fragment) return false;
    var holder = document.querySelector('[data-pin-mirror-styles]');
    if (!holder) {
      holder = document.createElement('div');
      holder.setAttribute('data-pin-mirror-styles', '');
      holder.hidden = true;
      (document.head || document.documentElement).appendChild(holder);
    }
    var sheets = document.createDocumentFragment();
    fragment.querySelectorAll('style, link[rel~="stylesheet"]').forEach(function (sheet) { sheets.appendChild(sheet); });
    holder.replaceChildren(sheets);
    return true;
  };

  // Scrolls the page or numbered nodes; true only when every position found its target.
  window.__pinMirrorScroll = function (scrolls) {
    if (!Array.isArray(scrolls)) return false;
    var applied = true;
    scrolls.forEach(function (scroll) {
      if (!scroll || typeof scroll.scrollTop !== 'number' || typeof scroll.scrollLeft !== 'number') {
        applied = false;
        return;
      }
      if (scroll.page === true) { window.scrollTo(scroll.scrollLeft, scroll.scrollTop); return; }
      var node = runtime.nodeFor(scroll.mid);
      if (!node) { applied = false; return; }
      node.scrollTop = scroll.scrollTop;
      node.scrollLeft = scroll.scrollLeft;
    });
    return applied;
  };

  // --- The user's input on the mirror, replayed in the tab ---
  function pointer(kind, event) {
    return { kind: kind, x: event.clientX, y: event.clientY, button: event.button, altKey: event.altKey,
             ctrlKey: event.ctrlKey, metaKey: event.metaKey, shiftKey: event.shiftKey };
  }

  function send(target, input) {
    var mid = runtime.midOf(target);
    if (mid === null) return;
    post({ status: 'mirrorInput', mid: mid, input: input });
  }

  var hovered = null;
  document.addEventListener('click', function (event) {
    if (!event.isTrusted) return;
    event.preventDefault();
    send(event.target, pointer('click', event));
  }, true);
  document.addEventListener('dblclick', function (event) {
    if (!event.isTrusted) return;
    event.preventDefault();
    send(event.target, pointer('dblclick', event));
  }, true);
  document.addEventListener('input', function (event) {
    if (!event.isTrusted || !event.target) return;
    send(event.target, { kind: 'input', value: String(event.target.value === undefined ? '' : event.target.value) });
  }, true);
  document.addEventListener('change', function (event) {
    if (!event.isTrusted || !event.target) return;
    var target = event.target;
    var input = { kind: 'change', value: String(target.value === undefined ? '' : target.value) };
    if (target.selectedOptions) {
      input.selectedValues = Array.prototype.map.call(target.selectedOptions, function (option) { return option.value; });
    }
    send(target, input);
  }, true);
  document.addEventListener('keydown', function (event) {
    if (!event.isTrusted) return;
    send(event.target, { kind: 'key', key: event.key, code: event.code, altKey: event.altKey, ctrlKey: event.ctrlKey,
                         metaKey: event.metaKey, shiftKey: event.shiftKey });
  }, true);
  document.addEventListener('scroll', function (event) {
    if (!event.isTrusted) return;
    var page = event.target === document || event.target === document.documentElement;
    var target = page ? document.documentElement : event.target;
    var position = page ? { top: window.scrollY, left: window.scrollX } : { top: target.scrollTop, left: target.scrollLeft };
    send(page ? (document.querySelector('[data-pin-mid]') || target) : target,
         { kind: 'scroll', scrollTop: position.top, scrollLeft: position.left, page: page });
  }, true);
  document.addEventListener('mouseover', function (event) {
    if (!event.isTrusted) return;
    var mid = runtime.midOf(event.target);
    if (mid === null || mid === hovered) return;
    hovered = mid;
    send(event.target, pointer('hover', event));
  }, true);
  document.addEventListener('mouseleave', function (event) {
    if (!event.isTrusted || hovered === null) return;
    var last = document.querySelector('[data-pin-mid="' + hovered + '"]');
    hovered = null;
    if (last) send(last, pointer('leave', event));
  }, true);
})();
