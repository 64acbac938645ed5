// SelectionController: one picking session at a time. While it runs, every pointer event goes
// through it first (an interception), six keys are taken as temporary global hotkeys, an overlay
// covers each screen and the hint bar lists the keys. It asks its data source what lies under the
// pointer (coalesced to one request in flight, always for the newest position), steps levels,
// toggles whole-window and freeze modes, and hands over the final click or dragged rectangle.
// Every point it handles is in window-server coordinates (origin top-left of the first screen, y
// down). Handlers hold it weakly: made only through make(). Main actor only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "PinCore/InputPorts.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/PickerDataSource.hpp"
#include "PinUI/SelectionHintBar.hpp"
#include "PinUI/SelectionKeys.hpp"
#include "PinUI/SelectionOverlayWindow.hpp"

namespace zelvora {

// Why a session did not start: the interception was refused, or the escape key is taken.
using PickerStartError = std::variant<PointerInterceptionError, HotkeyError>;

class SelectionController : public std::enable_shared_from_this<SelectionController> {
 public:
  // `ui`, `l10n`, `interceptor` and `hotkeys` outlive the controller. Nothing starts yet.
  static std::shared_ptr<SelectionController> make(ui::UiContext& ui, const L10n& l10n,
                                                   std::shared_ptr<PickerDataSource> dataSource,
                                                   PointerInterceptor& interceptor, HotkeyRegistry& hotkeys,
                                                   SelectionKeys keys);
  SelectionController(const SelectionController&) = delete;
  SelectionController& operator=(const SelectionController&) = delete;

  // Starts a session; does nothing when one runs. A refused interception or escape key reaches
  // the caller with nothing registered or shown; any other key is left out silently.
  Result<std::monostate, PickerStartError> begin();
  // Ends the session (does nothing when none runs); the data source's endPicking() starts in a
  // task of its own and is not waited for.
  void end();

  bool isActive() const { return isActive_; }
  const SelectionKeys& keys() const { return keys_; }
  // Told true when a session starts, false when it ends.
  std::function<void(bool)> onActiveChange;

  // --- State, for the owner's diagnostics and tests ---
  const std::optional<PickHighlight>& highlight() const { return highlight_; }
  const std::optional<Rect>& dragRect() const { return dragRect_; }
  bool picksWholeWindow() const { return picksWholeWindow_; }
  bool freezesOnPin() const { return freezesOnPin_; }
  const std::vector<SelectionOverlayWindow>& overlays() const { return overlays_; }
  const SelectionHintBar* hintBar() const { return hintBar_.get(); }

  // The press distance at which a press becomes a drag, in points.
  static constexpr double dragThreshold = 6.0;

 private:
  SelectionController(ui::UiContext& ui, const L10n& l10n, std::shared_ptr<PickerDataSource> dataSource,
                      PointerInterceptor& interceptor, HotkeyRegistry& hotkeys, SelectionKeys keys);

  PointerDecision handle(const PointerEvent& event);
  PointerDecision handleMoved(Point location);
  PointerDecision handleDown(Point location);
  PointerDecision handleDragged(Point location);
  PointerDecision handleUp();
  PointerDecision handleScrolled(int steps);

  void registerOptionalKeys();
  HotkeyHandler keyAction(std::function<void(SelectionController&)> action);
  void showOverlays();
  void requestHover(Point at);
  void confirmHover();
  void confirmDrag(Rect rect);
  void stepLevel(int by);
  void toggleWholeWindow();
  void toggleFreezeMode();
  void refreshOverlays();
  void refuse();
  Point currentMouseQuartz();

  ui::UiContext& ui_;
  const L10n& l10n_;
  std::shared_ptr<PickerDataSource> dataSource_;
  PointerInterceptor& interceptor_;
  HotkeyRegistry& hotkeys_;
  SelectionKeys keys_;
  std::vector<SelectionOverlayWindow> overlays_;
  std::unique_ptr<SelectionHintBar> hintBar_;
  std::vector<RegistrationRef> registrations_;
  std::optional<PickHighlight> highlight_;
  bool picksWholeWindow_ = false;
  bool freezesOnPin_ = false;
  std::optional<Point> dragStart_;
  std::optional<Rect> dragRect_;
  std::optional<Point> pendingHover_;
  bool isHovering_ = false;
  bool isActive_ = false;
  // Counts the sessions started, so that an answer that arrives later is matched to its own.
  std::uint64_t session_ = 0;
};

}  // namespace zelvora
