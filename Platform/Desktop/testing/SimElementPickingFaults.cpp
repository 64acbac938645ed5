#include "Platform/Desktop/testing/SimElementPickingFaults.hpp"

#include "Platform/Desktop/sim/SimModel.hpp"

namespace zelvora::desktop {

template <class Work>
auto SimElementPickingFaults::withState(Work work) const {
  std::unique_lock<std::mutex> lock(sim_.mutex_);
  return work(sim_.state_->elementPicking);
}

void SimElementPickingFaults::answerHitTest(std::int32_t pid, ElementRef element) {
  withState([&](detail::SimElementPickingState& state) { state.hitTestAnswers.insert_or_assign(pid, element); });
}

void SimElementPickingFaults::failHitTest(std::int32_t pid, AXError error) {
  withState([&](detail::SimElementPickingState& state) {
    state.hitTestAnswers.insert_or_assign(pid, make_unexpected(error));
  });
}

void SimElementPickingFaults::makeWritesIneffective(ElementRef element, const std::string& attribute, AXError answer) {
  withState([&](detail::SimElementPickingState& state) {
    state.ineffectiveWrites.insert_or_assign(detail::SimAttributeKey{element.pid, element.node, attribute}, answer);
  });
}

void SimElementPickingFaults::onRead(std::size_t readNumber, std::function<void()> hook) {
  withState([&](detail::SimElementPickingState& state) { state.readHooks.insert_or_assign(readNumber, std::move(hook)); });
}

std::size_t SimElementPickingFaults::accessibilityReads() const {
  return withState([](detail::SimElementPickingState& state) { return state.accessibilityReads; });
}

std::vector<AXValue> SimElementPickingFaults::writtenValues(ElementRef element, const std::string& attribute) const {
  return withState([&](detail::SimElementPickingState& state) {
    auto found = state.writtenValues.find(detail::SimAttributeKey{element.pid, element.node, attribute});
    return found == state.writtenValues.end() ? std::vector<AXValue>{} : found->second;
  });
}

}  // namespace zelvora::desktop
