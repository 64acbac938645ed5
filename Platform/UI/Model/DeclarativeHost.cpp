#include "Platform/UI/Model/DeclarativeHost.hpp"

#include <algorithm>

namespace zelvora::ui {

namespace {

const char* kindName(NodeKind kind) {
  switch (kind) {
    case NodeKind::text: return "Text";
    case NodeKind::image: return "Image";
    case NodeKind::vstack: return "VStack";
    case NodeKind::hstack: return "HStack";
    case NodeKind::zstack: return "ZStack";
    case NodeKind::spacer: return "Spacer";
    case NodeKind::divider: return "Divider";
    case NodeKind::scrollView: return "ScrollView";
    case NodeKind::list: return "List";
    case NodeKind::section: return "Section";
    case NodeKind::grid: return "Grid";
    case NodeKind::viewThatFits: return "ViewThatFits";
    case NodeKind::button: return "Button";
    case NodeKind::toggle: return "Toggle";
    case NodeKind::picker: return "Picker";
    case NodeKind::textField: return "TextField";
    case NodeKind::menu: return "Menu";
    case NodeKind::shape: return "Shape";
    case NodeKind::keyCaps: return "KeyCaps";
    case NodeKind::hotkeyRecorder: return "HotkeyRecorder";
    case NodeKind::banner: return "Banner";
    case NodeKind::statusLine: return "StatusLine";
    case NodeKind::custom: return "View";
  }
  return "View";
}

constexpr double kBodySize = 13;

}  // namespace

DeclarativeHost::DeclarativeHost(MainQueue& queue, ObservationCenter& observation, const TextMeasurer& measurer, Body body,
                                 DeclarativeEnvironment environment, double width)
    : queue_(queue),
      observation_(observation),
      measurer_(measurer),
      body_(std::move(body)),
      environment_(environment),
      width_(width) {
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
    renderPending_ = false;
    render();
  });
}

void DeclarativeHost::setEnvironment(DeclarativeEnvironment environment) {
  environment_ = environment;
  setNeedsRender();
}

void DeclarativeHost::setWidth(double width) {
  width_ = width;
  setNeedsRender();
}

std::vector<std::pair<std::string, std::optional<DeclarativeAnimation>>> DeclarativeHost::takeStartedAnimations() {
  return std::exchange(startedAnimations_, {});
}

void DeclarativeHost::render() {
  ViewNode next;
  std::weak_ptr<bool> alive = alive_;
  const auto build = [&] { next = body_(environment_); };
  tracking_ = observation_.withObservationTracking(build, [this, alive] {
    if (!alive.expired()) setNeedsRender();
  });
  resolve(next, width_);
  tree_ = std::move(next);
  ++renders_;

  std::map<std::string, NodeState> nextStates;
  identities_.clear();
  std::vector<std::function<void()>> appeared;
  std::vector<std::function<void()>> changed;
  // Visit collects callbacks instead of running them: they may change state and render again.
  pendingAppeared_ = &appeared;
  pendingChanged_ = &changed;
  visit(tree_, "", true, nextStates);
  pendingAppeared_ = nullptr;
  pendingChanged_ = nullptr;
  RenderDiff diff;
  for (const auto& [identity, state] : nextStates) (appearedIdentities_.contains(identity) ? diff.appeared : diff.kept).push_back(identity);
  appearedIdentities_.clear();
  auto gone = std::exchange(states_, std::move(nextStates));
  for (auto& [identity, state] : gone) {
    diff.disappeared.push_back(identity);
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

void DeclarativeHost::resolve(ViewNode& node, double width) const {
  if (node.kind == NodeKind::viewThatFits && !node.children.empty()) {
    std::size_t chosen = node.children.size() - 1;  // none fits: the last
    for (std::size_t index = 0; index < node.children.size(); ++index) {
      if (idealSize(node.children[index]).width <= width) {
        chosen = index;
        break;
      }
    }
    auto keep = std::move(node.children[chosen]);
    node.children.clear();
    node.children.push_back(std::move(keep));
  }
  const double inner = (node.frame ? node.frame->width : width) - 2 * node.padding;
  for (auto& child : node.children) resolve(child, inner);
}

Size DeclarativeHost::idealSize(const ViewNode& node) const {
  Size size;
  const FontSpec font = node.font.value_or(FontSpec{kBodySize});
  const auto childSizes = [&] {
    std::vector<Size> sizes;
    for (const auto& child : node.children) sizes.push_back(idealSize(child));
    return sizes;
  };
  switch (node.kind) {
    case NodeKind::text:
    case NodeKind::button:
      size = measurer_.size(node.title, font);
      break;
    case NodeKind::toggle:
      size = measurer_.size(node.title, font);
      size.width += 40;  // the switch
      break;
    case NodeKind::image:
      size = {font.size, font.size};
      break;
    case NodeKind::divider:
      size = {0, 1};
      break;
    case NodeKind::spacer:
      break;
    case NodeKind::hstack: {
      const auto sizes = childSizes();
      for (const auto& child : sizes) {
        size.width += child.width;
        size.height = std::max(size.height, child.height);
      }
      if (!sizes.empty()) size.width += node.spacing * double(sizes.size() - 1);
      break;
    }
    case NodeKind::zstack:
    case NodeKind::viewThatFits:
      for (const auto& child : childSizes()) size = {std::max(size.width, child.width), std::max(size.height, child.height)};
      break;
    default: {
      const auto sizes = childSizes();
      for (const auto& child : sizes) {
        size.width = std::max(size.width, child.width);
        size.height += child.height;
      }
      if (!sizes.empty()) size.height += node.spacing * double(sizes.size() - 1);
    }
  }
  if (node.frame) size = *node.frame;
  return {size.width + 2 * node.padding, size.height + 2 * node.padding};
}

void DeclarativeHost::visit(ViewNode& node, const std::string& identity, bool enabled, std::map<std::string, NodeState>& next) {
  enabled = enabled && !node.disabled;
  identities_[&node] = identity;
  NodeState state;
  if (auto old = states_.find(identity); old != states_.end()) {
    state = std::move(old->second);
    states_.erase(old);
  }
  if (!state.seen) {
    state.seen = true;
    appearedIdentities_.insert(identity);
    if (node.kind == NodeKind::textField) state.draft = node.text;
    if (node.onAppear) pendingAppeared_->push_back(node.onAppear);
    for (std::size_t index = 0; index < node.onChange.size(); ++index) state.changeValues[index] = node.onChange[index].value;
    if (node.animationOnChange) state.animationValue = node.animationOnChange->value;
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
    }
  }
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
  for (std::size_t index = 0; index < node.children.size(); ++index) {
    auto& child = node.children[index];
    const auto childIdentity =
        identity + "/" + (child.id.empty() ? std::string(kindName(child.kind)) + std::to_string(index) : "#" + child.id);
    visit(child, childIdentity, enabled, next);
  }
  next.emplace(identity, std::move(state));
}

const ViewNode* DeclarativeHost::findIn(const ViewNode& node, const std::string& idOrTitle, bool enabled, bool& isEnabled) const {
  enabled = enabled && !node.disabled && environment_.isEnabled;
  if (node.id == idOrTitle || (!idOrTitle.empty() && node.title == idOrTitle)) {
    isEnabled = enabled;
    return &node;
  }
  for (const auto& child : node.children) {
    if (const auto* found = findIn(child, idOrTitle, enabled, isEnabled)) return found;
  }
  return nullptr;
}

const ViewNode* DeclarativeHost::find(const std::string& idOrTitle) const {
  bool enabled = true;
  return findIn(tree_, idOrTitle, true, enabled);
}

std::string DeclarativeHost::identityOf(const std::string& idOrTitle) const {
  const auto* node = find(idOrTitle);
  if (!node) return {};
  const auto found = identities_.find(node);
  return found == identities_.end() ? std::string() : found->second;
}

bool DeclarativeHost::tap(const std::string& idOrTitle) {
  bool enabled = true;
  const auto* node = findIn(tree_, idOrTitle, true, enabled);
  if (!node || !enabled) return false;
  // Copy: the callback may render again and replace the tree.
  auto work = node->onTap ? node->onTap : node->action;
  if (!work) return false;
  work();
  return true;
}

bool DeclarativeHost::toggle(const std::string& idOrTitle) {
  bool enabled = true;
  const auto* node = findIn(tree_, idOrTitle, true, enabled);
  if (!node || !enabled || !node->isOn || !node->onToggle) return false;
  auto report = node->onToggle;
  report(!*node->isOn);
  return true;
}

namespace {

bool holdsRow(const ViewNode& node, const std::string& id) {
  for (const auto& child : node.children) {
    if (child.id == id || (child.kind == NodeKind::section && holdsRow(child, id))) return true;
  }
  return false;
}

}  // namespace

bool DeclarativeHost::select(const std::string& idOrTitle, const std::string& option) {
  bool enabled = true;
  const auto* node = findIn(tree_, idOrTitle, true, enabled);
  if (!node || !enabled || !node->onSelect) return false;
  const bool offered = node->kind == NodeKind::list
                           ? holdsRow(*node, option)
                           : std::find(node->options.begin(), node->options.end(), option) != node->options.end();
  if (!offered) return false;
  auto report = node->onSelect;
  report(option);
  return true;
}

bool DeclarativeHost::type(const std::string& idOrTitle, const std::string& text) {
  bool enabled = true;
  const auto* node = findIn(tree_, idOrTitle, true, enabled);
  if (!node || !enabled || node->kind != NodeKind::textField) return false;
  states_[identityOf(idOrTitle)].draft = text;
  return true;
}

bool DeclarativeHost::submit(const std::string& idOrTitle) {
  const auto* node = find(idOrTitle);
  if (!node || node->kind != NodeKind::textField || !node->onSubmit) return false;
  auto report = node->onSubmit;
  report(states_[identityOf(idOrTitle)].draft.value_or(node->text));
  return true;
}

std::optional<std::string> DeclarativeHost::draft(const std::string& idOrTitle) const {
  const auto found = states_.find(identityOf(idOrTitle));
  if (found == states_.end()) return std::nullopt;
  return found->second.draft;
}

bool DeclarativeHost::hover(const std::string& idOrTitle, bool inside) {
  const auto* node = find(idOrTitle);
  if (!node) return false;
  auto& state = states_[identityOf(idOrTitle)];
  if (state.hovered == inside) return true;
  state.hovered = inside;
  if (node->onHover) {
    auto report = node->onHover;
    report(inside);
  }
  return true;
}

}  // namespace zelvora::ui

namespace zelvora::ui {

const ViewNode* DeclarativeHost::scrollViewHolding(const ViewNode& node, const std::string& id, const ViewNode* scrollView) const {
  if (node.kind == NodeKind::scrollView) scrollView = &node;
  if (node.id == id) return scrollView;
  for (const auto& child : node.children) {
    if (const auto* found = scrollViewHolding(child, id, scrollView)) return found;
  }
  return nullptr;
}

bool DeclarativeHost::scrollTo(const std::string& id) {
  const auto* scrollView = scrollViewHolding(tree_, id, nullptr);
  if (!scrollView) return false;
  const auto identity = identities_.find(scrollView);
  if (identity == identities_.end()) return false;
  states_[identity->second].scrolledTo = id;
  return true;
}

std::optional<std::string> DeclarativeHost::scrolledTo(const std::string& scrollViewIdOrTitle) const {
  const auto found = states_.find(identityOf(scrollViewIdOrTitle));
  if (found == states_.end()) return std::nullopt;
  return found->second.scrolledTo;
}

}  // namespace zelvora::ui
