// The values a web view is built and driven with: content worlds, user scripts, the view's
// configuration, load requests, cookies and the errors of the web port. Plain values; any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Base/Uuid.hpp"

namespace zelvora::ui {

// A JavaScript world of a page. The page world is the page's own; a named world shares the page's
// document but none of its globals, so page scripts never see what runs there.
struct WebContentWorld {
  std::string name;  // empty: the page world

  static WebContentWorld page() { return {}; }
  static WebContentWorld named(std::string name) { return {std::move(name)}; }
  bool isPage() const { return name.empty(); }
  friend bool operator==(const WebContentWorld&, const WebContentWorld&) = default;
};

enum class WebScriptInjectionTime { documentStart, documentEnd };

struct WebUserScript {
  std::string source;
  WebScriptInjectionTime injectionTime = WebScriptInjectionTime::documentEnd;
  bool mainFrameOnly = true;
  WebContentWorld world;
  friend bool operator==(const WebUserScript&, const WebUserScript&) = default;
};

// A script message handler: pages post to `window.webkit.messageHandlers.<name>` from `world`.
struct WebMessageHandlerName {
  WebContentWorld world;
  std::string name;
  friend bool operator==(const WebMessageHandlerName&, const WebMessageHandlerName&) = default;
};

struct WebViewConfiguration {
  Uuid dataStore;  // the persistent store (cookies, storage, cache) the view's pages use
  std::vector<WebUserScript> userScripts;
  std::vector<WebMessageHandlerName> handlers;
  std::string uaSuffix;  // appended to the engine's user agent; empty for none
  bool pageJS = true;    // scripts of the page world; scripts of named worlds always run
  bool mediaNeedsUserAction = true;
};

struct WebURLRequest {
  std::string url;
  std::chrono::milliseconds timeout{60'000};
};

// A cookie as the web port reads and writes it. Times are seconds since 1970-01-01 UTC.
struct WebHTTPCookie {
  std::string name;
  std::string value;
  std::string domain;  // a leading dot for a domain-wide cookie
  std::string path = "/";
  std::optional<double> expiresAt;  // none: a session cookie
  bool isSecure = false;
  bool isHTTPOnly = false;
  std::optional<std::string> sameSite;  // "Strict", "Lax", "None"; none when unspecified
  friend bool operator==(const WebHTTPCookie&, const WebHTTPCookie&) = default;
};

enum class WebError {
  schemeRefused,      // load() of a URL that is neither http nor https
  invalidArguments,   // callAsync arguments that are not an object of identifier names
  scriptFailed,       // the script threw, or its result could not be carried back
  navigatedAway,      // the page changed before the script answered
  processTerminated,  // the page's content process ended
  viewClosed,         // the web view went away first
  storeInUse,         // a data store cannot be removed while a page uses it
  storeFailed,        // the store's folder or cookie jar could not be written
};

std::string_view describe(WebError error);

}  // namespace zelvora::ui
