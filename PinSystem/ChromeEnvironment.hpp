// ChromeEnvironment: what the extension guidance needs to know about the user's Google Chrome
// (installed, running, where its user data lies, its profiles and whether the extension is
// installed and enabled in each, where its front window is) and the few things it does (bring
// Chrome forward, open a page in a profile). Answers are read from the desktop and Chrome's files
// at each call. Main actor; the page openers return at once and do their work in tasks of their
// own on the concurrent executor.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PinCore/ChromeExtensionStatus.hpp"
#include "Platform/Desktop/Applications.hpp"
#include "Platform/Desktop/BrowserAutomation.hpp"
#include "Platform/Desktop/Displays.hpp"
#include "Platform/Desktop/WindowServer.hpp"
#include "Platform/Desktop/Workspace.hpp"
#include "Platform/Foundation/ProcessRunner.hpp"
#include "Platform/Geometry/Rect.hpp"
#include "Platform/Runtime/Env.hpp"

namespace zelvora {

class ChromeEnvironment {
 public:
  static constexpr std::array<std::string_view, 4> googleChromeBundleIDs = {
      "com.google.Chrome", "com.google.Chrome.beta", "com.google.Chrome.dev", "com.google.Chrome.canary"};
  static constexpr std::string_view applicationName = "Google Chrome";
  // How long the opener gets to start or focus a profile before its extensions page is opened.
  static constexpr auto profileStartPause = std::chrono::milliseconds(350);

  struct Desktop {
    desktop::Applications& applications;
    desktop::Workspace& workspace;
    desktop::WindowServer& windowServer;
    desktop::Displays& displays;
    desktop::BrowserAutomation& automation;
  };

  ChromeEnvironment(runtime::Env& env, Desktop desktop, foundation::ProcessRunner& runner)
      : env_(env), desktop_(desktop), runner_(runner) {}

  // Every channel, and any identifier with that prefix.
  static bool isGoogleChromeBundleID(const std::optional<std::string>& bundleID);

  // Chrome's user data folder: `configHome` when it is absolute (the value of XDG_CONFIG_HOME),
  // else "<home>/.config", then "google-chrome".
  static std::string defaultUserDataDirectory(const std::optional<std::string>& configHome, const std::string& home);
  // Reads "Local State" and each profile's preferences from the user data folder. Only a key of
  // "Local State" that is a plain folder name names a profile; a file that is not a regular file
  // of at most 8 MiB reads as absent.
  static std::vector<ChromeProfileConfig> readProfiles(const std::vector<std::string>& extensionIDs,
                                                       const std::string& userDataDirectory);

  std::vector<desktop::RunningApplication> runningApplications();
  bool isRunning();
  bool isInstalled();
  std::optional<std::string> chromeApplicationURL();
  std::optional<Rect> frontmostWindowFrame();

  void activateChrome();
  void openStorePage(std::string url, std::optional<std::string> profileDirectory);
  void openExtensionsPage(std::string extensionID, std::optional<std::string> profileDirectory);

  // --- Steps, public so that each can be checked on its own ---
  static std::vector<std::string> openerArguments(const std::string& appTarget,
                                                  const std::optional<std::string>& profileDirectory,
                                                  const std::optional<std::string>& url);
  // The interpreter program that opens argument 1 in a new tab of the application's front window.
  static std::string pageOpeningProgram(const std::string& bundleID);

 private:
  std::string appTarget();
  runtime::Env& env_;
  Desktop desktop_;
  foundation::ProcessRunner& runner_;
};

}  // namespace zelvora
