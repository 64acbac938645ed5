// FakeWebPinContent: a web pin's view for tests. It records what the pin window asks of it and lets
// the test report states, sizes, expansion and verification layouts, and hold or fail snapshots.
// Main actor only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "PinUI/PinUIRuntime.hpp"
#include "PinUI/WebPinContent.hpp"

namespace zelvora::testing {

class FakeWebPinContent final : public WebPinContent {
 public:
  // What the view was made with.
  struct Made {
    Rect frame;
    PinID pin;
    WebPinSpec spec;
    double zoom = 1;
    std::optional<WebSessionSnapshot> initialSession;
  };

  explicit FakeWebPinContent(Made made) : WebPinContent(made.frame), made(std::move(made)) {}

  // A maker for PinUIRuntime that keeps every view it makes in `views` (oldest first); each starts
  // with `preferred` as its preferred content size.
  static PinUIRuntime::WebContentMaker maker(std::vector<std::shared_ptr<FakeWebPinContent>>& views,
                                             Size preferred = {320, 200});

  Made made;
  Size preferred{320, 200};
  bool expanded = false;
  std::optional<Size> verificationSize;
  // The image thumbnails and snapshots answer with; null stands for a failed snapshot.
  ImageRef snapshot;
  // While true, snapshot completions wait in `heldSnapshots` until the test runs them.
  bool holdSnapshots = false;
  std::vector<std::function<void()>> heldSnapshots;
  WebSessionApplyResult sessionResult = WebSessionApplyResult::applied;

  // What the pin window asked, in order ("apply", "reload", "relocate", "setExpanded:1", ...).
  std::vector<std::string> calls;
  std::vector<std::pair<WebPinSpec, double>> applied;
  std::vector<WebMirrorEvent> mirrorEvents;
  std::vector<WebSessionSnapshot> sessions;
  int teardowns = 0;
  int languageRefreshes = 0;
  // Runs at each refreshLanguage(), to see what the window around the view shows at that moment.
  std::function<void()> onRefreshLanguage;
  std::vector<std::string> notices;

  // Reports as the real view would.
  void reportState(PinState state) {
    currentState = state;
    if (onStateChange) onStateChange(state);
  }
  void reportContentSize(Size size);
  void reportExpanded(bool isExpanded);

  PinState currentState = PinState::binding;
  PinState state() const override { return currentState; }
  bool isExpanded() const override { return expanded; }
  Size preferredContentSize() const override { return preferred; }
  std::optional<Size> verificationWindowSize() const override { return verificationSize; }
  void apply(const WebPinSpec& spec, double zoom) override;
  void reload() override { calls.push_back("reload"); }
  void relocate() override { calls.push_back("relocate"); }
  void setExpanded(bool isExpanded) override;
  void setZoom(double zoom, bool interactive) override;
  void endInteractiveZoom() override { calls.push_back("endInteractiveZoom"); }
  void handleMagnify(double, PinZoomPhase, const std::string& source) override { calls.push_back("handleMagnify:" + source); }
  void takeThumbnail(int maxPixelLongSide, ImageCompletion completion) override;
  void takeFullResolutionSnapshot(bool afterScreenUpdates, ImageCompletion completion) override;
  void applyMirror(const WebMirrorEvent& event) override;
  WebSessionApplyResult applySession(const WebSessionSnapshot& snapshot) override;

  bool isHovered() const override { return hovered; }
  void setHovered(bool isHovered) override { hovered = isHovered; }
  void showNotice(const std::string& notice) override { notices.push_back(notice); }
  void showZoomHUD(double) override {}
  void refreshLanguage() override {
    ++languageRefreshes;
    if (onRefreshLanguage) onRefreshLanguage();
  }
  void teardown() override { ++teardowns; }

  bool hovered = false;

 private:
  void answer(ImageCompletion completion);
};

}  // namespace zelvora::testing
