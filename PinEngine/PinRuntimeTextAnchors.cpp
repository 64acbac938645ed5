// The pin runtime's text anchors: picking a line of recognised text for a fixed region that follows
// its content, and relocating the anchor when the text around it changes, one recognition at a
// time per session.
#include <chrono>
#include <utility>

#include "PinEngine/PinRuntime.hpp"
#include "PinEngine/TargetGeometry.hpp"
#include "PinEngine/TextAnchoring.hpp"

// g++ 12 takes asio's recycling allocator of these coroutines' frames for a mismatched delete; each
// frame is allocated and freed by the same awaitable_frame_base operators.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace zelvora {

using namespace std::chrono_literals;
using runtime::Async;

namespace {

// While the anchor is out of view, a relocation is tried at most this often.
constexpr runtime::Duration kOutOfViewRecognitionInterval = 2s;
// The least distance above and below the anchor within which a change during a recognition counts.
constexpr double kAnchorNeighbourhood = 40;

// The capture while text is followed: a full-height column around the target, 96 points wider on
// each side, within the window.
Rect textColumn(const Rect& target, const Size& windowSize) {
  constexpr double margin = TargetGeometry::captureMargin;
  return Rect(target.minX() - margin, 0, target.width() + 2 * margin, windowSize.height)
      .intersection(Rect(0, 0, windowSize.width, windowSize.height))
      .integral();
}

}  // namespace

bool PinRuntime::textAnchorStep(const CapturedFrame& frame, Generation session, const CaptureStreamRef& stream) {
  const auto* anchored = target_.as<TargetSpec::TextAnchored>();
  const std::shared_ptr<TextRecognizing>& recognizer = services_.textRecognizer;
  if (anchored == nullptr || !recognizer) return false;
  const TextAnchor& anchor = anchored->anchor;
  const Rect anchorArea = anchorRect_.value_or(anchor.rect);

  if (recognizingGeneration_ == session) {
    // Only remember whether the anchor's neighbourhood changed; the recognition shows what is new.
    const double height = currentTarget_ ? currentTarget_->height() : 0;
    const double grow = height > kAnchorNeighbourhood ? height : kAnchorNeighbourhood;
    const Rect neighbourhood(anchorArea.minX(), anchorArea.minY() - grow, anchorArea.width(),
                             anchorArea.height() + 2 * grow);
    if (frame.changed(neighbourhood)) anchorDirtyWhileRecognizing_ = true;
    return true;
  }
  if (trackingState_ == PinState::outOfView) {
    if (env_.now() - lastRecognition_ < kOutOfViewRecognitionInterval) return false;
    startRelocation(anchor, frame, recognizer, session, stream);
    return true;
  }
  if (!frame.changed(anchorArea)) return false;
  startRelocation(anchor, frame, recognizer, session, stream);
  return true;
}

void PinRuntime::pickAnchorIfNeeded(const CapturedFrame& frame, Generation session, const CaptureStreamRef& stream) {
  const auto* fixed = target_.as<TargetSpec::FixedRegion>();
  if (fixed == nullptr || !followsContent_ || anchorPickAttempted_ || !services_.textRecognizer) return;
  if (recognizingGeneration_ == session) return;
  recognizingGeneration_ = session;
  recognitionTask_.cancel();
  recognitionTask_ = runtime::spawn(
      env_, actor_.executor(), "pin-runtime.pick-anchor",
      pickAnchor(weak_from_this(), fixed->region, frame, services_.textRecognizer, session, stream));
}

Async<void> PinRuntime::pickAnchor(std::weak_ptr<PinRuntime> weak, Rect region, CapturedFrame frame,
                                   std::shared_ptr<TextRecognizing> recognizer, Generation session,
                                   CaptureStreamRef stream) {
  // The whole captured region: for a fixed region awaiting its pick, the full-height column.
  const Rect recognized = frame.region;
  const std::vector<RecognizedText> texts = co_await recognizer->recognize(std::move(frame), recognized);
  auto self = weak.lock();
  if (!self) co_return;
  co_await self->takePick(region, texts, session, stream);
  if (self->recognizingGeneration_ == session) self->recognizingGeneration_.reset();
}

Async<void> PinRuntime::takePick(Rect region, std::vector<RecognizedText> texts, Generation session,
                                 CaptureStreamRef stream) {
  const bool current = co_await isSessionCurrent(session, stream);
  if (!current || target_.as<TargetSpec::FixedRegion>() == nullptr) co_return;
  lastRecognition_ = env_.now();
  anchorPickAttempted_ = true;
  if (const std::optional<TextAnchor> anchor = TextAnchoring::pick(texts, region)) {
    target_ = TargetSpec::textAnchored(*anchor, region);
    anchorRect_ = anchor->rect;
    targetTexts_ = TextAnchoring::texts(region, texts);
    if (onRefine_) onRefine_(CaptureRefinement::anchored(target_));
    co_return;
  }
  if (onRefine_) onRefine_(CaptureRefinement::noAnchor());
  emit(PinEvent::notice(id_, PinNotice::noTextAnchor));
  if (!window_) co_return;
  // Nothing to follow: the capture shrinks from the column to the normal margin.
  constexpr double margin = TargetGeometry::captureMargin;
  const Size windowSize = window_->frame.size;
  const Rect shrunk = currentTarget_.value_or(region)
                          .insetBy(-margin, -margin)
                          .intersection(Rect(0, 0, windowSize.width, windowSize.height))
                          .integral();
  const auto updated = co_await stream->update(shrunk);
  if (!updated) co_return;
  const bool stillCurrent = co_await isSessionCurrent(session, stream);
  if (stillCurrent) capturedRegion_ = shrunk;
}

void PinRuntime::startRelocation(const TextAnchor& anchor, const CapturedFrame& frame,
                                 const std::shared_ptr<TextRecognizing>& recognizer, Generation session,
                                 const CaptureStreamRef& stream) {
  recognizingGeneration_ = session;
  anchorDirtyWhileRecognizing_ = false;
  const Rect last = anchorRect_.value_or(anchor.rect);
  // Starting a relocation replaces the recognition task (also the one that starts it, which then
  // returns at once).
  recognitionTask_.cancel();
  recognitionTask_ = runtime::spawn(env_, actor_.executor(), "pin-runtime.relocate-anchor",
                                    relocateAnchor(weak_from_this(), anchor, last, frame, recognizer, session, stream));
}

Async<void> PinRuntime::relocateAnchor(std::weak_ptr<PinRuntime> weak, TextAnchor anchor, Rect last,
                                       CapturedFrame frame, std::shared_ptr<TextRecognizing> recognizer,
                                       Generation session, CaptureStreamRef stream) {
  const Rect recognized = frame.region;
  const std::vector<RecognizedText> texts = co_await recognizer->recognize(frame, recognized);
  auto self = weak.lock();
  if (!self) co_return;
  const bool handedOver = co_await self->takeRelocation(anchor, last, frame, texts, session, stream);
  // A catch-up relocation owns the mark now.
  if (!handedOver && self->recognizingGeneration_ == session) self->recognizingGeneration_.reset();
}

Async<bool> PinRuntime::takeRelocation(TextAnchor anchor, Rect last, CapturedFrame frame,
                                       std::vector<RecognizedText> texts, Generation session,
                                       CaptureStreamRef stream) {
  const bool current = co_await isSessionCurrent(session, stream);
  if (!current || target_.as<TargetSpec::TextAnchored>() == nullptr || !window_) co_return false;
  lastRecognition_ = env_.now();
  co_await refreshWindowGeometry(*window_, session, stream);
  const bool stillCurrent = co_await isSessionCurrent(session, stream);
  if (!stillCurrent || target_.as<TargetSpec::TextAnchored>() == nullptr || !window_) co_return false;

  placeTargetAtAnchor(anchor, last, frame, texts);

  // Frames changed the anchor's neighbourhood meanwhile: catch up on the newest one at once.
  const auto* anchored = target_.as<TargetSpec::TextAnchored>();
  if (anchorDirtyWhileRecognizing_ && latestFrame_ && latestFrame_->timestamp != frame.timestamp && anchored &&
      services_.textRecognizer) {
    const CapturedFrame newest = *latestFrame_;
    startRelocation(anchored->anchor, newest, services_.textRecognizer, session, stream);
    co_return true;
  }
  if (trackingState_ == PinState::live && latestFrame_) show(*latestFrame_, false);
  co_return false;
}

void PinRuntime::placeTargetAtAnchor(const TextAnchor& anchor, const Rect& last, const CapturedFrame& frame,
                                     const std::vector<RecognizedText>& texts) {
  const AppWindow& window = *window_;
  const std::optional<Rect> located = TextAnchoring::locate(anchor, last, texts);
  if (!located) {
    trackingState_ = PinState::outOfView;
    publish();
    return;
  }
  anchorRect_ = located;
  const std::optional<Rect> target = TargetGeometry::targetRect(
      target_, located->offsetBy(window.frame.minX(), window.frame.minY()), window.frame);
  if (!target) {
    trackingState_ = PinState::outOfView;
    publish();
    return;
  }
  std::vector<std::string> textsInTarget = TextAnchoring::texts(*target, texts);
  // A change counts only when the frame knows what changed and the text itself is different.
  if (frame.changedRects && targetTexts_ && !TextAnchoring::sameContent(*targetTexts_, textsInTarget)) noteChange();
  targetTexts_ = std::move(textsInTarget);
  currentTarget_ = target;
  trackingState_ = hasReceivedFrame_ ? PinState::live : PinState::binding;
  publish();
  show(frame, false);
}

Async<void> PinRuntime::refreshWindowGeometry(AppWindow window, Generation session, CaptureStreamRef stream) {
  const std::optional<AppWindow> fresh = co_await services_.windows->window(window.id);
  if (!fresh) co_return;
  const bool current = co_await isSessionCurrent(session, stream);
  if (!current) co_return;
  window_ = fresh;
  if (fresh->frame.size == window.frame.size || !currentTarget_) co_return;
  const Rect column = textColumn(*currentTarget_, fresh->frame.size);
  if (column == capturedRegion_) co_return;
  const auto updated = co_await stream->update(column);
  if (!updated) co_return;
  const bool stillCurrent = co_await isSessionCurrent(session, stream);
  if (stillCurrent) capturedRegion_ = column;
}

}  // namespace zelvora

#pragma GCC diagnostic pop
