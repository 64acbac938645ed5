#include "PinSystem/BrowserScripting.hpp"

#include <unicode/unistr.h>

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "PinCore/UnicodeText.hpp"
#include "PinSystem/BrowserPageScripts.hpp"

namespace zelvora {

namespace {

using Json = nlohmann::json;

std::string fixed5(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.5f", value);
  return text;
}

// Text inside an interpreter string literal: quotes and backslashes escaped.
std::string quoted(const std::string& text) {
  std::string result = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') result += '\\';
    result += c;
  }
  return result + "\"";
}

std::string_view form(BrowserScripting::Family family) {
  return family == BrowserScripting::Family::chromium ? "execute (active tab of w) javascript js"
                                                     : "do JavaScript js in (current tab of w)";
}


// A JSON object whose optional keys must have the given type when present and not null; a key of
// another type fails the whole reading.
std::optional<Json> resultObject(const std::string& text) {
  auto parsed = Json::parse(text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
  return parsed;
}

template <class T>
bool readOptional(const Json& object, const char* key, std::optional<T>& out) {
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) return true;
  if constexpr (std::is_same_v<T, std::string>) {
    if (!found->is_string()) return false;
  } else {
    if (!found->is_number()) return false;
  }
  out = found->get<T>();
  return true;
}

}  // namespace

std::optional<BrowserScripting::Family> BrowserScripting::family(const std::optional<std::string>& bundleID) {
  if (!bundleID) return std::nullopt;
  for (const auto& [identifier, family] : families) {
    if (identifier == *bundleID) return family;
  }
  return std::nullopt;
}

std::string BrowserScripting::locatorCall(const Rect& rect) {
  return std::string(browser_page_scripts::locator) + "(" + fixed5(rect.midX()) + "," + fixed5(rect.midY()) + "," +
         fixed5(rect.width()) + "," + fixed5(rect.height()) + ")";
}

std::string BrowserScripting::viewportRectCall(const WebLocator& locator) {
  const auto literal = [](const std::string& text) { return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace); };
  return std::string(browser_page_scripts::viewportRect) + "(" + literal(locator.selector) + "," +
         literal(locator.pageURL) + ")";
}

std::string BrowserScripting::program(const std::string& bundleID, Family family) {
  return "on run argv\n"
         "  set js to item 1 of argv\n"
         "  set l to (item 2 of argv) as integer\n"
         "  set t to (item 3 of argv) as integer\n"
         "  set r to (item 4 of argv) as integer\n"
         "  set b to (item 5 of argv) as integer\n"
         "  tell application id " +
         quoted(bundleID) +
         "\n"
         "    repeat with w in windows\n"
         "      set {wl, wt, wr, wb} to bounds of w\n"
         "      if (wl - l) < 3 and (l - wl) < 3 and (wt - t) < 3 and (t - wt) < 3 and "
         "(wr - r) < 3 and (r - wr) < 3 and (wb - b) < 3 and (b - wb) < 3 then\n"
         "        return " +
         std::string(form(family)) +
         "\n"
         "      end if\n"
         "    end repeat\n"
         "  end tell\n"
         "  return \"\"\n"
         "end run\n";
}

std::vector<std::string> BrowserScripting::boundsArguments(const Rect& frame) {
  const auto text = [](double value) { return std::to_string(std::llround(value)); };
  return {text(frame.minX()), text(frame.minY()), text(frame.maxX()), text(frame.maxY())};
}

std::optional<std::string> BrowserScripting::interpreterResult(
    const Result<foundation::ProcessOutcome, foundation::ProcessError>& run) {
  if (!run || !run->succeeded()) return std::nullopt;
  std::string text;
  icu::UnicodeString::fromUTF8(run->output).toUTF8String(text);
  // Unicode white space and line ends at both ends go, not only ASCII ones.
  const std::string_view result = unicode::trimmingWhitespaceAndNewlines(text);
  if (result.empty()) return std::nullopt;
  return std::string(result);
}

runtime::Async<std::optional<std::string>> BrowserScripting::run(std::string script, AppWindow window,
                                                                bool askPermission) {
  const auto scriptFamily = family(window.bundleID);
  if (!scriptFamily) co_return std::nullopt;
  const auto interpreter = automation_.scriptInterpreter();
  if (!interpreter || !automation_.automationAllowed(*window.bundleID, askPermission)) co_return std::nullopt;

  std::vector<std::string> arguments = {"-e", program(*window.bundleID, *scriptFamily), "--", std::move(script)};
  for (auto& bound : boundsArguments(window.frame)) arguments.push_back(std::move(bound));
  foundation::ProcessRequest request{.executable = *interpreter, .arguments = std::move(arguments),
                                     .capturesOutput = true, .watchdog = watchdog};
  const auto outcome = co_await runner_.run(std::move(request));
  co_return interpreterResult(outcome);
}

runtime::Async<std::optional<WebLocator>> BrowserScripting::locator(Rect viewportRect, AppWindow window) {
  const auto result = co_await run(locatorCall(viewportRect), std::move(window), true);
  if (!result) co_return std::nullopt;
  const auto object = resultObject(*result);
  if (!object) co_return std::nullopt;
  std::optional<std::string> selector;
  std::optional<std::string> url;
  if (!readOptional(*object, "selector", selector) || !readOptional(*object, "url", url)) co_return std::nullopt;
  if (!selector || !url) co_return std::nullopt;
  WebLocator found{*selector, *url};
  co_return found;
}

runtime::Async<std::optional<Rect>> BrowserScripting::viewportRect(WebLocator locator, AppWindow window) {
  const auto result = co_await run(viewportRectCall(locator), std::move(window), false);
  if (!result) co_return std::nullopt;
  const auto object = resultObject(*result);
  if (!object) co_return std::nullopt;
  std::optional<double> x, y, w, h;
  if (!readOptional(*object, "x", x) || !readOptional(*object, "y", y) || !readOptional(*object, "w", w) ||
      !readOptional(*object, "h", h)) {
    co_return std::nullopt;
  }
  if (!x || !y || !w || !h) co_return std::nullopt;
  co_return Rect(*x, *y, *w, *h);
}

}  // namespace zelvora
