// A pin window delegate for tests that records the actions, web states and diagnostics it is sent
// and answers no other pins and the capability table a test set (empty unless set). Test thread
// only.
#pragma once

#include <string>
#include <vector>

#include "PinUI/PinWindowDelegate.hpp"

namespace zelvora::testing {

class RecordingPinDelegate final : public PinWindowDelegate {
 public:
  using PinWindowDelegate::PinWindowDelegate;

  std::vector<PinAction::Kind> performed;
  std::vector<PinState> webStates;
  std::vector<std::string> diagnostics;
  CapabilityTable capabilities;

  void perform(const PinID&, const PinAction& action) override { performed.push_back(action.kind()); }
  void didMoveTo(const PinID&, Point) override {}
  std::vector<Rect> framesOfOtherPins(const PinID&) override { return {}; }
  void didChangeWebState(const PinID&, PinState state) override { webStates.push_back(state); }
  void didLogDiagnostic(const PinID&, const std::string& message) override { diagnostics.push_back(message); }
  CapabilityTable pinCapabilities() const override { return capabilities; }
};

}  // namespace zelvora::testing
