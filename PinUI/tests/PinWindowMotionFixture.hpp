// A pin window controller whose delegate records moves, drag steps, drops, zoom commits and
// diagnostics and answers with other pins' frames and a drop taken or not; with mouse drags and
// zoom gestures sent through the interface model's router. Test thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "PinUI/tests/PinWindowFixture.hpp"

namespace zelvora::testing {

class MotionDelegate final : public PinWindowDelegate {
 public:
  using PinWindowDelegate::PinWindowDelegate;

  std::vector<PinAction::Kind> performed;
  std::vector<PinAction::SetZoom> zoomCommits;
  std::vector<Point> moves;
  std::vector<Rect> dragSteps;
  std::vector<Rect> drops;
  std::vector<std::string> diagnostics;
  std::vector<Rect> otherPins;
  bool takesDrop = false;

  void perform(const PinID&, const PinAction& action) override {
    performed.push_back(action.kind());
    if (const auto* zoom = action.as<PinAction::SetZoom>()) zoomCommits.push_back(*zoom);
  }
  void didMoveTo(const PinID&, Point topLeft) override { moves.push_back(topLeft); }
  std::vector<Rect> framesOfOtherPins(const PinID&) override { return otherPins; }
  void isDraggingTo(const PinID&, const Rect& frame) override { dragSteps.push_back(frame); }
  bool shouldConsumeDragEndingAt(const PinID&, const Rect& frame) override {
    drops.push_back(frame);
    return takesDrop;
  }
  void didLogDiagnostic(const PinID&, const std::string& message) override { diagnostics.push_back(message); }
};

struct PinMotionFixture : PinWindowFixture {
  std::shared_ptr<MotionDelegate> motion = std::make_shared<MotionDelegate>(test.ui().screens());

  std::shared_ptr<PinWindowController> open(PinSpec spec) {
    auto controller =
        PinWindowController::make({test.ui(), l10n, runtime, times}, std::move(spec), motion, std::nullopt, nullptr);
    test.runUntilIdle();
    return controller;
  }

  // A press at `from`, then one drag step at each point (Shift held where `shift` says so).
  void press(Point from) { test.sendMouse(ui::EventType::leftMouseDown, from); }
  void dragTo(Point to, bool shift = false) {
    auto event = ui::makeMouseEvent(ui::EventType::leftMouseDragged, to, 1, shift ? ui::ModifierFlag::shift : 0);
    test.pointer().setLocation(to);
    test.send(*event);
  }
  void release(Point at) { test.sendMouse(ui::EventType::leftMouseUp, at); }

  std::size_t haptics() { return test.backend().entriesOf<ui::testing::HapticPerformed>().size(); }
  bool guidesShown() {
    const auto& panel = runtime.snapGuides().panel();
    return panel && panel->isVisible();
  }

  // One zoom step on the content at `at`: a pinch with a phase, or a wheel notch without one.
  void pinch(Point at, double magnification, ui::EventPhase phase) {
    ui::Event event;
    event.type = ui::EventType::magnify;
    event.locationInScreen = at;
    event.magnification = magnification;
    event.phase = phase;
    test.send(event);
  }
  void wheelNotch(Point at, double lines = 1) {
    ui::Event event;
    event.type = ui::EventType::scrollWheel;
    event.locationInScreen = at;
    event.scrollingDeltaY = lines;
    event.modifierFlags = ui::ModifierFlag::command;
    test.send(event);
  }
};

}  // namespace zelvora::testing
