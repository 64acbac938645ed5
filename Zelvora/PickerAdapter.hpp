// PickerAdapter: the picker overlay's data source. It answers the overlay with the engine's picker
// model and turns a confirmed pick into a capture pin through the coordinator, adding three things
// of the shell: over a Chromium-family browser window whose extension is connected the pick is
// handed to the browser instead; a pin set as the replacement target gives its place to the new pin
// and closes; in freeze mode the new pin is reported through its own callback. Made once by the
// shell with make(); an operation in progress keeps it alive until it ends. Main actor only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "PinCore/AppWindow.hpp"
#include "PinCore/PinID.hpp"
#include "PinCore/PinSpec.hpp"
#include "PinCore/WindowPorts.hpp"
#include "PinEngine/PickerModel.hpp"
#include "PinEngine/PinCoordinator.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/L10nAccessors.hpp"
#include "PinUI/PickerDataSource.hpp"
#include "Platform/Runtime/Env.hpp"

namespace zelvora {

class PickerAdapter final : public PickerDataSource, public std::enable_shared_from_this<PickerAdapter> {
 public:
  // What the adapter reads besides the model and the coordinator; all of it outlives the adapter.
  struct Dependencies {
    runtime::Env& env;
    const L10n& l10n;
    // The window directory: the topmost on-screen window at the pointer, looked up off the main
    // actor, since listing the windows can take long.
    std::shared_ptr<WindowDirectory> windows;
    // Gives back the element handle of a pick that went to the browser instead of becoming a pin.
    std::shared_ptr<ElementTree> elements;
  };

  static std::shared_ptr<PickerAdapter> make(Dependencies dependencies, std::shared_ptr<PickerModel> model,
                                             std::shared_ptr<PinCoordinator> coordinator);
  PickerAdapter(const PickerAdapter&) = delete;
  PickerAdapter& operator=(const PickerAdapter&) = delete;

  // --- Set by the shell; each unset one does nothing. ---
  // The screen origin (top-left corner, y up) of a new pin of that size; (0, 0) when unset.
  std::function<Point(Size)> placement;
  // Whether picking over this window goes to the browser extension.
  std::function<bool(const AppWindow&)> shouldInterceptChrome;
  std::function<void(const AppWindow&)> onChromeHandoff;
  // After a capture pin was made outside freeze mode.
  std::function<void(const PinSpec&)> onCapturePinCreated;
  // Instead of the previous one when freeze mode was on.
  std::function<void(const PinSpec&)> onPinCreatedForFreeze;

  // The pin the next pick replaces; consumed by the next pin made or the end of picking.
  const std::optional<PinID>& replacing() const { return replacing_; }
  void setReplacing(std::optional<PinID> pin) { replacing_ = std::move(pin); }
  const std::optional<AppWindow>& hoveredChromeWindow() const { return hoveredChromeWindow_; }
  bool freezesOnPin() const { return freezesOnPin_; }

  // --- PickerDataSource ---
  runtime::Async<std::optional<PickHighlight>> hover(Point at) override;
  std::optional<PickHighlight> step(int by) override;
  bool confirmHover() override;
  runtime::Async<bool> confirmDrag(Rect rect) override;
  void setPicksWholeWindow(bool picksWholeWindow) override;
  void setFreezesOnPin(bool freezesOnPin) override;
  runtime::Async<void> endPicking() override;

 private:
  struct Passkey {};

 public:
  PickerAdapter(Passkey, Dependencies dependencies, std::shared_ptr<PickerModel> model,
                std::shared_ptr<PinCoordinator> coordinator);

 private:
  static runtime::Async<std::optional<PickHighlight>> hoverOn(std::shared_ptr<PickerAdapter> self, Point at);
  static runtime::Async<bool> confirmDragOn(std::shared_ptr<PickerAdapter> self, Rect rect);
  static runtime::Async<void> endOn(std::shared_ptr<PickerAdapter> self);

  // Replacing a pin, whole-window picking and freeze mode never hand off.
  bool mayHandOff() const;
  bool intercepts(const AppWindow& window) const;
  // Hands a hovered browser window off; true when it did.
  bool handOffHovered();
  // The end of a confirm that produced a pick: the browser takes it, or it becomes a pin.
  bool finish(std::optional<PickResult> pick);
  void handOff(const AppWindow& window);
  void pin(PickResult pick);

  Dependencies deps_;
  std::shared_ptr<PickerModel> model_;
  std::shared_ptr<PinCoordinator> coordinator_;
  std::optional<PinID> replacing_;
  std::optional<AppWindow> hoveredChromeWindow_;
  bool freezesOnPin_ = false;
};

}  // namespace zelvora
