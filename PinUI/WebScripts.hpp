// WebScripts: the scripts a web pin injects into its page and the interface between the
// application and the page: the content world every web-pin script runs in, the configuration
// constant written in front of each script, the "pinLayout" handler and the page globals. The
// script bodies are four resources of the interface bundle, each read from disk once, on first use,
// by the one WebScripts the application keeps; a resource that is missing reads as empty. Main
// actor only.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "PinCore/WebSessionSnapshot.hpp"
#include "PinCore/WebTargetSpec.hpp"
#include "Platform/UI/Web/WebTypes.hpp"

namespace zelvora {

// The storage script of a session and the origin it seeds.
struct WebStorageInjection {
  ui::WebUserScript script;
  std::string origin;
};

class WebScripts {
 public:
  static constexpr std::string_view worldName = "Zelvora";
  static constexpr std::string_view handlerName = "pinLayout";
  static constexpr std::string_view trackerResource = "web-tracker";
  static constexpr std::string_view storageResource = "web-storage-inject";
  static constexpr std::string_view mirrorRuntimeResource = "web-mirror-runtime";
  static constexpr std::string_view mirrorApplierResource = "web-mirror-applier";
  // What the application evaluates in the world: measure again; and the page globals it sets.
  static constexpr std::string_view trackNowScript = "window.__zelvoraTrackNow && window.__zelvoraTrackNow(); true;";
  // The async bodies the application calls in a mirror document, with their named arguments.
  static constexpr std::string_view mirrorApplyBody =
      "return window.__pinMirrorApply ? window.__pinMirrorApply(patches) : false;";
  static constexpr std::string_view mirrorStylesBody =
      "return window.__pinMirrorStyles ? window.__pinMirrorStyles(html) : false;";
  static constexpr std::string_view mirrorScrollBody =
      "return window.__pinMirrorScroll ? window.__pinMirrorScroll(scrolls) : false;";

  // `bundle` is the interface bundle (locateResourceBundle()).
  explicit WebScripts(std::filesystem::path bundle);

  // The world of every web-pin script, handler and evaluation.
  static ui::WebContentWorld world();

  // The tracker, at document end, main frame only, in the world.
  ui::WebUserScript makeTrackerScript(const WebTargetSpec& target, std::string_view pinnedURL, bool isExpanded,
                                      bool realViewport);
  // The storage script, at document start, main frame only, in the world; none when the session
  // has no local or session storage, when the URL has no scheme or host, or when the
  // configuration cannot be encoded.
  std::optional<WebStorageInjection> makeStorageInjectionScript(const WebSessionSnapshot& session,
                                                                std::string_view targetURL, bool overwrite);
  // The mirror runtime and applier, at document start, main frame only, in the world.
  ui::WebUserScript makeMirrorApplierScript();

  // Scheme "://" host [":" port in decimal] decoded-path; none without a scheme or a host.
  static std::optional<std::string> pageKey(std::string_view url);
  // Scheme "://" host [":" port in decimal]; none without a scheme or a host.
  static std::optional<std::string> origin(std::string_view url);

  // The commit script: the expanded flag, the challenge flag when the response was one, then the
  // scroll lock and a new measurement.
  static std::string commitScript(bool isExpanded, bool isChallengeResponse);
  // The scripts of expanding to the whole page and of returning from it. Like every script the
  // application evaluates, each ends in " true;" so that what the evaluation answers is a plain
  // Boolean rather than whatever the page's last call happened to return.
  static std::string expandScript(bool expanding);

 private:
  const std::string& templateText(std::string_view resource);
  std::string loadScript(std::string_view resource) const;

  std::filesystem::path bundle_;
  std::map<std::string, std::string, std::less<>> templates_;
};

}  // namespace zelvora
