#include "Platform/UI/Model/DeclarativeHost.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/UI/Model/Menus.hpp"
#include "Platform/UI/Model/View.hpp"
#include "Platform/UI/Model/Window.hpp"

namespace zelvora::ui {

DeclarativeHost::DeclarativeHost(MainQueue& queue, ObservationCenter& observation, const TextMeasurer& measurer, Body body,
                                 DeclarativeEnvironment environment, double width)
    : queue_(queue),
      observation_(observation),
      body_(std::move(body)),
      environment_(environment),
      width_(width),
      text_(measurer) {
  render();
}

DeclarativeHost::~DeclarativeHost() {
  *alive_ = false;
  // Every node goes: their tasks are cancelled (by their ScopedTask) and they hear onDisappear.
  auto states = std::exchange(states_, {});
  for (auto& [identity, state] : states) {
    if (state.onDisappear) state.onDisappear();
  }
}

void DeclarativeHost::setNeedsRender() {
  if (renderPending_) return;
  renderPending_ = true;
  std::weak_ptr<bool> alive = alive_;
  queue_.post([this, alive] {
    if (alive.expired()) return;
    renderIfNeeded();
  });
}

void DeclarativeHost::renderIfNeeded() {
  if (!renderPending_) return;
  renderPending_ = false;
  render();
}

void DeclarativeHost::setEnvironment(DeclarativeEnvironment environment) {
  environment_ = environment;
  setNeedsRender();
}

void DeclarativeHost::setWidth(double width) {
  width_ = width;
  setNeedsRender();
}

void DeclarativeHost::setSize(Size size) {
  width_ = size.width;
  height_ = size.height;
  setNeedsRender();
}

Size DeclarativeHost::fittingSize() {
  LayoutEngine engine(text_, layoutCache_, scrollTargets_, &scrollOffsets_);
  return engine.sizeThatFits(tree_, {width_, std::nullopt});
}

void DeclarativeHost::setMenuPresenter(Menus& menus, std::weak_ptr<View> view) {
  menus_ = &menus;
  menuView_ = std::move(view);
}

std::vector<std::pair<std::string, std::optional<DeclarativeAnimation>>> DeclarativeHost::takeStartedAnimations() {
  return std::exchange(startedAnimations_, {});
}

ColorContext DeclarativeHost::colorContext() const {
  ColorContext context;
  context.appearance.name = environment_.isDark ? AppearanceName::darkAqua : AppearanceName::aqua;
  return context;
}

void DeclarativeHost::withAnimation(std::optional<DeclarativeAnimation> animation, const std::function<void()>& change) {
  transactionAnimation_ = animation;
  transactionPending_ = true;
  change();
}

bool DeclarativeHost::pruneAlternatives(ViewNode& node, const std::map<const ViewNode*, std::size_t>& choices) const {
  bool pruned = false;
  if (node.kind == NodeKind::viewThatFits && node.children.size() > 1) {
    const auto chosen = choices.find(&node);
    const std::size_t index = chosen == choices.end() ? node.children.size() - 1 : chosen->second;
    auto keep = std::move(node.children[index]);
    node.children.clear();
    node.children.push_back(std::move(keep));
    pruned = true;
  }
  for (auto& child : node.children) pruned = pruneAlternatives(child, choices) || pruned;
  for (auto& overlay : node.overlays) pruned = pruneAlternatives(overlay, choices) || pruned;
  return pruned;
}

void DeclarativeHost::layOut() {
  LayoutEngine engine(text_, layoutCache_, scrollTargets_, &scrollOffsets_);
  layout_ = engine.layOut(tree_, {width_, height_}, std::move(layout_));
  // Alternatives that were not chosen are not part of the body: no state, no callbacks.
  if (pruneAlternatives(tree_, engine.choices())) layout_ = engine.layOut(tree_, {width_, height_});
}

namespace {

// Whether a scoped view lies in the tree: most bodies hold none, and then no identity is built.
bool holdsScoped(const ViewNode& node) {
  if (node.scopedContent) return true;
  const auto holds = [](const std::vector<ViewNode>& nodes) { return std::any_of(nodes.begin(), nodes.end(), holdsScoped); };
  return holds(node.children) || holds(node.overlays);
}

}  // namespace

void DeclarativeHost::expandScoped(ViewNode& node, const std::string& identity, bool enabled,
                                   std::unordered_map<std::string, std::shared_ptr<void>>& next) {
  enabled = enabled && !node.disabled;
  if (node.scopedContent) {
    const auto content = std::exchange(node.scopedContent, nullptr);
    auto kept = scopedStates_.extract(identity);
    std::shared_ptr<void> state = kept.empty() ? nullptr : std::move(kept.mapped());
    std::weak_ptr<bool> alive = alive_;
    NodeScope::Scroller scroller = [this, alive](const std::string& id, std::optional<DeclarativeAnimation> animation) {
      return !alive.expired() && scrollIntoView(id, animation);
    };
    NodeScope scope(identity, enabled && environment_.isEnabled, environment_, state, std::move(scroller));
    scope.setLocator([this, alive, identity] { return alive.expired() ? std::nullopt : frameInWindow(identity); });
    node.children.clear();
    node.children.push_back(content(scope));
    next.insert_or_assign(identity, std::move(state));
  }
  for (std::size_t index = 0; index < node.children.size(); ++index) {
    auto& child = node.children[index];
    if (holdsScoped(child)) expandScoped(child, childIdentity(identity, child, index), enabled, next);
  }
  for (std::size_t index = 0; index < node.overlays.size(); ++index) {
    auto& overlay = node.overlays[index];
    if (holdsScoped(overlay)) expandScoped(overlay, overlayIdentity(identity, overlay, index), enabled, next);
  }
}

void DeclarativeHost::render() {
  ViewNode next;
  std::unordered_map<std::string, std::shared_ptr<void>> scoped;
  std::weak_ptr<bool> alive = alive_;
  const auto build = [&] {
    DeclarativeEnvironment offered = environment_;
    offered.offeredWidth = width_;
    offered.offeredHeight = height_;
    next = body_(offered);
    if (holdsScoped(next)) expandScoped(next, std::string(), true, scoped);
  };
  tracking_ = observation_.withObservationTracking(build, [this, alive] {
    if (!alive.expired()) setNeedsRender();
  });
  // States of scoped views that went are released after this render's callbacks have run.
  auto goneScoped = std::exchange(scopedStates_, std::move(scoped));
  tree_ = std::move(next);
  layOut();
  ++renders_;

  std::unordered_map<std::string, NodeState> nextStates;
  nextStates.reserve(states_.size());
  std::vector<std::function<void()>> appeared;
  std::vector<std::function<void()>> changed;
  RenderDiff diff;
  // Visit collects callbacks instead of running them: they may change state and render again.
  pendingAppeared_ = &appeared;
  pendingChanged_ = &changed;
  visit(layout_, true, nextStates, diff);
  pendingAppeared_ = nullptr;
  pendingChanged_ = nullptr;
  if (transactionPending_) {
    transactionPending_ = false;
    transactionAnimation_.reset();
  }
  auto gone = std::exchange(states_, std::move(nextStates));
  for (auto& [identity, state] : gone) {
    diff.disappeared.push_back(identity);
    scrollTargets_.erase(identity);
    scrollOffsets_.erase(identity);
    scrolledTo_.erase(identity);
  }
  std::sort(diff.disappeared.begin(), diff.disappeared.end());
  for (const auto& identity : diff.disappeared) {
    auto& state = gone.at(identity);
    if (state.onDisappear) state.onDisappear();
  }
  lastDiff_ = diff;
  gone.clear();  // cancels the tasks of nodes that went
  for (auto& work : appeared) work();
  for (auto& work : changed) work();
  if (onRender_) {
    auto tell = onRender_;
    tell(tree_, lastDiff_);
  }
}

void DeclarativeHost::setOnRender(std::function<void(const ViewNode&, const RenderDiff&)> onRender) {
  onRender_ = std::move(onRender);
  if (onRender_) onRender_(tree_, lastDiff_);
}

void DeclarativeHost::visit(const LaidOutNode& laid, bool enabled, std::unordered_map<std::string, NodeState>& next,
                            RenderDiff& diff) {
  const ViewNode& node = *laid.node;
  const std::string& identity = laid.identity;
  enabled = enabled && !node.disabled;
  // The state moves over whole from the last render's table.
  auto kept = states_.extract(identity);
  NodeState fresh;
  NodeState& state = kept.empty() ? fresh : kept.mapped();
  bool recordChanged = false;
  (state.seen ? diff.kept : diff.appeared).push_back(identity);
  if (!state.seen) {
    state.seen = true;
    if (node.kind == NodeKind::textField) state.draft = node.text;
    if (node.kind == NodeKind::textField && node.focusOnAppear) focusRequest_ = identity;
    if (node.onAppear) pendingAppeared_->push_back(node.onAppear);
    for (std::size_t index = 0; index < node.onChange.size(); ++index) state.changeValues[index] = node.onChange[index].value;
    if (node.animationOnChange) {
      state.animationValue = node.animationOnChange->value;
      // A repeating animation (a pulse) of a node that appears drawn otherwise than plain runs from
      // that moment, from the plain values to the node's; any other record waits for its value to
      // change.
      const auto& animation = node.animationOnChange->animation;
      if (animation && animation->repeatsForever && !NodeAnimation::Values::of(node).isPlain()) {
        startedAnimations_.emplace_back(identity, node.animationOnChange->animation);
        recordChanged = true;
      }
    }
  } else {
    for (std::size_t index = 0; index < node.onChange.size(); ++index) {
      auto& last = state.changeValues[index];
      if (last != node.onChange[index].value) {
        last = node.onChange[index].value;
        if (node.onChange[index].action) pendingChanged_->push_back(node.onChange[index].action);
      }
    }
    if (node.animationOnChange && state.animationValue != node.animationOnChange->value) {
      state.animationValue = node.animationOnChange->value;
      startedAnimations_.emplace_back(identity, node.animationOnChange->animation);
      recordChanged = true;
    }
  }
  animate(node, state, recordChanged);
  if (node.task && node.taskId) {
    if (state.taskId != node.taskId) {
      state.taskId = node.taskId;
      auto body = node.task;
      state.task = runtime::ScopedTask(
          runtime::spawn(queue_.env(), queue_.env().mainActor(), "declarative task " + identity, [body] { return body(); }));
    }
  } else if (state.taskId) {
    state.taskId.reset();
    state.task = runtime::ScopedTask();
  }
  state.onDisappear = node.onDisappear;
  if (kept.empty()) {
    next.emplace(identity, std::move(fresh));
  } else {
    next.insert(std::move(kept));
  }
  for (const auto& child : laid.children) visit(child, enabled, next, diff);
  for (const auto& overlay : laid.overlays) visit(overlay, enabled, next, diff);
}

// Drawn values move under the node's own animation record when its value changed, else under the
// animation of withAnimation() when one caused this render. A node drawn plain and still keeps no
// animation state.
void DeclarativeHost::animate(const ViewNode& node, NodeState& state, bool recordChanged) {
  auto values = NodeAnimation::Values::of(node);
  if (!state.animation && values.isPlain()) return;
  const auto context = colorContext();
  const auto now = queue_.now();
  if (!state.animation) state.animation.emplace();
  if (recordChanged) {
    state.animation->update(std::move(values), node.animationOnChange->animation, now, context);
  } else if (state.animation->differs(values, context)) {
    state.animation->update(std::move(values), transactionPending_ ? transactionAnimation_ : std::nullopt, now, context);
  }
  if (state.animation->target().isPlain() && !state.animation->isAnimating(now)) state.animation.reset();
}

std::optional<NodePresentation> DeclarativeHost::presentation(const std::string& idOrTitle, runtime::Instant now) const {
  const auto* node = layout_.find(idOrTitle);
  if (!node) return std::nullopt;
  return presentationOf(node->identity, now, colorContext());
}

std::optional<NodePresentation> DeclarativeHost::presentationOf(const std::string& identity, runtime::Instant now,
                                                                const ColorContext& context) const {
  const auto found = states_.find(identity);
  if (found == states_.end()) return std::nullopt;
  if (!found->second.animation) return NodePresentation{};
  return found->second.animation->presentation(now, context);
}

bool DeclarativeHost::isAnimating(runtime::Instant now) const {
  return std::any_of(states_.begin(), states_.end(),
                     [now](const auto& entry) { return entry.second.animation && entry.second.animation->isAnimating(now); });
}

const LaidOutNode* DeclarativeHost::findIn(const LaidOutNode& laid, const std::string& idOrTitle, bool enabled,
                                           bool& isEnabled) const {
  enabled = enabled && !laid.node->disabled && environment_.isEnabled;
  if (laid.node->id == idOrTitle || (!idOrTitle.empty() && laid.node->title == idOrTitle)) {
    isEnabled = enabled;
    return &laid;
  }
  for (const auto* group : {&laid.children, &laid.overlays}) {
    for (const auto& child : *group) {
      if (const auto* found = findIn(child, idOrTitle, enabled, isEnabled)) return found;
    }
  }
  return nullptr;
}

const LaidOutNode* DeclarativeHost::findEnabled(const std::string& idOrTitle) const {
  bool enabled = true;
  const auto* found = findIn(layout_, idOrTitle, true, enabled);
  return found && enabled ? found : nullptr;
}

const ViewNode* DeclarativeHost::find(const std::string& idOrTitle) const {
  const auto* found = layout_.find(idOrTitle);
  return found ? found->node : nullptr;
}

std::string DeclarativeHost::identityOf(const std::string& idOrTitle) const {
  const auto* found = layout_.find(idOrTitle);
  return found ? found->identity : std::string();
}

std::vector<const LaidOutNode*> DeclarativeHost::focusOrder() const {
  std::vector<const LaidOutNode*> order;
  const auto walk = [&order](const auto& self, const LaidOutNode& laid) -> void {
    if (isFocusable(*laid.node)) order.push_back(&laid);
    if (laid.node->disabled) return;
    for (const auto& child : laid.children) self(self, child);
    for (const auto& overlay : laid.overlays) self(self, overlay);
  };
  if (environment_.isEnabled) walk(walk, layout_);
  return order;
}

bool DeclarativeHost::tap(const std::string& idOrTitle) {
  const auto* laid = findEnabled(idOrTitle);
  return laid && activate(*laid);
}

bool DeclarativeHost::activate(const LaidOutNode& laid) {
  if (laid.node->kind == NodeKind::menu) return popUpMenu(laid);
  // Copy: the callback may render again and replace the tree.
  auto work = laid.node->onTap ? laid.node->onTap : laid.node->action;
  if (!work) return false;
  work();
  return true;
}

bool DeclarativeHost::performAccessibilityAction(const std::string& identity) {
  const auto* laid = enabledNode(identity);
  if (!laid) return false;
  if (!laid->node->accessibilityAction) return activate(*laid);
  // Copy: the callback may render again and replace the tree.
  auto work = laid->node->accessibilityAction;
  work();
  return true;
}

const LaidOutNode* DeclarativeHost::enabledNode(const std::string& identity) const {
  const auto walk = [&identity](const auto& self, const LaidOutNode& laid) -> const LaidOutNode* {
    if (laid.node->disabled) return nullptr;
    if (laid.identity == identity) return &laid;
    for (const auto* group : {&laid.children, &laid.overlays}) {
      for (const auto& child : *group) {
        if (const auto* found = self(self, child)) return found;
      }
    }
    return nullptr;
  };
  return environment_.isEnabled ? walk(walk, layout_) : nullptr;
}

bool DeclarativeHost::activate(const std::string& identity) {
  const auto* laid = enabledNode(identity);
  return laid && activate(*laid);
}

void DeclarativeHost::setDraft(const std::string& identity, std::string text) {
  const auto found = states_.find(identity);
  if (found == states_.end()) return;
  found->second.draft = text;
  const auto* laid = layout_.node ? layout_.withIdentity(identity) : nullptr;
  if (laid && laid->node->onDraftChange) {
    auto report = laid->node->onDraftChange;
    report(text);
  }
}

bool DeclarativeHost::setFocused(const std::string& identity, bool focused) {
  const auto* laid = layout_.node ? layout_.withIdentity(identity) : nullptr;
  if (!laid || !laid->node->onFocusChange) return false;
  auto report = laid->node->onFocusChange;
  report(focused);
  return true;
}

bool DeclarativeHost::focus(const std::string& idOrTitle, bool focused) { return setFocused(identityOf(idOrTitle), focused); }

std::optional<std::string> DeclarativeHost::takeFocusRequest() { return std::exchange(focusRequest_, std::nullopt); }

std::optional<NodeScope::WindowFrame> DeclarativeHost::frameInWindow(const std::string& identity) const {
  const auto view = menuView_.lock();
  const auto* laid = layout_.node ? layout_.withIdentity(identity) : nullptr;
  const auto window = view ? view->window() : nullptr;
  if (!window || !laid) return std::nullopt;
  const Rect& frame = laid->frame;
  const Point first = view->convertTo(frame.origin, nullptr);
  const Point second = view->convertTo({frame.maxX(), frame.maxY()}, nullptr);
  return NodeScope::WindowFrame{window->windowNumber(), Rect{std::min(first.x, second.x), std::min(first.y, second.y),
                                                            std::abs(second.x - first.x), std::abs(second.y - first.y)}};
}

std::optional<std::string> DeclarativeHost::draftOf(const std::string& identity) const {
  const auto found = states_.find(identity);
  if (found == states_.end()) return std::nullopt;
  return found->second.draft;
}

// A pull-down opens under its node, its leading edge aligned with the node's.
bool DeclarativeHost::popUpMenu(const LaidOutNode& laid) {
  if (!menus_ || !laid.node->menu) return false;
  auto menu = laid.node->menu;
  const auto view = menuView_.lock();
  Point location{laid.frame.minX(), laid.frame.maxY()};
  if (view && !view->isFlipped()) location.y = view->bounds().height() - location.y;
  (void)menus_->popUp(menu, nullptr, location, view.get());
  return true;
}

bool DeclarativeHost::toggle(const std::string& idOrTitle) {
  const auto* laid = findEnabled(idOrTitle);
  if (!laid || !laid->node->isOn || !laid->node->onToggle) return false;
  auto report = laid->node->onToggle;
  report(!*laid->node->isOn);
  return true;
}

namespace {

bool holdsRow(const ViewNode& node, const std::string& id) {
  for (const auto& child : node.children) {
    if (child.id == id || (child.kind == NodeKind::section && holdsRow(child, id))) return true;
  }
  return false;
}

std::string itemText(const PasteboardItem& item) { return std::string(item.bytes.begin(), item.bytes.end()); }

}  // namespace

bool DeclarativeHost::select(const std::string& idOrTitle, const std::string& option) {
  const auto* laid = findEnabled(idOrTitle);
  if (!laid || !laid->node->onSelect) return false;
  const auto& node = *laid->node;
  const bool offered = node.kind == NodeKind::list
                           ? holdsRow(node, option)
                           : std::find(node.options.begin(), node.options.end(), option) != node.options.end();
  if (!offered) return false;
  auto report = node.onSelect;
  report(option);
  return true;
}

bool DeclarativeHost::choose(const std::string& idOrTitle, std::size_t index) {
  const auto* laid = findEnabled(idOrTitle);
  return laid && chooseIn(*laid, index);
}

bool DeclarativeHost::chooseLine(const std::string& identity, std::size_t index) {
  const auto* laid = enabledNode(identity);
  return laid && chooseIn(*laid, index);
}

bool DeclarativeHost::chooseIn(const LaidOutNode& picker, std::size_t index) {
  const ViewNode& node = *picker.node;
  if (node.kind != NodeKind::picker || !node.onChoose) return false;
  const auto& items = node.pickerItems;
  if (index >= items.size() || items[index].isSeparator || !items[index].isEnabled) return false;
  // Copy: the callback may render again and replace the tree.
  auto report = node.onChoose;
  report(index);
  return true;
}

bool DeclarativeHost::type(const std::string& idOrTitle, const std::string& text) {
  const auto* laid = findEnabled(idOrTitle);
  if (!laid || laid->node->kind != NodeKind::textField) return false;
  states_[laid->identity];
  setDraft(laid->identity, text);
  return true;
}

bool DeclarativeHost::submit(const std::string& idOrTitle) {
  const auto* laid = layout_.find(idOrTitle);
  if (!laid || laid->node->kind != NodeKind::textField || !laid->node->onSubmit) return false;
  auto report = laid->node->onSubmit;
  report(states_[laid->identity].draft.value_or(laid->node->text));
  return true;
}

std::optional<std::string> DeclarativeHost::draft(const std::string& idOrTitle) const {
  return draftOf(identityOf(idOrTitle));
}

bool DeclarativeHost::hover(const std::string& idOrTitle, bool inside) {
  const auto* laid = layout_.find(idOrTitle);
  return laid && hoverNode(*laid, inside);
}

bool DeclarativeHost::setHovered(const std::string& identity, bool inside) {
  const auto* laid = layout_.node ? layout_.withIdentity(identity) : nullptr;
  return laid && hoverNode(*laid, inside);
}

bool DeclarativeHost::hoverNode(const LaidOutNode& laid, bool inside) {
  auto& state = states_[laid.identity];
  if (state.hovered == inside) return true;
  state.hovered = inside;
  if (laid.node->onHover) {
    auto report = laid.node->onHover;
    report(inside);
  }
  return true;
}

// A press that went down is always told when it comes up, even if the node was disabled meanwhile.
bool DeclarativeHost::press(const std::string& idOrTitle, bool pressed) {
  const auto* laid = pressed ? findEnabled(idOrTitle) : layout_.find(idOrTitle);
  return laid && pressNode(*laid, pressed);
}

bool DeclarativeHost::setPressed(const std::string& identity, bool pressed) {
  const auto* laid = pressed ? enabledNode(identity) : layout_.node ? layout_.withIdentity(identity) : nullptr;
  return laid && pressNode(*laid, pressed);
}

bool DeclarativeHost::pressNode(const LaidOutNode& laid, bool pressed) {
  if (!laid.node->onPress && !laid.node->onPressDrag) return false;
  auto& state = states_[laid.identity];
  if (state.pressed == pressed) return true;
  state.pressed = pressed;
  auto report = laid.node->onPress;
  if (report) report(pressed);
  return true;
}

bool DeclarativeHost::dragPress(const std::string& idOrTitle, Point translation) {
  const auto* laid = findEnabled(idOrTitle);
  return laid && pressDragNode(*laid, translation);
}

bool DeclarativeHost::setPressDragged(const std::string& identity, Point translation) {
  const auto* laid = enabledNode(identity);
  return laid && pressDragNode(*laid, translation);
}

bool DeclarativeHost::pressDragNode(const LaidOutNode& laid, Point translation) {
  if (!laid.node->onPressDrag) return false;
  auto report = laid.node->onPressDrag;
  report(translation);
  return true;
}

bool DeclarativeHost::drag(const std::string& from, const std::string& onto) {
  const auto* source = findEnabled(from);
  if (!source || !source->node->dragItems) return false;
  auto items = source->node->dragItems;
  return drop(onto, items());
}

bool DeclarativeHost::isPressed(const std::string& idOrTitle) const {
  const auto found = states_.find(identityOf(idOrTitle));
  return found != states_.end() && found->second.pressed;
}

const LaidOutNode* DeclarativeHost::nodeAt(Point point) const { return layout_.hitTest(point); }

bool DeclarativeHost::drop(const std::string& idOrTitle, const std::vector<PasteboardItem>& items) {
  const auto* laid = findEnabled(idOrTitle);
  return laid && dropOnNode(*laid, items);
}

bool DeclarativeHost::dropOn(const std::string& identity, const std::vector<PasteboardItem>& items) {
  const auto* laid = enabledNode(identity);
  return laid && dropOnNode(*laid, items);
}

bool DeclarativeHost::setTargeted(const std::string& identity, bool targeted) {
  const auto* laid = targeted ? enabledNode(identity) : layout_.node ? layout_.withIdentity(identity) : nullptr;
  if (!laid) return false;
  auto& state = states_[identity];
  if (state.targeted == targeted) return true;
  state.targeted = targeted;
  if (laid->node->onDropTargeted) {
    auto report = laid->node->onDropTargeted;
    report(targeted);
  }
  return true;
}

bool DeclarativeHost::dropOnNode(const LaidOutNode& laid, const std::vector<PasteboardItem>& items) {
  const ViewNode& node = *laid.node;
  std::vector<std::string> urls;
  std::vector<std::string> texts;
  for (const auto& item : items) {
    if (item.type == PasteboardType::fileURL) urls.push_back(itemText(item));
    if (item.type == PasteboardType::string) texts.push_back(itemText(item));
  }
  const bool takesURLs = node.onDropFileURLs && !urls.empty();
  const bool takesText = node.onDropText && !texts.empty();
  if (!takesURLs && !takesText) return false;
  // Copies: the callbacks may render again and replace the tree.
  const auto identity = laid.identity;
  auto targeted = node.onDropTargeted;
  auto onURLs = node.onDropFileURLs;
  auto onText = node.onDropText;
  // A drag that was already over the node (on screen) has told it so.
  auto& state = states_[identity];
  if (!state.targeted) {
    state.targeted = true;
    if (targeted) targeted(true);
  }
  const bool taken = takesURLs ? onURLs(urls) : onText(texts.front());
  if (auto after = states_.find(identity); after != states_.end()) after->second.targeted = false;
  if (targeted) targeted(false);
  return taken;
}

bool DeclarativeHost::isTargeted(const std::string& idOrTitle) const {
  const auto found = states_.find(identityOf(idOrTitle));
  return found != states_.end() && found->second.targeted;
}

const LaidOutNode* DeclarativeHost::scrollerHolding(const LaidOutNode& laid, const std::string& id,
                                                    const LaidOutNode* scroller) const {
  if (laid.node->kind == NodeKind::scrollView || laid.node->kind == NodeKind::list) scroller = &laid;
  if (laid.node->id == id) return scroller;
  for (const auto& child : laid.children) {
    if (const auto* found = scrollerHolding(child, id, scroller)) return found;
  }
  return nullptr;
}

bool DeclarativeHost::scrollTo(const std::string& id) {
  const auto* scroller = scrollerHolding(layout_, id, nullptr);
  if (!scroller) return false;
  scrollTargets_[scroller->identity] = id;
  scrollOffsets_.erase(scroller->identity);
  scrolledTo_[scroller->identity] = id;
  layOutScrolled();
  return true;
}

bool DeclarativeHost::scrollIntoView(const std::string& id, std::optional<DeclarativeAnimation> animation) {
  const auto* scroller = scrollerHolding(layout_, id, nullptr);
  const auto* target = scroller ? scroller->find(id) : nullptr;
  if (!target) return false;
  const Rect& viewport = scroller->contentFrame;
  const double current = scroller->contentOffset.y;
  const Rect& place = target->slot.size.height > 0 ? target->slot : target->frame;
  // In the content's own coordinates (the laid-out children are already moved by the offset).
  const double top = place.minY() - viewport.minY() + current;
  const double bottom = top + place.height();
  double offset = current;
  if (top < current || place.height() > viewport.height()) {
    offset = top;
  } else if (bottom > current + viewport.height()) {
    offset = bottom - viewport.height();
  }
  const std::string identity = scroller->identity;
  scrollTargets_.erase(identity);
  scrollOffsets_[identity] = offset;
  scrolledTo_[identity] = id;
  layOutScrolled();
  const auto* moved = layout_.node ? layout_.withIdentity(identity) : nullptr;
  const double distance = moved ? moved->contentOffset.y - current : 0;
  if (animation && moved && distance != 0) {
    // Each child is drawn where it was, then slides to its new place.
    const auto context = colorContext();
    const auto now = queue_.now();
    for (const auto& child : moved->children) {
      auto& state = states_[child.identity];
      if (!state.animation) state.animation.emplace();
      auto from = NodeAnimation::Values::of(*child.node);
      from.offset.y += distance;
      state.animation->update(from, std::nullopt, now, context);
      state.animation->update(NodeAnimation::Values::of(*child.node), animation, now, context);
    }
  }
  return true;
}

void DeclarativeHost::layOutScrolled() {
  layOut();
  if (onRender_) {
    // Only frames moved: every node is kept.
    RenderDiff moved;
    const auto keep = [&moved](const auto& self, const LaidOutNode& laid) -> void {
      moved.kept.push_back(laid.identity);
      for (const auto& child : laid.children) self(self, child);
      for (const auto& overlay : laid.overlays) self(self, overlay);
    };
    keep(keep, layout_);
    auto tell = onRender_;
    tell(tree_, moved);
  }
}

std::optional<std::string> DeclarativeHost::scrolledTo(const std::string& scrollViewIdOrTitle) const {
  const auto found = scrolledTo_.find(identityOf(scrollViewIdOrTitle));
  if (found == scrolledTo_.end()) return std::nullopt;
  return found->second;
}

}  // namespace zelvora::ui
