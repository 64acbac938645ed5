#include "PinUI/WebScripts.hpp"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "PinUI/UrlComponents.hpp"

namespace zelvora {
namespace {

constexpr std::string_view kMirrorTemplateKey = "web-mirror-runtime+web-mirror-applier";

nlohmann::json rectBox(const Rect& rect) {
  const Rect standard = rect.standardized();
  return {{"x", standard.minX()}, {"y", standard.minY()}, {"width", standard.width()}, {"height", standard.height()}};
}

// The JSON text, or none when a text is not valid UTF-8.
std::optional<std::string> encode(const nlohmann::json& value) {
  try {
    return value.dump();
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

ui::WebUserScript userScript(std::string source, ui::WebScriptInjectionTime time) {
  return ui::WebUserScript{std::move(source), time, true, WebScripts::world()};
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// The parser accepts only complete escapes, so every '%' starts one.
std::string percentDecoded(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      decoded += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

std::optional<UrlComponents> webAddress(std::string_view url) {
  auto parts = UrlComponents::parse(url);
  if (!parts || !parts->scheme || !parts->host || parts->host->empty()) return std::nullopt;
  return parts;
}

// The port as a number is written: "08443" is 8443, as the page's own location reads it. The digits
// stay text, so a port of any length is written without overflowing.
std::string decimalPort(std::string_view digits) {
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? std::string("0") : std::string(digits.substr(first));
}

std::string originOf(const UrlComponents& parts) {
  std::string text = *parts.scheme + "://" + *parts.host;
  if (parts.port) text += ":" + decimalPort(*parts.port);
  return text;
}

}  // namespace

WebScripts::WebScripts(std::filesystem::path bundle) : bundle_(std::move(bundle)) {}

ui::WebContentWorld WebScripts::world() { return ui::WebContentWorld::named(std::string(worldName)); }

std::string WebScripts::loadScript(std::string_view resource) const {
  const std::string file = std::string(resource) + ".js";
  for (const auto& candidate : {bundle_ / "Resources" / file, bundle_ / file}) {
    std::ifstream stream(candidate, std::ios::binary);
    if (!stream) continue;
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
  }
  return {};
}

const std::string& WebScripts::templateText(std::string_view resource) {
  if (auto found = templates_.find(resource); found != templates_.end()) return found->second;
  std::string text = resource == kMirrorTemplateKey
                         ? loadScript(mirrorRuntimeResource) + "\n" + loadScript(mirrorApplierResource)
                         : loadScript(resource);
  return templates_.emplace(std::string(resource), std::move(text)).first->second;
}

ui::WebUserScript WebScripts::makeTrackerScript(const WebTargetSpec& target, std::string_view pinnedURL,
                                                bool isExpanded, bool realViewport) {
  nlohmann::json configuration = {{"handlerName", handlerName},
                                  {"initialRect", rectBox(target.initialRectInViewport)},
                                  {"scrollX", target.scrollOffset.x},
                                  {"scrollY", target.scrollOffset.y},
                                  {"isExpanded", isExpanded},
                                  {"realViewport", realViewport}};
  if (target.selector) configuration["selector"] = *target.selector;
  if (target.fallback && target.fallback->tag) configuration["fallbackTag"] = *target.fallback->tag;
  if (target.fallback && target.fallback->textSnippet) configuration["fallbackText"] = *target.fallback->textSnippet;
  if (target.cropOffsetInElement) configuration["crop"] = rectBox(*target.cropOffsetInElement);
  if (auto key = pageKey(pinnedURL)) configuration["pinnedPage"] = *key;
  const std::string json = encode(configuration).value_or("{}");
  return userScript("const __PIN_TRACKER_CONFIG__ = " + json + ";\n" + templateText(trackerResource),
                    ui::WebScriptInjectionTime::documentEnd);
}

std::optional<WebStorageInjection> WebScripts::makeStorageInjectionScript(const WebSessionSnapshot& session,
                                                                          std::string_view targetURL, bool overwrite) {
  if (session.localStorage.empty() && session.sessionStorage.empty()) return std::nullopt;
  auto seeded = origin(targetURL);
  if (!seeded) return std::nullopt;
  const nlohmann::json configuration = {{"origin", *seeded},
                                        {"localStorage", session.localStorage},
                                        {"sessionStorage", session.sessionStorage},
                                        {"overwrite", overwrite}};
  auto json = encode(configuration);
  if (!json) return std::nullopt;
  return WebStorageInjection{
      userScript("const __PIN_STORAGE_CONFIG__ = " + *json + ";\n" + templateText(storageResource),
                 ui::WebScriptInjectionTime::documentStart),
      std::move(*seeded)};
}

ui::WebUserScript WebScripts::makeMirrorApplierScript() {
  const std::string json = encode(nlohmann::json{{"handlerName", handlerName}}).value_or("{}");
  return userScript("const __PIN_MIRROR_CONFIG__ = " + json + ";\n" + templateText(kMirrorTemplateKey),
                    ui::WebScriptInjectionTime::documentStart);
}

std::optional<std::string> WebScripts::pageKey(std::string_view url) {
  auto parts = webAddress(url);
  if (!parts) return std::nullopt;
  return originOf(*parts) + percentDecoded(parts->path);
}

std::optional<std::string> WebScripts::origin(std::string_view url) {
  auto parts = webAddress(url);
  if (!parts) return std::nullopt;
  return originOf(*parts);
}

std::string WebScripts::commitScript(bool isExpanded, bool isChallengeResponse) {
  std::string script = std::string("window.__zelvoraExpanded = ") + (isExpanded ? "true" : "false") + ";";
  if (isChallengeResponse) script += " window.__zelvoraChallengeResponse = true;";
  script += " window.__zelvoraSyncScrollLock && window.__zelvoraSyncScrollLock();";
  script += " ";
  script += trackNowScript;
  return script;
}

std::string WebScripts::expandScript(bool expanding) {
  if (expanding) return "window.__zelvoraExpanded = true; window.__zelvoraSyncScrollLock && window.__zelvoraSyncScrollLock(); true;";
  return "window.__zelvoraExpanded = false; window.__zelvoraSyncScrollLock && window.__zelvoraSyncScrollLock(); "
         "window.__zelvoraTrackNow && window.__zelvoraTrackNow(); true;";
}

}  // namespace zelvora
