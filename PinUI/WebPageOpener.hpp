// WebPageOpener: opens a web pin's page outside the program: in the browser the pin names, when
// the desktop knows it as an installed application, else with the desktop's default handler. Only
// http and https addresses are opened; the address always reaches the program as one argument of
// an argument vector, never through a shell. Main actor only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Desktop/Applications.hpp"
#include "Platform/Foundation/Opener.hpp"
#include "Platform/Foundation/ProcessRunner.hpp"
#include "Platform/Runtime/Env.hpp"

namespace zelvora {

class WebPageOpener {
 public:
  // The desktop's default handler of web addresses.
  static constexpr std::string_view defaultHandler = foundation::XdgOpener::program;

  // Starts the installed application at `applicationURL` (as Applications::applicationURL found
  // it) with `url` as one argument; the desktop reads the application's command from its entry.
  using LaunchApplication = std::function<void(const std::string& url, const std::string& applicationURL)>;
  using Log = std::function<void(std::string_view message)>;

  // Everything given outlives the opener.
  WebPageOpener(runtime::Env& env, desktop::Applications& applications, foundation::ProcessRunner& runner,
                LaunchApplication launchApplication, Log log);

  // True when a program was asked to open the page; false, with one line in the log, for any
  // address that is not http or https.
  bool open(const std::string& url, const std::optional<std::string>& browserBundleID);

  // "http://" or "https://" (in any case) followed by something.
  static bool isWebAddress(std::string_view url);

 private:
  runtime::Env& env_;
  desktop::Applications& applications_;
  foundation::XdgOpener opener_;
  LaunchApplication launchApplication_;
  Log log_;
};

}  // namespace zelvora
