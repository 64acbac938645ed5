// BrowserScripting: runs a script in the visible tab of one browser window and answers its text
// result, through the desktop's script interpreter, which finds the browser window whose bounds
// match the window's frame. Only the browsers of its table are scripted, and only when the user
// allows it. The element tree uses it to name a web element by a selector and to find it again.
// Holds nothing of its own; any executor, the caller resumed on its own.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "PinCore/AppWindow.hpp"
#include "PinCore/ElementFingerprint.hpp"
#include "Platform/Desktop/BrowserAutomation.hpp"
#include "Platform/Foundation/ProcessRunner.hpp"
#include "Platform/Geometry/Rect.hpp"

namespace zelvora {

class BrowserScripting {
 public:
  enum class Family { chromium, safari };

  static constexpr std::array<std::pair<std::string_view, Family>, 10> families = {{
      {"com.google.Chrome", Family::chromium},
      {"com.google.Chrome.beta", Family::chromium},
      {"com.google.Chrome.dev", Family::chromium},
      {"com.google.Chrome.canary", Family::chromium},
      {"org.chromium.Chromium", Family::chromium},
      {"com.microsoft.edgemac", Family::chromium},
      {"com.brave.Browser", Family::chromium},
      {"com.vivaldi.Vivaldi", Family::chromium},
      {"com.apple.Safari", Family::safari},
      {"com.apple.SafariTechnologyPreview", Family::safari},
  }};

  // The interpreter gets this long before it is killed.
  static constexpr auto watchdog = std::chrono::seconds(3);

  BrowserScripting(foundation::ProcessRunner& runner, desktop::BrowserAutomation& automation)
      : runner_(runner), automation_(automation) {}

  static std::optional<Family> family(const std::optional<std::string>& bundleID);
  static bool supports(const AppWindow& window) { return family(window.bundleID).has_value(); }

  // A selector naming exactly the element under the normalised viewport rectangle; may ask the
  // user for the automation permission.
  runtime::Async<std::optional<WebLocator>> locator(Rect viewportRect, AppWindow window);
  // Where the located element lies now, normalised to the viewport; never asks the user.
  runtime::Async<std::optional<Rect>> viewportRect(WebLocator locator, AppWindow window);

  // --- Steps, public so that each can be checked on its own ---
  // The locator script called with the rectangle's centre and size, each written "%.5f".
  static std::string locatorCall(const Rect& viewportRect);
  // The measuring script called with the selector and the address as JSON string literals.
  static std::string viewportRectCall(const WebLocator& locator);
  // The interpreter program that runs "js" (argument 1) in the window whose bounds lie within
  // 2 points of arguments 2 to 5 (left, top, right, bottom).
  static std::string program(const std::string& bundleID, Family family);
  // Left, top, right and bottom of a frame, rounded half away from zero, in decimal.
  static std::vector<std::string> boundsArguments(const Rect& frame);
  // The interpreter's output read as UTF-8 (invalid sequences replaced) and trimmed of Unicode
  // white space and line ends; nothing for
  // a program that could not start, did not exit with 0 or printed only blanks.
  static std::optional<std::string> interpreterResult(const Result<foundation::ProcessOutcome, foundation::ProcessError>& run);

  runtime::Async<std::optional<std::string>> run(std::string script, AppWindow window, bool askPermission);

 private:
  foundation::ProcessRunner& runner_;
  desktop::BrowserAutomation& automation_;
};

}  // namespace zelvora
