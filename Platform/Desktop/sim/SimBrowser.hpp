// SimBrowser: the simulated desktop's stand-in for the programs its BrowserAutomation names, run
// through the ProcessRunner interface. As the script interpreter it reads a browser-scripting
// program as the real one would (the application by identifier, the family's form, the window
// whose bounds lie within 2 points of the ones given) and answers from the page the test put in
// that window, or hangs, fails or prints junk on demand. It records every argument vector it is
// given, the opener's included, and the pages it was asked to open. Any thread.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Foundation/ProcessRunner.hpp"
#include "Platform/Geometry/Rect.hpp"
#include "Platform/Runtime/Env.hpp"

namespace zelvora::desktop {

// One element of a simulated page, with its rectangle normalised to the page's viewport.
struct SimPageElement {
  std::string selector;
  Rect viewportRect;
};

// The page a simulated browser window shows: its address (without a fragment) and its elements.
struct SimPage {
  std::string url;
  std::vector<SimPageElement> elements;
};

enum class SimScriptBehaviour { answers, hangs, fails, printsJunk };

class SimBrowser final : public foundation::ProcessRunner {
 public:
  SimBrowser(runtime::Env& env, Sim& sim) : env_(env), sim_(sim) {}

  void setPage(WindowNumber window, SimPage page);
  // A page whose elements are Accessibility elements of the window: each selector names one, and
  // its viewport rectangle is read from the element's frame relative to `pageArea` at each query,
  // so moving an element in the tree moves it on the page.
  void bindPage(WindowNumber window, std::string url, ElementRef pageArea,
                std::vector<std::pair<std::string, ElementRef>> selectors);
  void setBehaviour(SimScriptBehaviour behaviour);

  // Every argument vector given to the interpreter and to the opener, in order.
  std::vector<std::vector<std::string>> interpreterCalls() const;
  std::vector<std::vector<std::string>> openerCalls() const;
  // The pages opened through a page-opening program: (application identifier, address).
  std::vector<std::pair<std::string, std::string>> pageOpenings() const;

  runtime::Async<Result<foundation::ProcessOutcome, foundation::ProcessError>> run(
      foundation::ProcessRequest request) override;

 private:
  foundation::ProcessOutcome interpret(const std::vector<std::string>& arguments);
  std::string answer(const std::string& bundleID, const std::string& script, const Rect& bounds);

  runtime::Env& env_;
  Sim& sim_;
  mutable std::mutex mutex_;
  struct BoundPage {
    std::string url;
    ElementRef pageArea;
    std::vector<std::pair<std::string, ElementRef>> selectors;
  };
  SimPage pageOf(WindowNumber window);

  std::map<WindowNumber, SimPage> pages_;
  std::map<WindowNumber, BoundPage> boundPages_;
  SimScriptBehaviour behaviour_ = SimScriptBehaviour::answers;
  std::vector<std::vector<std::string>> interpreterCalls_;
  std::vector<std::vector<std::string>> openerCalls_;
  std::vector<std::pair<std::string, std::string>> pageOpenings_;
};

}  // namespace zelvora::desktop
