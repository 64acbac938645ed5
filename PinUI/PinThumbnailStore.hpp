// PinThumbnailStore: one small picture per pin (at most 480 pixels on its longer side) for the
// manager window. Capture pins feed it their frames, frozen pins their still image, and web pins
// are snapshotted once a second while the manager is shown. Frames of one pin start at most one
// scaling job a second, one at a time, and only the first while the manager is hidden. Scaling
// runs on the store's own serial queue; everything else, and every result, on the main actor, in
// the order the jobs were started. Each new thumbnail is reported through `onChange`. The
// application shell owns it. Main actor only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "PinCore/CapturedFrame.hpp"
#include "PinCore/PinID.hpp"
#include "Platform/UI/Model/UiContext.hpp"

namespace zelvora {

// A pin's web view, as the store snapshots it. The pin window controller provides it.
class WebThumbnailSource {
 public:
  virtual ~WebThumbnailSource() = default;
  // Asks the web view for a snapshot at most `maxPixelLongSide` pixels on its longer side;
  // `completion` runs later on the main actor with it, or with null when the view could not be
  // drawn (a hidden view). False, and `completion` never runs, when the pin shows no web view.
  virtual bool takeThumbnail(int maxPixelLongSide, std::function<void(ImageRef)> completion) = 0;
};

class PinThumbnailStore {
 public:
  static constexpr int maxPixelLongSide = 480;
  // The least time between two scaling jobs started from frames of one pin.
  static constexpr runtime::Duration minimumInterval = std::chrono::seconds(1);

  using ChangeHandler = std::function<void(const PinID&, const ImageRef&)>;
  // The pins' windows as the store snapshots them, in the order they are refreshed.
  using WebPinsProvider = std::function<std::vector<std::pair<PinID, std::shared_ptr<WebThumbnailSource>>>()>;

  explicit PinThumbnailStore(ui::UiContext& ui);
  PinThumbnailStore(const PinThumbnailStore&) = delete;
  PinThumbnailStore& operator=(const PinThumbnailStore&) = delete;
  ~PinThumbnailStore();

  // Set by the owner right after construction.
  ChangeHandler onChange;
  WebPinsProvider webPins;

  // Whether the manager window is shown. A change clears the interval memory, so the next frame
  // of every pin starts a job at once, and starts (firing at once) or stops the web timer.
  bool isActive() const { return isActive_; }
  void setActive(bool active);

  ImageRef thumbnail(const PinID& id) const;
  // A frame of a capture pin, offered after the pin window shows it.
  void offer(const CapturedFrame& frame, const PinID& id);
  // A frozen pin's still image becomes its thumbnail, whatever the interval, the manager's
  // visibility or a job in flight.
  void setFrozenImage(ImageRef image, const PinID& id);
  // Forgets the pin; what is in flight for it is dropped.
  void remove(const PinID& id);

 private:
  // A pin's jobs: those in flight, and the one whose result is the stored thumbnail. Jobs are
  // numbered in the order they start, so a result older than the stored one is never stored.
  struct Jobs {
    std::set<std::uint64_t> inFlight;
    std::uint64_t stored = 0;
  };

  bool isPending(const PinID& id) const;
  std::uint64_t startJob(const PinID& id);
  void scale(CapturedFrame frame, const PinID& id, std::uint64_t job);
  void finish(const PinID& id, std::uint64_t job, ImageRef image);
  void refreshWebPins();
  void snapshot(const PinID& id, WebThumbnailSource& source);

  ui::UiContext& ui_;
  runtime::Executor queue_;
  bool isActive_ = false;
  std::map<PinID, ImageRef> thumbnails_;
  std::map<PinID, runtime::Instant> lastStarted_;
  std::map<PinID, Jobs> jobs_;
  std::uint64_t lastJob_ = 0;
  std::shared_ptr<ui::UiTimer> webTimer_;
  // Held weakly by jobs and snapshot completions: results that come back after the store is gone
  // are dropped.
  std::shared_ptr<PinThumbnailStore*> self_ = std::make_shared<PinThumbnailStore*>(this);
};

}  // namespace zelvora
