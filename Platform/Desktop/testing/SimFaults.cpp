#include "Platform/Desktop/testing/SimFaults.hpp"

#include <asio/post.hpp>

#include "Platform/Desktop/sim/SimModel.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora::desktop {

namespace {

detail::SimElement* elementOf(detail::SimState& state, ElementRef ref) {
  auto* app = state.app(ref.pid);
  if (app == nullptr) return nullptr;
  auto found = app->elements.find(ref.node);
  return found == app->elements.end() ? nullptr : &found->second;
}

}  // namespace

template <class Work>
auto SimFaults::withState(Work work) const {
  std::unique_lock<std::mutex> lock(sim_.mutex_);
  return work(*sim_.state_);
}

void SimFaults::setTrusted(bool trusted) {
  withState([&](detail::SimState& state) {
    state.trusted = trusted;
  });
}

void SimFaults::failAttribute(ElementRef ref, const std::string& attribute, AXError error) {
  withState([&](detail::SimState& state) {
    if (auto* element = elementOf(state, ref)) element->failingAttributes[attribute] = error;
  });
}

void SimFaults::failBatchedReads(ElementRef ref, AXError error) {
  withState([&](detail::SimState& state) {
    if (auto* element = elementOf(state, ref)) element->failingBatches = error;
  });
}

void SimFaults::makeSlow(std::int32_t pid, runtime::Duration delay) {
  withState([&](detail::SimState& state) {
    if (auto* app = state.app(pid)) app->response = {detail::SimResponse::Kind::slow, delay};
  });
}

void SimFaults::makeHung(std::int32_t pid) {
  withState([&](detail::SimState& state) {
    if (auto* app = state.app(pid)) app->response = {detail::SimResponse::Kind::hung, {}};
  });
}

void SimFaults::setReadCost(runtime::Duration cost) {
  withState([&](detail::SimState& state) {
    state.readCost = cost;
  });
}

void SimFaults::spendTimeOn(runtime::TestEnv& env) {
  withState([&](detail::SimState& state) {
    state.spendTime = [&env](runtime::Duration duration) { env.consume(duration); };
  });
}

void SimFaults::makeResponsive(std::int32_t pid) {
  withState([&](detail::SimState& state) {
    if (auto* app = state.app(pid)) app->response = {};
  });
}

void SimFaults::setWindowNumberLookupAvailable(bool available) {
  withState([&](detail::SimState& state) {
    state.windowNumberLookup = available;
  });
}

void SimFaults::answerWindowNumber(ElementRef ref, AXError error, std::uint32_t number) {
  withState([&](detail::SimState& state) {
    if (auto* element = elementOf(state, ref)) element->windowNumberAnswer = std::pair{error, number};
  });
}

void SimFaults::omitField(WindowNumber number, EntryField field) {
  withState([&](detail::SimState& state) {
    if (auto* window = state.window(number)) window->omittedFields.insert(static_cast<detail::SimEntryField>(field));
  });
}

void SimFaults::listNumber(WindowNumber number, std::int64_t listed) {
  withState([&](detail::SimState& state) {
    if (auto* window = state.window(number)) window->listedNumber = listed;
  });
}

void SimFaults::listOnscreenAsNumber(WindowNumber number, std::int64_t mark) {
  withState([&](detail::SimState& state) {
    if (auto* window = state.window(number)) window->onscreenNumber = mark;
  });
}

void SimFaults::failWindowList(bool fails) {
  withState([&](detail::SimState& state) {
    state.windowListFails = fails;
  });
}

void SimFaults::failActiveDisplays(bool fails) {
  withState([&](detail::SimState& state) {
    state.activeDisplaysFail = fails;
  });
}

void SimFaults::setScreensAvailable(bool available) {
  withState([&](detail::SimState& state) {
    state.screensAvailable = available;
  });
}

void SimFaults::landMovesOff(WindowNumber number, Point offset) {
  withState([&](detail::SimState& state) {
    if (auto* window = state.window(number)) window->moveOffset = offset;
  });
}

void SimFaults::landResizesOff(WindowNumber number, Size offset) {
  withState([&](detail::SimState& state) {
    if (auto* window = state.window(number)) window->resizeOffset = offset;
  });
}

void SimFaults::ignoreMoves(WindowNumber number) {
  withState([&](detail::SimState& state) {
    if (auto* window = state.window(number)) window->ignoresMoves = true;
  });
}

void SimFaults::ignoreResizes(WindowNumber number) {
  withState([&](detail::SimState& state) {
    if (auto* window = state.window(number)) window->ignoresResizes = true;
  });
}

void SimFaults::holdOpens(bool hold) {
  withState([&](detail::SimState& state) {
    state.holdOpens = hold;
  });
}

void SimFaults::completePendingOpens() {
  std::vector<detail::SimPendingOpen> pending;
  withState([&](detail::SimState& state) { pending.swap(state.pendingOpens); });
  for (auto& open : pending) {
    auto finish = [completion = std::move(open.completion), outcome = open.outcome] { completion(outcome); };
    asio::post(open.executor, std::move(finish));
  }
}

std::size_t SimFaults::singleReads(ElementRef ref) const {
  return withState([&](detail::SimState& state) {
    auto* element = elementOf(state, ref);
    return element ? element->singleReads : std::size_t{0};
  });
}

std::size_t SimFaults::batchedReads(ElementRef ref) const {
  return withState([&](detail::SimState& state) {
    auto* element = elementOf(state, ref);
    return element ? element->batchedReads : std::size_t{0};
  });
}

std::size_t SimFaults::writes(ElementRef ref, const std::string& attribute) const {
  return withState([&](detail::SimState& state) {
    auto* element = elementOf(state, ref);
    if (element == nullptr) return std::size_t{0};
    auto found = element->writes.find(attribute);
    return found == element->writes.end() ? 0 : found->second;
  });
}

std::vector<std::string> SimFaults::actions(ElementRef ref) const {
  return withState([&](detail::SimState& state) {
    auto* element = elementOf(state, ref);
    return element ? element->actions : std::vector<std::string>{};
  });
}

std::vector<std::pair<std::string, OpenConfiguration>> SimFaults::opens() const {
  return withState([&](detail::SimState& state) {
    return state.opens;
  });
}

std::vector<std::int32_t> SimFaults::activationYields() const {
  return withState([&](detail::SimState& state) {
    return state.activationYields;
  });
}

runtime::Duration SimFaults::timeSpentAnswering() const {
  return withState([&](detail::SimState& state) {
    return state.timeSpentAnswering;
  });
}

void SimFaults::setVirtualDisplayBehaviour(SimVirtualDisplayBehaviour behaviour) {
  withState([&](detail::SimState& state) { state.virtualDisplays.behaviour = std::move(behaviour); });
}

std::vector<VirtualDisplayDescriptor> SimFaults::virtualDisplayDescriptors() const {
  return withState([](detail::SimState& state) { return state.virtualDisplays.descriptors; });
}

std::vector<VirtualDisplaySettings> SimFaults::virtualDisplaySettings() const {
  return withState([](detail::SimState& state) { return state.virtualDisplays.settings; });
}

std::size_t SimFaults::completedDisplayConfigurations() const {
  return withState([](detail::SimState& state) { return state.virtualDisplays.completedConfigurations; });
}

void SimFaults::allowAutomation(const std::string& bundleID, bool allowed) {
  withState([&](detail::SimState& state) {
    if (allowed) {
      state.automationAllowed.insert(bundleID);
    } else {
      state.automationAllowed.erase(bundleID);
    }
  });
}

std::vector<std::pair<std::string, bool>> SimFaults::automationChecks() const {
  return withState([](detail::SimState& state) { return state.automationChecks; });
}

}  // namespace zelvora::desktop
