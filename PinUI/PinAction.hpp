// PinAction: one command a pin asks the application to carry out (change its zoom, opacity or
// refresh mode, freeze, close, join a deck, ...). Pin windows, their toolbar and card menu, the
// manager and the deck interface all express a user's decision about one pin as a PinAction.
// The cases keep a fixed order, the ones with a payload first; kind() is that index. There is no
// equality: a command is carried out, not compared. Plain value; main executor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <variant>

#include "PinCore/ChangeWatching.hpp"
#include "PinCore/DisplaySpec.hpp"
#include "PinCore/PinDeck.hpp"
#include "PinCore/WebMirrorMessages.hpp"
#include "Platform/Geometry/Point.hpp"

namespace zelvora {

class PinAction {
 public:
  // The cases, in their order; the value of each is the index of its alternative in Value.
  enum class Kind : std::uint8_t {
    setZoom,
    setOpacity,
    setRefresh,
    setChangeAlert,
    setFollowContent,
    setWebPreferDirectLoad,
    mirrorInput,
    joinDeck,
    relocate,
    bringSourceToFront,
    close,
    repick,
    toggleKeepOnTop,
    toggleClickThrough,
    toggleAutoHideSource,
    toggleExpandWeb,
    reloadWeb,
    toggleWebDesktopScaledLayout,
    toggleIsolateWebSession,
    resyncWebSession,
    fallbackToBrowserCapture,
    requestMirror,
    freeze,
    unfreeze,
    refreshFrozen,
    copyFrozenImage,
    createDeck,
    leaveDeck,
    dockToEdge,
    pinDeckHere,
  };
  static constexpr std::size_t caseCount = 30;

  // Store this zoom factor and this top-left origin (screen coordinates, y up).
  struct SetZoom {
    double zoom = 1.0;
    Point origin;
  };
  struct SetOpacity {
    Opacity opacity = Opacity::full;
  };
  struct SetRefresh {
    RefreshMode mode = RefreshMode::periodic;
  };
  struct SetChangeAlert {
    ChangeAlert alert;
  };
  struct SetFollowContent {
    bool enabled = false;
  };
  // Load a web pin's page directly rather than through the browser tab's mirror.
  struct SetWebPreferDirectLoad {
    bool enabled = false;
  };
  // A user input on node mid of a page mirror, for the mirrored browser tab.
  struct MirrorInput {
    std::int64_t mid = 0;
    WebMirrorInput input;
  };
  struct JoinDeck {
    PinDeckID deck;
  };
  struct Relocate {};
  struct BringSourceToFront {};
  struct Close {};
  struct Repick {};
  struct ToggleKeepOnTop {};
  struct ToggleClickThrough {};
  struct ToggleAutoHideSource {};
  struct ToggleExpandWeb {};
  struct ReloadWeb {};
  struct ToggleWebDesktopScaledLayout {};
  struct ToggleIsolateWebSession {};
  struct ResyncWebSession {};
  struct FallbackToBrowserCapture {};
  struct RequestMirror {};
  struct Freeze {};
  struct Unfreeze {};
  struct RefreshFrozen {};
  struct CopyFrozenImage {};
  struct CreateDeck {};
  struct LeaveDeck {};
  struct DockToEdge {};
  struct PinDeckHere {};

  using Value = std::variant<SetZoom, SetOpacity, SetRefresh, SetChangeAlert, SetFollowContent, SetWebPreferDirectLoad,
                             MirrorInput, JoinDeck, Relocate, BringSourceToFront, Close, Repick, ToggleKeepOnTop,
                             ToggleClickThrough, ToggleAutoHideSource, ToggleExpandWeb, ReloadWeb,
                             ToggleWebDesktopScaledLayout, ToggleIsolateWebSession, ResyncWebSession,
                             FallbackToBrowserCapture, RequestMirror, Freeze, Unfreeze, RefreshFrozen, CopyFrozenImage,
                             CreateDeck, LeaveDeck, DockToEdge, PinDeckHere>;
  static_assert(std::variant_size_v<Value> == caseCount);

  template <typename Case>
    requires(std::is_constructible_v<Value, Case &&> && !std::is_same_v<std::remove_cvref_t<Case>, PinAction>)
  PinAction(Case&& action) : value_(std::forward<Case>(action)) {}  // NOLINT: a case is an action

  static PinAction setZoom(double zoom, Point origin) { return SetZoom{zoom, origin}; }
  static PinAction setOpacity(Opacity opacity) { return SetOpacity{opacity}; }
  static PinAction setRefresh(RefreshMode mode) { return SetRefresh{mode}; }
  static PinAction setChangeAlert(ChangeAlert alert) { return SetChangeAlert{alert}; }
  static PinAction setFollowContent(bool enabled) { return SetFollowContent{enabled}; }
  static PinAction setWebPreferDirectLoad(bool enabled) { return SetWebPreferDirectLoad{enabled}; }
  static PinAction mirrorInput(std::int64_t mid, WebMirrorInput input) { return MirrorInput{mid, std::move(input)}; }
  static PinAction joinDeck(PinDeckID deck) { return JoinDeck{std::move(deck)}; }
  static PinAction relocate() { return Relocate{}; }
  static PinAction bringSourceToFront() { return BringSourceToFront{}; }
  static PinAction close() { return Close{}; }
  static PinAction repick() { return Repick{}; }
  static PinAction toggleKeepOnTop() { return ToggleKeepOnTop{}; }
  static PinAction toggleClickThrough() { return ToggleClickThrough{}; }
  static PinAction toggleAutoHideSource() { return ToggleAutoHideSource{}; }
  static PinAction toggleExpandWeb() { return ToggleExpandWeb{}; }
  static PinAction reloadWeb() { return ReloadWeb{}; }
  static PinAction toggleWebDesktopScaledLayout() { return ToggleWebDesktopScaledLayout{}; }
  static PinAction toggleIsolateWebSession() { return ToggleIsolateWebSession{}; }
  static PinAction resyncWebSession() { return ResyncWebSession{}; }
  static PinAction fallbackToBrowserCapture() { return FallbackToBrowserCapture{}; }
  static PinAction requestMirror() { return RequestMirror{}; }
  static PinAction freeze() { return Freeze{}; }
  static PinAction unfreeze() { return Unfreeze{}; }
  static PinAction refreshFrozen() { return RefreshFrozen{}; }
  static PinAction copyFrozenImage() { return CopyFrozenImage{}; }
  static PinAction createDeck() { return CreateDeck{}; }
  static PinAction leaveDeck() { return LeaveDeck{}; }
  static PinAction dockToEdge() { return DockToEdge{}; }
  static PinAction pinDeckHere() { return PinDeckHere{}; }

  Kind kind() const { return static_cast<Kind>(value_.index()); }
  const Value& value() const { return value_; }

  // The payload when the action is of that case, else nothing.
  template <typename Case>
  const Case* as() const {
    return std::get_if<Case>(&value_);
  }

 private:
  Value value_;
};

}  // namespace zelvora
