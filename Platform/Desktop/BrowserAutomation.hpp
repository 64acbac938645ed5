// BrowserAutomation: what the desktop offers for running scripts in browsers and for opening
// applications with arguments. Both programs take argument vectors only: the script interpreter
// runs "-e", program, "--", arguments...; the opener takes "-a"/"-na", an application, "--args"
// and the application's own arguments. A desktop without them names none, and what needs them
// does nothing. Any thread.
#pragma once

#include <optional>
#include <string>

namespace zelvora::desktop {

class BrowserAutomation {
 public:
  virtual ~BrowserAutomation() = default;

  // The program that runs browser-scripting programs; nothing when this desktop has none.
  virtual std::optional<std::string> scriptInterpreter() = 0;
  // Whether this program may script the application; `ask` lets the system ask the user.
  virtual bool automationAllowed(const std::string& bundleID, bool ask) = 0;
  // The program that opens applications; nothing when this desktop has none.
  virtual std::optional<std::string> opener() = 0;
};

// What a Linux desktop answers: no browser-scripting program and no opener, so nothing is ever
// allowed to be scripted.
class AbsentBrowserAutomation final : public BrowserAutomation {
 public:
  std::optional<std::string> scriptInterpreter() override { return std::nullopt; }
  bool automationAllowed(const std::string&, bool) override { return false; }
  std::optional<std::string> opener() override { return std::nullopt; }
};

}  // namespace zelvora::desktop
