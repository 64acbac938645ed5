#include "PinSystem/BrowserPageScripts.hpp"

namespace zelvora::browser_page_scripts {

// The element whose frame is closest to the target, among the one at its centre and that one's
// ancestors; then a selector grown from it upwards, one part per element, until it is unique.
// Identifiers and class names that frameworks generate are left out of the parts, because they
// change from one page load to the next.
const std::string_view locator = R"JS((function (fx, fy, fw, fh) {
  var vw = window.innerWidth, vh = window.innerHeight;
  var cx = fx * vw, cy = fy * vh, tw = fw * vw, th = fh * vh;
  var best = null, bestScore = Infinity;
  for (var el = document.elementFromPoint(cx, cy); el && el !== document.documentElement; el = el.parentElement) {
    var r = el.getBoundingClientRect();
    var score = Math.abs(r.width - tw) + Math.abs(r.height - th) +
                Math.abs(r.left + r.width / 2 - cx) + Math.abs(r.top + r.height / 2 - cy);
    if (score < bestScore) { best = el; bestScore = score; }
  }
  if (!best || bestScore > 8 + 0.05 * (tw + th)) return "{}";
  var generatedID = /^:|:r[0-9a-z]*:|^(ember|ext-gen|yui_|mui-)[0-9]|^headlessui-/;
  var isGeneratedClass = function (name) {
    if (/^(css|sc|jsx|emotion|svelte)-/.test(name)) return true;
    if (name.indexOf("[") >= 0) return false;
    return name.split(/[-_]/).some(function (piece) {
      return piece.length >= 5 && /[0-9]/.test(piece) && /[A-Za-z]/.test(piece);
    });
  };
  var partOf = function (el) {
    if (el.id && !generatedID.test(el.id)) return "#" + CSS.escape(el.id);
    var part = el.tagName.toLowerCase();
    var classes = Array.prototype.filter.call(el.classList, function (name) { return !isGeneratedClass(name); });
    classes.slice(0, 2).forEach(function (name) { part += "." + CSS.escape(name); });
    var parent = el.parentElement;
    if (parent) {
      var sameTag = Array.prototype.filter.call(parent.children, function (c) { return c.tagName === el.tagName; });
      if (sameTag.length > 1) part += ":nth-of-type(" + (sameTag.indexOf(el) + 1) + ")";
    }
    return part;
  };
  var parts = [];
  for (var node = best; node && node !== document.documentElement; node = node.parentElement) {
    parts.unshift(partOf(node));
    var selector = parts.join(" > ");
    var unique = false;
    try {
      var found = document.querySelectorAll(selector);
      unique = found.length === 1 && found[0] === best;
    } catch (e) {
      unique = false;
    }
    if (unique) {
      return JSON.stringify({selector: selector, url: location.origin + location.pathname + location.search});
    }
  }
  return "{}";
}))JS";

const std::string_view viewportRect = R"JS((function (sel, url) {
  if (location.origin + location.pathname + location.search !== url) return "{}";
  var el = document.querySelector(sel);
  if (!el) return "{}";
  var r = el.getBoundingClientRect();
  return JSON.stringify({x: r.left / window.innerWidth, y: r.top / window.innerHeight,
                         w: r.width / window.innerWidth, h: r.height / window.innerHeight});
}))JS";

}  // namespace zelvora::browser_page_scripts
