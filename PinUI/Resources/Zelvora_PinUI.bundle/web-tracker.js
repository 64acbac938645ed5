// Finds the pinned element, follows it and reports what the pin should show to the application.
// Runs at document end in the application's own world, after __PIN_TRACKER_CONFIG__.
(function () {
  'use strict';
  if (window.__zelvoraTrackNow) return;
  var config = (typeof __PIN_TRACKER_CONFIG__ === 'object' && __PIN_TRACKER_CONFIG__) || {};
  var handlers = window.webkit && window.webkit.messageHandlers;
  var handler = handlers && handlers[config.handlerName || 'pinLayout'];
  var SEARCH_MS = 10000;
  var SETTLE_MS = 16;
  var POLL_MS = 1000;
  var MAX_CANDIDATES = 5000;
  var SEARCH_INTERVAL_MS = 250;

  var element = null;
  var lastReport = '';
  var searchStartedAt = Date.now();
  var measureTimer = null;
  var lockedScroll = false;
  var lastSearchAt = 0;

  if (typeof window.__zelvoraExpanded !== 'boolean') window.__zelvoraExpanded = !!config.isExpanded;

  function post(message) {
    try { if (handler) handler.postMessage(message); } catch (e) { /* the application went away */ }
  }

  // "scheme://host[:port]/decoded path", with the default port left out and "/" for no path, so
  // that the application's key and the document's compare equal for the same page.
  function normalisedKey(text) {
    var match = /^([a-zA-Z][a-zA-Z0-9+.-]*):\/\/([^\/?#]*)([^?#]*)/.exec(text || '');
    if (!match) return null;
    var scheme = match[1].toLowerCase();
    var host = match[2].toLowerCase();
    if ((scheme === 'https' && /:443$/.test(host)) || (scheme === 'http' && /:80$/.test(host))) {
      host = host.replace(/:\d+$/, '');
    }
    var path = match[3] || '/';
    try { path = decodeURIComponent(path); } catch (e) { /* keep it as written */ }
    return scheme + '://' + host + path;
  }

  function isDrifted() {
    if (!config.pinnedPage) return false;
    var pinned = normalisedKey(config.pinnedPage);
    var current = normalisedKey(location.protocol + '//' + location.host + location.pathname);
    return pinned !== null && current !== null && pinned !== current;
  }

  function isVisible(node) {
    if (!node || !node.getBoundingClientRect) return false;
    var style = window.getComputedStyle(node);
    if (style.display === 'none' || style.visibility === 'hidden') return false;
    var rect = node.getBoundingClientRect();
    return rect.width > 0 && rect.height > 0;
  }

  function asksToSignIn() {
    var password = document.querySelector('input[type="password"]');
    return !!(password && isVisible(password));
  }

  function normalisedText(text) { return (text || '').replace(/\s+/g, ' ').trim(); }

  function bySelector() {
    if (!config.selector) return null;
    try { return document.querySelector(config.selector); } catch (e) { return null; }
  }

  // The element of the fallback tag whose text holds the snippet, nearest to where the element was
  // on the page when it was picked; the innermost such element when no tag is given.
  function byFallback() {
    if (!config.fallbackTag && !config.fallbackText) return null;
    var tag = config.fallbackTag ? String(config.fallbackTag).toLowerCase() : '*';
    var snippet = normalisedText(config.fallbackText);
    var all = document.getElementsByTagName(tag);
    var initial = config.initialRect || { x: 0, y: 0, width: 0, height: 0 };
    var wantX = initial.x + (config.scrollX || 0) + initial.width / 2;
    var wantY = initial.y + (config.scrollY || 0) + initial.height / 2;
    var best = null;
    var bestDistance = Infinity;
    for (var i = 0; i < all.length && i < MAX_CANDIDATES; i++) {
      var candidate = all[i];
      if (snippet && normalisedText(candidate.textContent).indexOf(snippet) < 0) continue;
      if (tag === '*' && snippet) {
        var inner = false;
        for (var c = 0; c < candidate.children.length; c++) {
          if (normalisedText(candidate.children[c].textContent).indexOf(snippet) >= 0) { inner = true; break; }
        }
        if (inner) continue;
      }
      if (!isVisible(candidate)) continue;
      var rect = candidate.getBoundingClientRect();
      var dx = rect.left + window.scrollX + rect.width / 2 - wantX;
      var dy = rect.top + window.scrollY + rect.height / 2 - wantY;
      var distance = dx * dx + dy * dy;
      if (distance < bestDistance) { best = candidate; bestDistance = distance; }
    }
    return best;
  }

  function findElement() {
    var found = bySelector();
    if (found && isVisible(found)) return found;
    return byFallback() || found;
  }

  function rectOf(node) {
    var rect = node.getBoundingClientRect();
    return { x: rect.left, y: rect.top, width: rect.width, height: rect.height };
  }

  // --- Verification pages ---
  var CHALLENGE_WIDGETS = [
    'iframe[src*="challenges.cloudflare.com"]', 'iframe[src*="turnstile"]', 'iframe[src*="hcaptcha"]',
    'iframe[src*="recaptcha"]', '.cf-turnstile', '.g-recaptcha', '.h-captcha', '[data-sitekey]',
    '#challenge-stage', '#challenge-form', '#cf-challenge-running', '#challenge-running', '#challenge-spinner'
  ];

  function challengeWidget() {
    for (var i = 0; i < CHALLENGE_WIDGETS.length; i++) {
      var found = document.querySelector(CHALLENGE_WIDGETS[i]);
      if (found && isVisible(found)) return found;
    }
    return null;
  }

  function reportChallenge(widget) {
    var anchor = widget.closest('form, main, [role="main"], #challenge-body-text, body') || widget;
    var context = [];
    var texts = document.querySelectorAll('h1, h2, h3, p');
    for (var i = 0; i < texts.length && context.length < 8; i++) {
      if (!isVisible(texts[i])) continue;
      var rect = texts[i].getBoundingClientRect();
      context.push({ top: rect.top, bottom: rect.bottom });
    }
    var interactive = !!widget.querySelector && (widget.tagName === 'IFRAME' ||
      !!widget.querySelector('iframe, input[type="checkbox"], button'));
    var message = { status: 'challenge', widget: rectOf(widget), anchor: rectOf(anchor), context: context,
                    automatic: !interactive };
    report(message);
  }

  // --- Reporting ---
  function report(message) {
    var text = JSON.stringify(message);
    if (text === lastReport) return;
    lastReport = text;
    post(message);
  }

  function reportMissing() {
    var login = asksToSignIn();
    var drifted = isDrifted();
    var searching = !login && !drifted && Date.now() - searchStartedAt < SEARCH_MS;
    var message = { status: searching ? 'searching' : 'lost' };
    if (login) message.login = true;
    if (drifted) message.drifted = true;
    report(message);
    if (searching) schedule(Math.max(SETTLE_MS, SEARCH_MS - (Date.now() - searchStartedAt)));
  }

  function measure() {
    measureTimer = null;
    if (window.__zelvoraChallengeResponse === true) {
      var widget = challengeWidget();
      if (widget) { reportChallenge(widget); return; }
    }
    if (!element || !element.isConnected || !isVisible(element)) {
      // Looking through the page costs more than measuring: a busy page is searched a few times a
      // second at most.
      var sinceSearch = Date.now() - lastSearchAt;
      if (lastSearchAt !== 0 && sinceSearch < SEARCH_INTERVAL_MS) { schedule(SEARCH_INTERVAL_MS - sinceSearch); return; }
      lastSearchAt = Date.now();
      var found = findElement();
      if (found !== element) element = found;
    }
    if (!element || !isVisible(element)) { reportMissing(); return; }
    searchStartedAt = Date.now();
    var rect = rectOf(element);
    var crop = config.crop;
    if (crop) rect = { x: rect.x + crop.x, y: rect.y + crop.y, width: crop.width, height: crop.height };
    report({ status: 'ok', x: rect.x, y: rect.y, width: rect.width, height: rect.height });
  }

  function schedule(delay) {
    if (measureTimer !== null) return;
    measureTimer = setTimeout(measure, delay === undefined ? SETTLE_MS : delay);
  }

  // --- Scroll lock: while the pin shows only its element, the user's wheel does not move the page ---
  function blockScroll(event) { if (lockedScroll && event.isTrusted) event.preventDefault(); }
  function syncScrollLock() {
    lockedScroll = window.__zelvoraExpanded !== true && !config.realViewport;
  }
  window.addEventListener('wheel', blockScroll, { capture: true, passive: false });
  window.addEventListener('touchmove', blockScroll, { capture: true, passive: false });

  // --- Links the user clicks leave the pin and open outside ---
  document.addEventListener('click', function (event) {
    if (!event.isTrusted || event.defaultPrevented || event.button !== 0) return;
    var link = event.target && event.target.closest ? event.target.closest('a[href]') : null;
    if (!link || !/^https?:$/.test(link.protocol)) return;
    var samePage = normalisedKey(link.href) === normalisedKey(location.href);
    if (samePage && link.target !== '_blank') return;
    event.preventDefault();
    event.stopPropagation();
    post({ status: 'openExternal', url: link.href });
  }, true);

  window.__zelvoraTrackNow = function () {
    lastReport = '';
    lastSearchAt = 0;
    if (!element || !element.isConnected) searchStartedAt = Date.now();
    if (measureTimer !== null) { clearTimeout(measureTimer); measureTimer = null; }
    measure();
  };
  window.__zelvoraSyncScrollLock = syncScrollLock;

  window.addEventListener('scroll', function () { schedule(); }, true);
  window.addEventListener('resize', function () { schedule(); });
  // The document itself, so that a root swapped in later (a long mirror document) is still followed.
  new MutationObserver(function () { schedule(); }).observe(document, {
    subtree: true, childList: true, attributes: true, characterData: true
  });
  setInterval(function () { schedule(); }, POLL_MS);
  syncScrollLock();
  measure();
})();
