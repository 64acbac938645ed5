#include "PinUI/testing/FakeWebPinContent.hpp"

namespace zelvora::testing {

PinUIRuntime::WebContentMaker FakeWebPinContent::maker(std::vector<std::shared_ptr<FakeWebPinContent>>& views,
                                                       Size preferred) {
  return [&views, preferred](const Rect& frame, const PinID& pin, const WebPinSpec& spec, double zoom,
                             const std::optional<WebSessionSnapshot>& initialSession, PinUIRuntime&) {
    auto view = std::make_shared<FakeWebPinContent>(Made{frame, pin, spec, zoom, initialSession});
    view->preferred = preferred;
    views.push_back(view);
    return view;
  };
}

void FakeWebPinContent::reportContentSize(Size size) {
  preferred = size;
  if (onContentSizeChange) onContentSizeChange(size);
}

void FakeWebPinContent::reportExpanded(bool isExpanded) {
  expanded = isExpanded;
  if (onExpandedChange) onExpandedChange(isExpanded);
}

void FakeWebPinContent::apply(const WebPinSpec& spec, double zoom) {
  calls.push_back("apply");
  applied.emplace_back(spec, zoom);
}

void FakeWebPinContent::setExpanded(bool isExpanded) {
  calls.push_back(isExpanded ? "setExpanded:1" : "setExpanded:0");
  reportExpanded(isExpanded);
}

void FakeWebPinContent::setZoom(double, bool interactive) {
  calls.push_back(interactive ? "setZoom:interactive" : "setZoom");
}

void FakeWebPinContent::answer(ImageCompletion completion) {
  if (holdSnapshots) {
    heldSnapshots.push_back([completion = std::move(completion), image = snapshot] { completion(image); });
  } else {
    completion(snapshot);
  }
}

void FakeWebPinContent::takeThumbnail(int, ImageCompletion completion) {
  calls.push_back("takeThumbnail");
  answer(std::move(completion));
}

void FakeWebPinContent::takeFullResolutionSnapshot(bool, ImageCompletion completion) {
  calls.push_back("takeFullResolutionSnapshot");
  answer(std::move(completion));
}

void FakeWebPinContent::applyMirror(const WebMirrorEvent& event) {
  calls.push_back("applyMirror");
  mirrorEvents.push_back(event);
}

WebSessionApplyResult FakeWebPinContent::applySession(const WebSessionSnapshot& snapshot) {
  calls.push_back("applySession");
  sessions.push_back(snapshot);
  return sessionResult;
}

}  // namespace zelvora::testing
