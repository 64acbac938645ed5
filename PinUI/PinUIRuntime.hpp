// PinUIRuntime: the services every pin window and web-pin view share: the web load queue, the
// click-through monitor, the network and sleep watcher, the snap guides, and the maker of web-pin
// views. The application makes one and keeps it alive longer than every pin window. Main actor only.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "PinCore/PinID.hpp"
#include "PinCore/WebPinSpec.hpp"
#include "PinCore/WebSessionSnapshot.hpp"
#include "PinUI/ClickThroughMonitor.hpp"
#include "PinUI/SnapGuideOverlay.hpp"
#include "PinUI/WebEnvironmentMonitor.hpp"
#include "PinUI/WebLoadQueue.hpp"
#include "PinUI/WebPageOpener.hpp"
#include "PinUI/WebPinContent.hpp"
#include "Platform/Desktop/NetworkPath.hpp"
#include "Platform/Desktop/PowerEvents.hpp"
#include "Platform/UI/Model/UiContext.hpp"

namespace zelvora {

class PinUIRuntime {
 public:
  static constexpr std::size_t loadLimit = 2;
  static constexpr runtime::Duration loadTimeout = std::chrono::seconds(10);

  // Makes the view of one web pin, which starts loading at once: its frame, pin, page, zoom and
  // the session to seed the page with.
  using WebContentMaker = std::function<std::shared_ptr<WebPinContent>(
      const Rect& frame, const PinID& pin, const WebPinSpec& spec, double zoom,
      const std::optional<WebSessionSnapshot>& initialSession, PinUIRuntime& runtime)>;

  // `ui`, `networkPath` and `power` outlive the runtime.
  PinUIRuntime(ui::UiContext& ui, desktop::NetworkPath& networkPath, desktop::PowerEvents& power);
  PinUIRuntime(const PinUIRuntime&) = delete;
  PinUIRuntime& operator=(const PinUIRuntime&) = delete;

  const std::shared_ptr<WebLoadQueue>& loadQueue() const { return loadQueue_; }
  ClickThroughMonitor& clickThroughMonitor() { return *clickThroughMonitor_; }
  // Made on first access: it starts watching when made.
  WebEnvironmentMonitor& environment();
  bool hasEnvironment() const { return environment_ != nullptr; }
  SnapGuideOverlay& snapGuides();

  // Set by the application where web-pin views exist; without it a web pin shows nothing.
  WebContentMaker makeWebContent;
  // Set by the application; without it web pages are not opened outside the program.
  std::shared_ptr<WebPageOpener> pageOpener;

 private:
  ui::UiContext& ui_;
  desktop::NetworkPath& networkPath_;
  desktop::PowerEvents& power_;
  std::shared_ptr<WebLoadQueue> loadQueue_;
  std::shared_ptr<ClickThroughMonitor> clickThroughMonitor_;
  std::unique_ptr<WebEnvironmentMonitor> environment_;
  std::unique_ptr<SnapGuideOverlay> snapGuides_;
};

}  // namespace zelvora
