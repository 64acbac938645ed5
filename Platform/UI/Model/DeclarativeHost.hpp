// DeclarativeHost: shows a declarative body. It renders the body inside observation tracking and
// renders again once per turn after anything the body read has changed, then lays the tree out in
// the size it is offered (layout(): every node with its frame, for painters and hit tests). Between
// renders it keeps per-identity state (drafts of text fields, hover, press, drop targeting, scroll
// targets, tasks, the last values of onChange), runs onAppear and onDisappear as nodes come and go,
// starts task(id) work and cancels it when its node goes or its id changes, keeps the texts it has
// measured, and animates drawn values that change under an animation record. An identity is the
// path of kinds and positions from the root, or an explicit id. Tests drive it with find(), tap(),
// toggle(), type(), hover(), press() and drop(). Main actor only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <string>
#include <vector>

#include "Platform/Runtime/Task.hpp"
#include "Platform/UI/Model/LaidOutNode.hpp"
#include "Platform/UI/Model/LayoutEngine.hpp"
#include "Platform/UI/Model/MainQueue.hpp"
#include "Platform/UI/Model/NodeAnimation.hpp"
#include "Platform/UI/Model/Pasteboard.hpp"
#include "Platform/UI/Model/TextLayout.hpp"
#include "Platform/UI/Model/Observation.hpp"
#include "Platform/UI/Model/TextMeasurer.hpp"
#include "Platform/UI/Model/ViewNode.hpp"

namespace zelvora::ui {

class Menus;
class View;

// What changed in one render, by identity: what a backend needs to reconcile its widgets. Nodes that
// appeared or were kept come in the tree's order, parents first; those that went, sorted.
struct RenderDiff {
  std::vector<std::string> appeared;
  std::vector<std::string> disappeared;
  std::vector<std::string> kept;
};

class DeclarativeHost {
 public:
  using Body = std::function<ViewNode(const DeclarativeEnvironment&)>;

  // Renders at once. `width` is the width the body is offered; its height is its ideal one until
  // setSize() gives one.
  DeclarativeHost(MainQueue& queue, ObservationCenter& observation, const TextMeasurer& measurer, Body body,
                  DeclarativeEnvironment environment = {}, double width = 1000);
  ~DeclarativeHost();
  DeclarativeHost(const DeclarativeHost&) = delete;
  DeclarativeHost& operator=(const DeclarativeHost&) = delete;

  const ViewNode& tree() const { return tree_; }
  // The tree laid out: frames in the body's coordinates (top left origin, y down).
  const LaidOutNode& layout() const { return layout_; }
  int renderCount() const { return renders_; }
  // Told after every render with the new tree and what changed (the backend's hook); called at
  // once with the current tree when set.
  void setOnRender(std::function<void(const ViewNode&, const RenderDiff&)> onRender);
  // Renders again on the next turn (once, however often it is asked in a turn).
  void setNeedsRender();
  // Renders at once when a render is pending (a backend about to paint); the pending turn then
  // renders nothing more.
  void renderIfNeeded();
  void setEnvironment(DeclarativeEnvironment environment);
  void setWidth(double width);
  // Offers the body a size (a window's content); laid out again on the next turn.
  void setSize(Size size);
  // The size the body takes at the width it is offered with no height proposed: the fitting size
  // of a view that shows it, whose texts wrap at that width.
  Size fittingSize();
  // Where pull-down menus pop up: `view` shows the body (its coordinates are the body's when it
  // is flipped), `menus` runs them.
  void setMenuPresenter(Menus& menus, std::weak_ptr<View> view);
  // Runs `change`; the render it causes animates the drawn values that changed (opacity, offset,
  // scale, colours) with `animation`, as well as those of nodes with their own animation record.
  void withAnimation(std::optional<DeclarativeAnimation> animation, const std::function<void()>& change);
  // How a node (by id or title) is drawn at `now`; none when there is no such node.
  std::optional<NodePresentation> presentation(const std::string& idOrTitle, runtime::Instant now) const;
  // The same by identity, for painters, with their colour context.
  std::optional<NodePresentation> presentationOf(const std::string& identity, runtime::Instant now,
                                                 const ColorContext& context) const;
  // Whether any node's drawn values are still moving at `now` (a backend keeps painting while so).
  bool isAnimating(runtime::Instant now) const;
  // The nodes keyboard focus stops at, in the order Tab moves through them.
  std::vector<const LaidOutNode*> focusOrder() const;
  // Animations started by animation(_:value:) since the last call, with the identity of their node.
  std::vector<std::pair<std::string, std::optional<DeclarativeAnimation>>> takeStartedAnimations();

  // --- Driving it as a user would ---
  // The first node (depth first) with the explicit id, or with the title.
  const ViewNode* find(const std::string& idOrTitle) const;
  bool tap(const std::string& idOrTitle);
  bool toggle(const std::string& idOrTitle);
  // Chooses an option of a picker, or a row (by id) of a list.
  bool select(const std::string& idOrTitle, const std::string& option);
  // Chooses the line at `index` of a pop-up picker as the user would: false when the picker is
  // disabled, or the line is outside its items, a separator or disabled.
  bool choose(const std::string& idOrTitle, std::size_t index);
  // Scrolls the scroll view that holds the node with this id to it; false when no scroll view does.
  bool scrollTo(const std::string& id);
  // Scrolls the scroll view that holds the node with this id only as far as it takes to show the
  // node whole (its top first when it is taller than the view); the view then keeps that offset.
  // With an animation the content is drawn sliding from where it was over it (native controls
  // take their places at once). False when no scroll view holds it.
  bool scrollIntoView(const std::string& id, std::optional<DeclarativeAnimation> animation = std::nullopt);
  // The id a scroll view was last scrolled to.
  std::optional<std::string> scrolledTo(const std::string& scrollViewIdOrTitle) const;
  // Types into a text field's draft; submit() hands the draft to the field's owner.
  bool type(const std::string& idOrTitle, const std::string& text);
  bool submit(const std::string& idOrTitle);
  std::optional<std::string> draft(const std::string& idOrTitle) const;
  // Keyboard focus comes to (true) or leaves a text field, as the user would move it.
  bool focus(const std::string& idOrTitle, bool focused);
  bool hover(const std::string& idOrTitle, bool inside);
  // The pointer goes down on (true) or up from (false) a node with a press gesture.
  bool press(const std::string& idOrTitle, bool pressed);
  // The held press moves `translation` away from where it went down on the node (onPressDrag).
  bool dragPress(const std::string& idOrTitle, Point translation);
  // Drags what the node `from` carries (dragItems) onto the node `onto` and drops it there; false
  // when `from` is no drag source or `onto` takes none of it.
  bool drag(const std::string& from, const std::string& onto);
  // The node drawn at a point of the body, hit slop included (the node a click there reaches).
  const LaidOutNode* nodeAt(Point point) const;
  // Drags items onto a node and drops them: the node takes file URLs or texts it accepts (file URLs
  // first); false when it accepts none of them or refuses the drop.
  bool drop(const std::string& idOrTitle, const std::vector<PasteboardItem>& items);
  // Whether a drag of accepted items is over the node.
  bool isTargeted(const std::string& idOrTitle) const;
  bool isPressed(const std::string& idOrTitle) const;

  // --- What a backend's widgets do, by identity (a LaidOutNode's) ---
  // The laid-out node with the identity, when it and every ancestor are enabled.
  const LaidOutNode* enabledNode(const std::string& identity) const;
  // A click on the node (or Space while it has focus): its menu pops up, or its tap or action
  // runs; false when it is disabled or does nothing.
  bool activate(const std::string& identity);
  // The user chose the line at `index` of a pop-up picker (see choose()).
  bool chooseLine(const std::string& identity, std::size_t index);
  // Assistive tools' default action on the node: its accessibility action when it has one, else a
  // click (activate); false when it is disabled or does nothing.
  bool performAccessibilityAction(const std::string& identity);
  // What a text field shows while it is edited; kept across renders until the field goes.
  void setDraft(const std::string& identity, std::string text);
  // Keyboard focus came to (true) or left the node's native control.
  bool setFocused(const std::string& identity, bool focused);
  // The text field that appeared in the last render asking for focus, once; none otherwise.
  std::optional<std::string> takeFocusRequest();
  // The node's laid-out frame in the coordinates of the window showing the body (through the view
  // given to setMenuPresenter); none headless or when the node is not laid out.
  std::optional<NodeScope::WindowFrame> frameInWindow(const std::string& identity) const;
  std::optional<std::string> draftOf(const std::string& identity) const;
  // The pointer entered (true) or left a node; a press went down on (true) or came up from it.
  bool setHovered(const std::string& identity, bool inside);
  bool setPressed(const std::string& identity, bool pressed);
  bool setPressDragged(const std::string& identity, Point translation);
  // A drag of items the node takes is over it (true) or left it; then the drop on it.
  bool setTargeted(const std::string& identity, bool targeted);
  bool dropOn(const std::string& identity, const std::vector<PasteboardItem>& items);

 private:
  struct NodeState {
    bool seen = false;
    std::optional<std::string> draft;
    std::map<std::size_t, std::string> changeValues;
    std::optional<std::string> animationValue;
    std::optional<std::string> taskId;
    runtime::ScopedTask task;
    bool hovered = false;
    bool pressed = false;
    bool targeted = false;
    std::function<void()> onDisappear;
    // Absent while the node is drawn plain and still.
    std::optional<NodeAnimation> animation;
  };

  void render();
  // Makes the content of every scoped view below `node` (at `identity`), handing each the state
  // object it had at its identity; the states used go into `next`.
  void expandScoped(ViewNode& node, const std::string& identity, bool enabled,
                    std::unordered_map<std::string, std::shared_ptr<void>>& next);
  void layOut();
  // Keeps only the alternative each ViewThatFits chose; true when it removed any.
  bool pruneAlternatives(ViewNode& node, const std::map<const ViewNode*, std::size_t>& choices) const;
  void visit(const LaidOutNode& node, bool enabled, std::unordered_map<std::string, NodeState>& next, RenderDiff& diff);
  void animate(const ViewNode& node, NodeState& state, bool recordChanged);
  // The first node with the id or title, and whether it and every ancestor are enabled.
  const LaidOutNode* findIn(const LaidOutNode& node, const std::string& idOrTitle, bool enabled, bool& isEnabled) const;
  const LaidOutNode* findEnabled(const std::string& idOrTitle) const;
  std::string identityOf(const std::string& idOrTitle) const;
  // The innermost scroll view or list above the node with the id.
  const LaidOutNode* scrollerHolding(const LaidOutNode& node, const std::string& id, const LaidOutNode* scroller) const;
  bool popUpMenu(const LaidOutNode& node);
  // Lays the tree out again after a scroll and tells the backend that only frames moved.
  void layOutScrolled();
  bool activate(const LaidOutNode& node);
  bool chooseIn(const LaidOutNode& picker, std::size_t index);
  bool hoverNode(const LaidOutNode& node, bool inside);
  bool pressNode(const LaidOutNode& node, bool pressed);
  bool pressDragNode(const LaidOutNode& node, Point translation);
  bool dropOnNode(const LaidOutNode& node, const std::vector<PasteboardItem>& items);
  ColorContext colorContext() const;

  MainQueue& queue_;
  ObservationCenter& observation_;
  Body body_;
  DeclarativeEnvironment environment_;
  double width_;
  std::optional<double> height_;
  ViewNode tree_;
  LaidOutNode layout_;
  TextLayout text_;
  LayoutCache layoutCache_;
  std::optional<DeclarativeAnimation> transactionAnimation_;
  bool transactionPending_ = false;
  Menus* menus_ = nullptr;
  std::weak_ptr<View> menuView_;
  std::unordered_map<std::string, NodeState> states_;
  // The state objects of scoped views, by identity.
  std::unordered_map<std::string, std::shared_ptr<void>> scopedStates_;
  // The id each scroll view or list (by identity) was scrolled to; forgotten when it goes.
  std::map<std::string, std::string> scrollTargets_;
  // The offsets scroll views are held at after scrollIntoView, and the id each was last scrolled to.
  std::map<std::string, double> scrollOffsets_;
  std::map<std::string, std::string> scrolledTo_;
  std::shared_ptr<ObservationTracking> tracking_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool renderPending_ = false;
  int renders_ = 0;
  std::vector<std::pair<std::string, std::optional<DeclarativeAnimation>>> startedAnimations_;
  std::optional<std::string> focusRequest_;
  std::function<void(const ViewNode&, const RenderDiff&)> onRender_;
  RenderDiff lastDiff_;
  // Callbacks a render collects, run once the tree is in place.
  std::vector<std::function<void()>>* pendingAppeared_ = nullptr;
  std::vector<std::function<void()>>* pendingChanged_ = nullptr;
};

}  // namespace zelvora::ui
