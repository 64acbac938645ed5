#include "PinUI/PinThumbnailStore.hpp"

#include <algorithm>

#include "Platform/Runtime/CallOn.hpp"
#include "Platform/Runtime/Task.hpp"

namespace zelvora {

namespace {

using namespace std::chrono_literals;

constexpr runtime::Duration kWebInterval = 1s;
constexpr runtime::Duration kWebTolerance = 200ms;

runtime::Async<void> runJob(std::weak_ptr<PinThumbnailStore*> store, runtime::Executor queue, CapturedFrame frame,
                            std::function<void(ImageRef)> finish) {
  auto makeImage = [frame = std::move(frame)] { return frame.makeImage(PinThumbnailStore::maxPixelLongSide); };
  ImageRef image = co_await runtime::callOn(queue, std::move(makeImage));
  if (store.lock()) finish(std::move(image));
}

// A frame showing the whole of a still image: no region, no time, nothing changed.
CapturedFrame wholeImageFrame(ImageRef image) {
  return CapturedFrame(std::move(image), Rect{}, 0, std::vector<Rect>{});
}

}  // namespace

PinThumbnailStore::PinThumbnailStore(ui::UiContext& ui) : ui_(ui), queue_(ui.env().makeSerial("PinThumbnailStore")) {}

PinThumbnailStore::~PinThumbnailStore() {
  if (webTimer_) webTimer_->invalidate();
}

void PinThumbnailStore::setActive(bool active) {
  if (active == isActive_) return;
  isActive_ = active;
  lastStarted_.clear();
  if (active) {
    std::weak_ptr<PinThumbnailStore*> weak = self_;
    webTimer_ = ui_.scheduleTimer(
        {.interval = kWebInterval, .tolerance = kWebTolerance, .repeats = true, .mode = ui::RunLoopMode::common},
        [weak](ui::UiTimer&) {
          if (auto store = weak.lock()) (*store)->refreshWebPins();
        });
    webTimer_->fire();
  } else if (webTimer_) {
    webTimer_->invalidate();
    webTimer_.reset();
  }
}

ImageRef PinThumbnailStore::thumbnail(const PinID& id) const {
  const auto found = thumbnails_.find(id);
  return found == thumbnails_.end() ? nullptr : found->second;
}

bool PinThumbnailStore::isPending(const PinID& id) const {
  const auto found = jobs_.find(id);
  return found != jobs_.end() && !found->second.inFlight.empty();
}

std::uint64_t PinThumbnailStore::startJob(const PinID& id) {
  const std::uint64_t job = ++lastJob_;
  jobs_[id].inFlight.insert(job);
  return job;
}

void PinThumbnailStore::offer(const CapturedFrame& frame, const PinID& id) {
  // While the manager is hidden each pin gets only its first thumbnail.
  if (!isActive_ && thumbnails_.contains(id)) return;
  if (isPending(id)) return;
  const runtime::Instant now = ui_.env().now();
  if (const auto last = lastStarted_.find(id); last != lastStarted_.end() && now - last->second < minimumInterval) {
    return;
  }
  lastStarted_[id] = now;
  scale(frame, id, startJob(id));
}

void PinThumbnailStore::setFrozenImage(ImageRef image, const PinID& id) {
  scale(wholeImageFrame(std::move(image)), id, startJob(id));
}

void PinThumbnailStore::remove(const PinID& id) {
  thumbnails_.erase(id);
  lastStarted_.erase(id);
  jobs_.erase(id);
}

void PinThumbnailStore::scale(CapturedFrame frame, const PinID& id, std::uint64_t job) {
  std::weak_ptr<PinThumbnailStore*> weak = self_;
  std::function<void(ImageRef)> done = [weak, id, job](ImageRef image) {
    if (auto store = weak.lock()) (*store)->finish(id, job, std::move(image));
  };
  runtime::Env& env = ui_.env();
  runtime::spawn(env, env.mainActor(), "PinThumbnailStore.scale", runJob(self_, queue_, std::move(frame), std::move(done)));
}

void PinThumbnailStore::finish(const PinID& id, std::uint64_t job, ImageRef image) {
  const auto jobs = jobs_.find(id);
  // Removed meanwhile: the job is no longer in flight.
  if (jobs == jobs_.end() || jobs->second.inFlight.erase(job) == 0) return;
  // An image that could not be made keeps the previous thumbnail; so does a result older than the
  // stored one (a frame that finished after a newer frozen image).
  if (!image || job < jobs->second.stored) return;
  jobs->second.stored = job;
  thumbnails_[id] = image;
  if (onChange) onChange(id, image);
}

void PinThumbnailStore::refreshWebPins() {
  if (!webPins) return;
  for (const auto& [id, source] : webPins()) {
    if (isPending(id) || !source) continue;
    snapshot(id, *source);
  }
}

void PinThumbnailStore::snapshot(const PinID& id, WebThumbnailSource& source) {
  const std::uint64_t job = startJob(id);
  std::weak_ptr<PinThumbnailStore*> weak = self_;
  const bool asked = source.takeThumbnail(maxPixelLongSide, [weak, id, job](ImageRef image) {
    auto store = weak.lock();
    if (!store) return;
    // The pending mark stays until a larger snapshot is scaled down on the queue.
    if (image && static_cast<int>(std::max(image->width(), image->height())) > maxPixelLongSide) {
      (*store)->scale(wholeImageFrame(std::move(image)), id, job);
    } else {
      (*store)->finish(id, job, std::move(image));
    }
  });
  if (!asked) jobs_[id].inFlight.erase(job);
}

}  // namespace zelvora
