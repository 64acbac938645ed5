// DeclarativeHost: shows a declarative body. It renders the body inside observation tracking and
// renders again once per turn after anything the body read has changed. Between renders it keeps
// per-identity state (drafts of text fields, hover, tasks, the last values of onChange), runs
// onAppear and onDisappear as nodes come and go, starts task(id) work and cancels it when its node
// goes or its id changes, and chooses among ViewThatFits alternatives with the text measurer. An
// identity is the path of kinds and positions from the root, or an explicit id. Tests drive it with
// find(), tap(), toggle(), type() and hover(). Main actor only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/Runtime/Task.hpp"
#include "Platform/UI/Model/MainQueue.hpp"
#include "Platform/UI/Model/Observation.hpp"
#include "Platform/UI/Model/TextMeasurer.hpp"
#include "Platform/UI/Model/ViewNode.hpp"

namespace zelvora::ui {

// What the body may read of its surroundings.
struct DeclarativeEnvironment {
  bool isEnabled = true;
  bool isDark = false;
  bool reduceMotion = false;
};

// What changed in one render, by identity: what a backend needs to reconcile its widgets.
struct RenderDiff {
  std::vector<std::string> appeared;
  std::vector<std::string> disappeared;
  std::vector<std::string> kept;
};

class DeclarativeHost {
 public:
  using Body = std::function<ViewNode(const DeclarativeEnvironment&)>;

  // Renders at once. `width` is what ViewThatFits offers its alternatives.
  DeclarativeHost(MainQueue& queue, ObservationCenter& observation, const TextMeasurer& measurer, Body body,
                  DeclarativeEnvironment environment = {}, double width = 1000);
  ~DeclarativeHost();
  DeclarativeHost(const DeclarativeHost&) = delete;
  DeclarativeHost& operator=(const DeclarativeHost&) = delete;

  const ViewNode& tree() const { return tree_; }
  int renderCount() const { return renders_; }
  // Told after every render with the new tree and what changed (the backend's hook); called at
  // once with the current tree when set.
  void setOnRender(std::function<void(const ViewNode&, const RenderDiff&)> onRender);
  // Renders again on the next turn (once, however often it is asked in a turn).
  void setNeedsRender();
  void setEnvironment(DeclarativeEnvironment environment);
  void setWidth(double width);
  // Animations started by animation(_:value:) since the last call, with the identity of their node.
  std::vector<std::pair<std::string, std::optional<DeclarativeAnimation>>> takeStartedAnimations();

  // --- Driving it as a user would ---
  // The first node (depth first) with the explicit id, or with the title.
  const ViewNode* find(const std::string& idOrTitle) const;
  bool tap(const std::string& idOrTitle);
  bool toggle(const std::string& idOrTitle);
  // Chooses an option of a picker, or a row (by id) of a list.
  bool select(const std::string& idOrTitle, const std::string& option);
  // Scrolls the scroll view that holds the node with this id to it; false when no scroll view does.
  bool scrollTo(const std::string& id);
  // The id a scroll view was last scrolled to.
  std::optional<std::string> scrolledTo(const std::string& scrollViewIdOrTitle) const;
  // Types into a text field's draft; submit() hands the draft to the field's owner.
  bool type(const std::string& idOrTitle, const std::string& text);
  bool submit(const std::string& idOrTitle);
  std::optional<std::string> draft(const std::string& idOrTitle) const;
  bool hover(const std::string& idOrTitle, bool inside);

 private:
  struct NodeState {
    bool seen = false;
    std::optional<std::string> draft;
    std::optional<std::string> scrolledTo;
    std::map<std::size_t, std::string> changeValues;
    std::optional<std::string> animationValue;
    std::optional<std::string> taskId;
    runtime::ScopedTask task;
    bool hovered = false;
    std::function<void()> onDisappear;
  };

  void render();
  void resolve(ViewNode& node, double width) const;
  void visit(ViewNode& node, const std::string& identity, bool enabled, std::map<std::string, NodeState>& next);
  const ViewNode* findIn(const ViewNode& node, const std::string& idOrTitle, bool enabled, bool& isEnabled) const;
  std::string identityOf(const std::string& idOrTitle) const;
  Size idealSize(const ViewNode& node) const;
  // The innermost scroll view above the node with the id, and whether it was found at all.
  const ViewNode* scrollViewHolding(const ViewNode& node, const std::string& id, const ViewNode* scrollView) const;

  MainQueue& queue_;
  ObservationCenter& observation_;
  const TextMeasurer& measurer_;
  Body body_;
  DeclarativeEnvironment environment_;
  double width_;
  ViewNode tree_;
  std::map<std::string, NodeState> states_;
  // Identities of the last render, by explicit id and title, to find nodes again.
  std::map<const ViewNode*, std::string> identities_;
  std::shared_ptr<ObservationTracking> tracking_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool renderPending_ = false;
  int renders_ = 0;
  std::vector<std::pair<std::string, std::optional<DeclarativeAnimation>>> startedAnimations_;
  std::function<void(const ViewNode&, const RenderDiff&)> onRender_;
  RenderDiff lastDiff_;
  std::set<std::string> appearedIdentities_;
  // Callbacks a render collects, run once the tree is in place.
  std::vector<std::function<void()>>* pendingAppeared_ = nullptr;
  std::vector<std::function<void()>>* pendingChanged_ = nullptr;
};

}  // namespace zelvora::ui
