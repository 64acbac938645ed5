// FakePickerDataSource: a picker data source that tests script: the hover and drag answers can be
// held until the test completes them, every call is recorded in order, and confirmHover() may run
// a hook (a data source that ends the session itself). Test thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "PinCore/testing/FakeOperation.hpp"
#include "PinUI/PickerDataSource.hpp"

namespace zelvora::testing {

class FakePickerDataSource final : public PickerDataSource {
 public:
  explicit FakePickerDataSource(runtime::Env& env)
      : onHover(env, "hover(at:)", std::nullopt), onConfirmDrag(env, "confirmDrag", false) {}

  FakeAsyncOperation<std::optional<PickHighlight>, Point> onHover;
  FakeSyncOperation<std::optional<PickHighlight>, int> onStep{std::nullopt};
  FakeSyncOperation<bool> onConfirmHover{false};
  FakeAsyncOperation<bool, Rect> onConfirmDrag;
  std::function<void()> duringConfirmHover;
  // setPicksWholeWindow, setFreezesOnPin and endPicking, as "wholeWindow:1", "freeze:0", "end".
  std::vector<std::string> modeCalls;

  runtime::Async<std::optional<PickHighlight>> hover(Point at) override { return onHover(at); }
  std::optional<PickHighlight> step(int by) override { return onStep(by); }
  bool confirmHover() override {
    if (duringConfirmHover) duringConfirmHover();
    return onConfirmHover();
  }
  runtime::Async<bool> confirmDrag(Rect rect) override { return onConfirmDrag(rect); }
  void setPicksWholeWindow(bool on) override { modeCalls.push_back(std::string("wholeWindow:") + (on ? "1" : "0")); }
  void setFreezesOnPin(bool on) override { modeCalls.push_back(std::string("freeze:") + (on ? "1" : "0")); }
  runtime::Async<void> endPicking() override {
    modeCalls.push_back("end");
    co_return;
  }
};

}  // namespace zelvora::testing
