// Writes a browser session's local and session storage into the page before the page's own
// scripts run, on the seeded origin only. Runs at document start in the application's own world,
// after __PIN_STORAGE_CONFIG__.
(function () {
  'use strict';
  var config = (typeof __PIN_STORAGE_CONFIG__ === 'object' && __PIN_STORAGE_CONFIG__) || null;
  if (!config || typeof config.origin !== 'string') return;

  function normalisedOrigin(text) {
    var match = /^([a-zA-Z][a-zA-Z0-9+.-]*):\/\/([^\/?#]*)$/.exec(text || '');
    if (!match) return null;
    var scheme = match[1].toLowerCase();
    var host = match[2].toLowerCase();
    if ((scheme === 'https' && /:443$/.test(host)) || (scheme === 'http' && /:80$/.test(host))) {
      host = host.replace(/:\d+$/, '');
    }
    return scheme + '://' + host;
  }

  var seeded = normalisedOrigin(config.origin);
  if (seeded === null || seeded !== normalisedOrigin(location.origin)) return;

  function write(storageName, pairs) {
    if (!pairs || typeof pairs !== 'object') return;
    var storage;
    try { storage = window[storageName]; } catch (e) { return; }
    if (!storage) return;
    Object.keys(pairs).forEach(function (key) {
      var value = pairs[key];
      if (typeof value !== 'string') return;
      try {
        if (!config.overwrite && storage.getItem(key) !== null) return;
        storage.setItem(key, value);
      } catch (e) { /* full or refused: the other keys still go in */ }
    });
  }

  write('localStorage', config.localStorage);
  write('sessionStorage', config.sessionStorage);
})();
