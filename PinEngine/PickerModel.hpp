// PickerModel: the model behind the picker with which the user points at part of another
// application's window. It finds the window and the nested elements under the pointer, keeps them
// as levels with a sensible default, produces the highlight the overlay draws, and turns a click
// or a drag into the new pin's target. It owns the element handles it is given and gives back
// those it no longer needs.
//
// Main actor only: every member is called there, and the asynchronous ones resume there. Make it
// with make(); an operation in progress keeps the model alive until it ends.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PinCore/AppWindow.hpp"
#include "PinCore/ElementCandidate.hpp"
#include "PinCore/ElementPorts.hpp"
#include "PinCore/PickHighlight.hpp"
#include "PinCore/PickResult.hpp"
#include "PinCore/WindowPorts.hpp"
#include "Platform/Geometry/Rect.hpp"
#include "Platform/Runtime/Env.hpp"

namespace zelvora {

// The texts the picker shows, given by the shell (localised). Any thread.
struct PickerLabels {
  // The label of an element, given its accessibility role; callable from any thread.
  std::function<std::string(const std::string& role)> element;
  // The whole window: in whole-window mode, for an element covering the window, and in the title of
  // a whole-window pick.
  std::string wholeWindow;
  // The whole window's highlight when no element is highlighted outside whole-window mode.
  std::string wholeWindowDragHint;
  // The title of a dragged region.
  std::string dragRegion;

  PickerLabels(std::function<std::string(const std::string&)> element_, std::string wholeWindow_,
               std::string wholeWindowDragHint_, std::string dragRegion_)
      : element(std::move(element_)),
        wholeWindow(std::move(wholeWindow_)),
        wholeWindowDragHint(std::move(wholeWindowDragHint_)),
        dragRegion(std::move(dragRegion_)) {}
};

class PickerModel : public std::enable_shared_from_this<PickerModel> {
 public:
  // The least length of a default level's longer side, and of its shorter side (points).
  static constexpr double iconSide = 36;
  static constexpr double lineSide = 20;

  static std::shared_ptr<PickerModel> make(runtime::Env& env, std::shared_ptr<WindowDirectory> windows,
                                           std::shared_ptr<ElementTree> elements, PickerLabels labels);

  PickerModel(const PickerModel&) = delete;
  PickerModel& operator=(const PickerModel&) = delete;

  const PickerLabels& labels() const { return labels_; }
  // Used by the next highlight or result.
  void setLabels(PickerLabels labels) { labels_ = std::move(labels); }
  bool picksWholeWindow() const { return picksWholeWindow_; }

  // Finds the window and the candidates under the pointer (screen points); the new highlight, or
  // nothing over no window or when the pass was reset meanwhile.
  runtime::Async<std::optional<PickHighlight>> hover(Point at);
  std::optional<PickHighlight> highlight() const;
  // Steps outward (positive) or inward through the candidates, within their bounds.
  std::optional<PickHighlight> step(int delta);
  void setPicksWholeWindow(bool picksWholeWindow);
  // The pick of a click: the highlighted element (whose handle passes to the result) or the window.
  std::optional<PickResult> confirmHover();
  // The pick of a drag (screen points): a region anchored to the innermost element holding it, or a
  // fixed region; nothing when it is under 10 x 10 points within its window.
  runtime::Async<std::optional<PickResult>> confirmDrag(Rect rect);
  // Ends a picking pass: drops what the model holds and leaves whole-window mode.
  runtime::Async<void> reset();

  // The innermost candidate of at least iconSide by lineSide, stopping before one that covers the
  // window; the outermost when none is.
  static int defaultLevel(const std::vector<ElementCandidate>& candidates, const AppWindow& window);

 private:
  PickerModel(runtime::Env& env, std::shared_ptr<WindowDirectory> windows, std::shared_ptr<ElementTree> elements,
              PickerLabels labels);

  static runtime::Async<std::optional<PickHighlight>> hoverOn(std::shared_ptr<PickerModel> self, Point at);
  static runtime::Async<std::optional<PickResult>> confirmDragOn(std::shared_ptr<PickerModel> self, Rect rect);
  static runtime::Async<void> resetOn(std::shared_ptr<PickerModel> self);

  // Candidates at the point, or none in whole-window mode and over a desktop widget.
  runtime::Async<std::vector<ElementCandidate>> fetchCandidates(Point at, AppWindow window);
  std::optional<PickResult> dragResult(const Rect& picked, const AppWindow& window,
                                       const std::vector<ElementCandidate>& fetched) const;
  std::string labelled(const AppWindow& window, const std::string& text) const;
  // Forgets the candidates; their handles are given back by a task nobody waits for.
  void discardCandidates();
  void releaseInBackground(std::vector<ElementCandidate> candidates);

  runtime::Env& env_;
  std::shared_ptr<WindowDirectory> windows_;
  std::shared_ptr<ElementTree> elements_;
  PickerLabels labels_;
  std::optional<AppWindow> window_;
  std::vector<ElementCandidate> candidates_;
  int level_ = 0;
  // Raised by setPicksWholeWindow and reset: a suspended operation that sees it moved drops its outcome.
  std::int64_t session_ = 0;
  bool picksWholeWindow_ = false;
};

}  // namespace zelvora
