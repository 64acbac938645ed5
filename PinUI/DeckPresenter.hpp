// DeckPresenter: turns the engine's decks into what the user sees. It places every pin window (in a
// deck or not): shown at its stored origin, shown at the point its expanded or popped deck gives
// it, slid out toward a docked deck's edge or hidden at once; it keeps one handle per docked deck
// that has member windows, stacked along the outer screen edges, and tells the engine which pins
// count as hidden (members of a collapsed docked deck after a grace of 60 s). It opens a docked deck
// while the pointer is on its handle or its members, lifts the open deck's handle above their
// toolbars, lets handles be dragged along their edge, and pops a collapsed member out for a while
// when it changes or is revealed. While a pin window is dragged it offers joining the deck whose
// handle is under the pointer or docking at an outer screen edge, and hands the drop to the owner;
// a named pinned deck shows a grip above its pins that drags the whole deck. It owns no deck data:
// decks and membership come in through update(), decisions leave through the callbacks, which the
// owner assigns right after construction and which do nothing until then. Main actor only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "PinCore/PinDeck.hpp"
#include "PinCore/PinID.hpp"
#include "PinUI/DeckHandleContent.hpp"
#include "PinUI/DeckPanels.hpp"
#include "PinUI/DeckPinWindow.hpp"
#include "PinUI/DeckWindowPlacement.hpp"
#include "PinUI/L10n.hpp"
#include "Platform/UI/Model/UiContext.hpp"

namespace zelvora {

// One live pin window, as the application's window table lists it.
struct DeckPinWindowEntry {
  PinID pin;
  std::shared_ptr<DeckPinWindow> window;
};

class DeckPresenter {
 public:
  using MemberInfo = DeckMemberInfo;
  using DropAction = DeckDropAction;

  // A member of a collapsed docked deck counts as hidden once it has been hidden this long.
  static constexpr runtime::Duration hiddenGrace = std::chrono::seconds(60);
  // The re-check runs this long after the earliest grace ends.
  static constexpr runtime::Duration recheckSlack = std::chrono::milliseconds(50);
  // A handle move is animated only when its bottom edge moves farther than this.
  static constexpr double animationThreshold = 0.5;
  // A handle keeps its lift this long after the pointer left it; the handles are laid out again a
  // little after that.
  static constexpr runtime::Duration liftHold = std::chrono::milliseconds(300);
  static constexpr runtime::Duration liftRecheckSlack = std::chrono::milliseconds(10);
  // How often the open deck checks whether the pointer left it, and how long the pointer may be
  // away: outside the deck, or between its members (where it may be passing from one to another).
  static constexpr runtime::Duration leaveInterval = std::chrono::milliseconds(30);
  static constexpr runtime::Duration outsideGrace = std::chrono::milliseconds(120);
  static constexpr runtime::Duration betweenMembersGrace = std::chrono::milliseconds(600);
  // The pointer counts as on the deck this close to its handle or a member.
  static constexpr double hoverSlack = 6;
  // A popped member shows this long, and is looked at again this often while the user is on it.
  static constexpr runtime::Duration popDuration = std::chrono::seconds(4);
  static constexpr runtime::Duration popExtension = std::chrono::seconds(1);
  // The pointer within this distance of a handle's resting frame drops a dragged pin into its deck.
  static constexpr double joinSlack = 6;
  // The grip shows once the pointer has rested this long on a member of a named pinned deck, and
  // is checked this often; it stays while the pointer is this close to it or to the deck.
  static constexpr runtime::Duration gripShowDelay = std::chrono::milliseconds(400);
  static constexpr runtime::Duration gripHideInterval = std::chrono::milliseconds(150);
  static constexpr double gripSlack = 4;

  // The one expanded docked deck and where each of its members shows.
  struct Expansion {
    PinDeckID deck;
    std::map<PinID, Point> topLefts;
  };

  // `ui`, `l10n` and `icons` outlive the presenter.
  DeckPresenter(ui::UiContext& ui, L10n& l10n, DeckIconSource& icons);
  ~DeckPresenter();
  DeckPresenter(const DeckPresenter&) = delete;
  DeckPresenter& operator=(const DeckPresenter&) = delete;

  // Inputs: the live pin windows in the coordinator's pin order (members with equal tops keep it).
  std::function<std::vector<DeckPinWindowEntry>()> windows;
  std::function<std::optional<MemberInfo>(const PinID&)> memberInfo;
  // The usable screens' visible frames; by default every screen's, in the system's order.
  std::function<std::vector<Rect>()> screens;
  std::function<bool()> popsOnChange;
  // Outputs.
  std::function<void(const PinDeckID&, const DeckMode&)> onSetMode;
  std::function<void(const std::map<PinID, Point>&)> onMoveMembers;
  std::function<void(const PinID&, const DropAction&)> onDrop;
  std::function<void(const std::set<PinID>&)> onHiddenPinsChanged;
  std::function<std::shared_ptr<ui::Menu>(const PinDeckID&)> menuForDeck;

  // The decks in the engine's order and the deck of every pin that names one; then a refresh.
  void update(std::vector<PinDeck> decks, const std::map<PinID, PinDeckID>& membership);
  // Places every pin window, reports the hidden pins and lays out the handles.
  void refresh();
  void setAllHidden(bool hidden);
  // Keeps the handles and the grip out of screenshots and screen sharing.
  void setHiddenFromScreenshots(bool hidden);

  // Opens a docked deck beside its handle; collapse() closes the open deck.
  void expand(const PinDeckID& deck);
  void collapse();

  // Keep-here: the open deck's members keep the places they are shown at; the deck becomes pinned.
  void pinHere(PinDeckID deck);
  // A pin's content changed or settled: a collapsed docked deck pulses its handle and, when the
  // owner allows it, pops the member out for a while.
  void noteActivity(const PinID& pin);
  // The user asked to see a pin: a collapsed or hidden member pops out, any other window comes to
  // the front.
  void reveal(const PinID& pin);
  // Where the open deck's members and the popped pins among `pins` are shown; the others are left out.
  std::map<PinID, Point> shownTopLefts(const std::vector<PinID>& pins) const;
  // A pin's toolbar appeared or moved (its frame) or went away (none).
  void pinToolbarChanged(const PinID& pin, const std::optional<Rect>& frame);

  // A pin window's drag moved it to `frame` (after its own snapping): offers the join or dock drop
  // under the pointer, with the handle's drop style or the edge glow.
  void pinDragging(const PinID& pin, const Rect& frame);
  // The drag ended: true when the drop is taken (sent through onDrop; the window goes back to where
  // the drag began), false when the window keeps its new place itself.
  bool pinDragEnded(const PinID& pin);
  // The pointer entered or left a pin window: the grip of a named pinned deck, and a popped member
  // opening its deck.
  void pinHover(const PinID& pin, bool inside);

  // What is shown, for the owner's diagnostics and for tests.
  const std::map<PinDeckID, std::unique_ptr<DeckHandlePanel>>& handles() const { return handles_; }
  const std::map<PinDeckID, Rect>& restingHandleFrames() const { return restingHandleFrames_; }
  const std::optional<Expansion>& expanded() const { return expanded_; }
  bool isLeaveCheckRunning() const { return leaveTimer_ && leaveTimer_->isValid(); }
  // The popped pins and where each shows.
  std::map<PinID, Point> poppedTopLefts() const;
  const DeckGripPanel& grip() const { return grip_; }
  const DockEdgeGlowPanel& glow() const { return glow_; }
  // The drop that ending the current drag would make.
  std::optional<DropAction> dropAction() const;
  // The deck whose grip is shown.
  const std::optional<PinDeckID>& gripDeck() const { return gripDeck_; }
  // The deck's members that have a window, topmost stored origin first.
  std::vector<PinID> members(const PinDeckID& deck) const;

 private:
  struct Pop {
    Point topLeft;
    ui::ScheduledWork work;  // ends the pop
  };

  const PinDeck* deck(const PinDeckID& id) const;
  DeckPinSituation situation(const PinID& pin) const;
  void reportHidden(const std::set<PinID>& hidden, const std::set<PinID>& docked);
  void layoutHandles();
  DeckHandlePanel& makeHandle(const PinDeckID& deck);
  DeckHandleView::Content handleContent(const PinDeck& deck, DockEdge edge) const;
  DeckHandleView::Style handleStyle(const PinDeckID& deck) const;
  double handleLift(const PinDeckID& deck, const Rect& resting);
  std::optional<std::map<PinID, Rect>> expandedLayout(const PinDeckID& deck) const;
  std::shared_ptr<DeckPinWindow> windowOf(const PinID& pin) const;
  // A function that runs `action` only while the presenter lives.
  std::function<void()> whileAlive(std::function<void()> action) const;

  void handleHover(PinDeckID deck, bool inside);
  void dragHandle(PinDeckID deck, double minY, bool ended);
  void scheduleLiftRecheck(runtime::Duration delay);
  void startLeaveTimer();
  void checkLeave();
  void pop(const PinID& pin, Point topLeft);
  void endPop(PinID pin);
  void keepDroppedPosition(const PinID& pin);
  void hideGlow();
  std::string dockHint(DockEdge edge) const;
  std::optional<PinDeckID> joinTarget(Point pointer, const PinID& pin) const;
  void showGrip(const PinDeckID& deck);
  void hideGrip();
  void scheduleGripHideCheck();
  void checkGripHover();
  std::optional<Rect> groupBounds(const PinDeckID& deck) const;
  void dragGroup(DragVector delta, bool ended);
  void endGroupDrag();
  void applySharingType(ui::Window& panel) const;

  ui::UiContext& ui_;
  L10n& l10n_;
  DeckIconSource& icons_;

  std::vector<PinDeck> decks_;
  std::map<PinID, PinDeckID> deckOf_;
  bool allHidden_ = false;
  bool hiddenFromScreenshots_ = false;
  std::map<PinDeckID, std::unique_ptr<DeckHandlePanel>> handles_;
  std::optional<Expansion> expanded_;
  std::map<PinID, Rect> toolbarFrames_;
  std::map<PinDeckID, double> handleLifts_;
  std::map<PinDeckID, runtime::Instant> handleHeldUntil_;
  std::optional<PinDeckID> hoveredHandle_;
  ui::ScheduledWork liftRecheck_;
  std::map<PinDeckID, Rect> restingHandleFrames_;
  std::map<PinID, Pop> popped_;
  std::shared_ptr<ui::UiTimer> leaveTimer_;
  std::optional<runtime::Instant> outsideSince_;
  DockEdgeGlowPanel glow_;
  struct DropTarget {
    PinID pin;
    DropAction action;
  };
  std::optional<DropTarget> dropTarget_;
  std::optional<PinID> draggingPin_;
  std::set<PinID> lastHidden_;
  std::map<PinID, runtime::Instant> hiddenSince_;
  ui::ScheduledWork pauseCheck_;
  DeckGripPanel grip_;
  std::optional<PinDeckID> gripDeck_;
  ui::ScheduledWork gripShowWork_;
  std::shared_ptr<ui::UiTimer> gripHideTimer_;
  // The members' top-left corners and the grip's frame when the current group drag began.
  std::optional<std::map<PinID, Point>> gripDragStart_;
  std::optional<Rect> gripStartFrame_;
  ui::Registration screenObserver_;
  LanguageObservation languageObserver_;
  // Timers and delayed work hold this weakly: once it is gone they do nothing. Declared last, it
  // goes first.
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace zelvora
