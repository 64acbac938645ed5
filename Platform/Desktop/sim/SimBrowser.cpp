#include "Platform/Desktop/sim/SimBrowser.hpp"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <algorithm>

#include "Platform/Runtime/Sleep.hpp"

namespace zelvora::desktop {

namespace {

using foundation::ProcessOutcome;
using Json = nlohmann::json;

constexpr std::string_view kChromiumForm = "execute (active tab of w) javascript js";
constexpr std::string_view kSafariForm = "do JavaScript js in (current tab of w)";
// How close a requested rectangle must come to an element's for the page to name it.
constexpr double kLocatorTolerance = 0.01;

// The identifier of `tell application id "..."`, with its escapes read back.
std::optional<std::string> applicationIdentifier(const std::string& program) {
  const std::string opening = "tell application id \"";
  const auto start = program.find(opening);
  if (start == std::string::npos) return std::nullopt;
  std::string identifier;
  for (auto i = start + opening.size(); i < program.size(); ++i) {
    const char c = program[i];
    if (c == '"') return identifier;
    if (c == '\\' && i + 1 < program.size()) {
      identifier += program[++i];
    } else {
      identifier += c;
    }
  }
  return std::nullopt;
}

std::optional<long> integer(const std::string& text) {
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool near(double a, double b) { return a - b < 3 && b - a < 3; }

ProcessOutcome exited(int status, std::string output = {}) {
  return ProcessOutcome{.exitStatus = status, .killedByWatchdog = false, .output = std::move(output)};
}

// The arguments of the call that ends a script, "(...)" read as a JSON array: the latest opening
// parenthesis after which the rest reads as four numbers or two texts.
std::optional<Json> callArguments(const std::string& script) {
  if (script.empty() || script.back() != ')') return std::nullopt;
  for (auto open = script.rfind('('); open != std::string::npos; open = open == 0 ? std::string::npos : script.rfind('(', open - 1)) {
    const auto parsed = Json::parse("[" + script.substr(open + 1, script.size() - open - 2) + "]", nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array()) continue;
    const bool numbers = parsed.size() == 4 && std::all_of(parsed.begin(), parsed.end(), [](const Json& a) { return a.is_number(); });
    const bool texts = parsed.size() == 2 && parsed[0].is_string() && parsed[1].is_string();
    if (numbers || texts) return parsed;
  }
  return std::nullopt;
}

std::string locate(const SimPage& page, const Json& arguments) {
  const double midX = arguments[0], midY = arguments[1], width = arguments[2], height = arguments[3];
  for (const auto& element : page.elements) {
    const Rect& r = element.viewportRect;
    const double distance = std::abs(r.midX() - midX) + std::abs(r.midY() - midY) + std::abs(r.width() - width) +
                            std::abs(r.height() - height);
    if (distance <= kLocatorTolerance) return Json{{"selector", element.selector}, {"url", page.url}}.dump();
  }
  return "{}";
}

std::string measure(const SimPage& page, const Json& arguments) {
  if (arguments.size() != 2 || !arguments[0].is_string() || !arguments[1].is_string()) return "{}";
  if (arguments[1].get<std::string>() != page.url) return "{}";
  for (const auto& element : page.elements) {
    if (element.selector != arguments[0].get<std::string>()) continue;
    const Rect& r = element.viewportRect;
    return Json{{"x", r.minX()}, {"y", r.minY()}, {"w", r.width()}, {"h", r.height()}}.dump();
  }
  return "{}";
}

}  // namespace

void SimBrowser::setPage(WindowNumber window, SimPage page) {
  std::lock_guard lock(mutex_);
  pages_[window] = std::move(page);
}

void SimBrowser::bindPage(WindowNumber window, std::string url, ElementRef pageArea,
                          std::vector<std::pair<std::string, ElementRef>> selectors) {
  std::lock_guard lock(mutex_);
  boundPages_[window] = {std::move(url), pageArea, std::move(selectors)};
}

namespace {

std::optional<Rect> frameOf(Sim& sim, ElementRef element) {
  const auto position = sim.copyAttributeValue(element, "AXPosition");
  const auto size = sim.copyAttributeValue(element, "AXSize");
  if (!position || !size) return std::nullopt;
  const auto* origin = std::get_if<Point>(&*position);
  const auto* extent = std::get_if<Size>(&*size);
  if (!origin || !extent) return std::nullopt;
  return Rect(*origin, *extent);
}

}  // namespace

SimPage SimBrowser::pageOf(WindowNumber window) {
  std::optional<BoundPage> bound;
  {
    std::lock_guard lock(mutex_);
    if (auto found = pages_.find(window); found != pages_.end()) return found->second;
    if (auto found = boundPages_.find(window); found != boundPages_.end()) bound = found->second;
  }
  SimPage page;
  if (!bound) return page;
  page.url = bound->url;
  const auto area = frameOf(sim_, bound->pageArea);
  if (!area || area->width() <= 0 || area->height() <= 0) return page;
  for (const auto& [selector, element] : bound->selectors) {
    const auto frame = frameOf(sim_, element);
    if (!frame) continue;
    page.elements.push_back({selector, Rect((frame->minX() - area->minX()) / area->width(),
                                            (frame->minY() - area->minY()) / area->height(),
                                            frame->width() / area->width(), frame->height() / area->height())});
  }
  return page;
}

void SimBrowser::setBehaviour(SimScriptBehaviour behaviour) {
  std::lock_guard lock(mutex_);
  behaviour_ = behaviour;
}

std::vector<std::vector<std::string>> SimBrowser::interpreterCalls() const {
  std::lock_guard lock(mutex_);
  return interpreterCalls_;
}

std::vector<std::vector<std::string>> SimBrowser::openerCalls() const {
  std::lock_guard lock(mutex_);
  return openerCalls_;
}

std::vector<std::pair<std::string, std::string>> SimBrowser::pageOpenings() const {
  std::lock_guard lock(mutex_);
  return pageOpenings_;
}

runtime::Async<Result<foundation::ProcessOutcome, foundation::ProcessError>> SimBrowser::run(
    foundation::ProcessRequest request) {
  if (request.executable == sim_.opener()) {
    std::lock_guard lock(mutex_);
    openerCalls_.push_back(request.arguments);
    co_return exited(0);
  }
  if (request.executable != sim_.scriptInterpreter()) co_return make_unexpected(foundation::ProcessError::cannotStart);

  SimScriptBehaviour behaviour;
  {
    std::lock_guard lock(mutex_);
    interpreterCalls_.push_back(request.arguments);
    behaviour = behaviour_;
  }
  switch (behaviour) {
    case SimScriptBehaviour::answers:
      co_return interpret(request.arguments);
    case SimScriptBehaviour::fails:
      co_return exited(1);
    case SimScriptBehaviour::printsJunk:
      co_return exited(0, "<<not json>>\n");
    case SimScriptBehaviour::hangs:
      break;
  }
  // A browser that never answers: only the watchdog ends the interpreter.
  const auto watchdog = request.watchdog.value_or(std::chrono::hours(24 * 365));
  const auto slept = co_await runtime::sleep(env_, watchdog);
  (void)slept;
  co_return ProcessOutcome{.exitStatus = std::nullopt, .killedByWatchdog = true, .output = {}};
}

foundation::ProcessOutcome SimBrowser::interpret(const std::vector<std::string>& arguments) {
  if (arguments.size() < 3 || arguments[0] != "-e" || arguments[2] != "--") return exited(1);
  const std::string& program = arguments[1];
  const auto bundleID = applicationIdentifier(program);
  if (!bundleID) return exited(1);

  if (program.find("make new tab") != std::string::npos) {
    if (arguments.size() != 4) return exited(1);
    std::lock_guard lock(mutex_);
    pageOpenings_.emplace_back(*bundleID, arguments[3]);
    return exited(0);
  }
  const bool knownForm = program.find(kChromiumForm) != std::string::npos || program.find(kSafariForm) != std::string::npos;
  if (!knownForm || arguments.size() != 8) return exited(1);
  const auto left = integer(arguments[4]), top = integer(arguments[5]), right = integer(arguments[6]),
             bottom = integer(arguments[7]);
  if (!left || !top || !right || !bottom) return exited(1);
  const Rect bounds(double(*left), double(*top), double(*right - *left), double(*bottom - *top));
  return exited(0, answer(*bundleID, arguments[3], bounds) + "\n");
}

std::string SimBrowser::answer(const std::string& bundleID, const std::string& script, const Rect& bounds) {
  std::optional<std::int32_t> pid;
  for (const auto& app : sim_.runningApplications()) {
    if (app.bundleID == bundleID && !app.isTerminated) pid = app.pid;
  }
  if (!pid) return "";
  const auto windows = sim_.copyWindowList(0, 0);
  if (!windows) return "";
  for (const auto& entry : *windows) {
    if (entry.ownerPID != *pid || !entry.bounds || !entry.number) continue;
    const Rect& b = *entry.bounds;
    if (!(near(b.minX(), bounds.minX()) && near(b.minY(), bounds.minY()) && near(b.maxX(), bounds.maxX()) &&
          near(b.maxY(), bounds.maxY()))) {
      continue;
    }
    const auto window = static_cast<WindowNumber>(*entry.number);
    {
      std::lock_guard lock(mutex_);
      if (!pages_.contains(window) && !boundPages_.contains(window)) return "{}";
    }
    const SimPage page = pageOf(window);
    const auto call = callArguments(script);
    if (!call) return "{}";
    return call->size() == 4 ? locate(page, *call) : measure(page, *call);
  }
  return "";
}

}  // namespace zelvora::desktop
