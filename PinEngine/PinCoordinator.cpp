#include "PinEngine/PinCoordinator.hpp"

#include <algorithm>
#include <chrono>

#include "PinCore/PinOperations.hpp"
#include "PinCore/SourceIdentity.hpp"
#include "Platform/Runtime/Task.hpp"
#include "Platform/Runtime/WhenAll.hpp"

namespace zelvora {

using namespace std::chrono_literals;

namespace {

// Live capture always works here; hiding sources needs the stage, which plugs in later.
CapabilityTable defaultCapabilities() {
  return CapabilityTable({
      {Capability::shareFreeCapture, CapabilityStatus::available()},
      {Capability::hideSource, CapabilityStatus::unavailable(UnavailableReason::notIncludedInThisBuild())},
  });
}

DeckStore defaultDeckStore(const PinCoordinator::Setup& setup) {
  if (setup.deckStore) return *setup.deckStore;
  return DeckStore::alongside(setup.store, setup.log.logger(DeckStore::kLogCategory));
}

}  // namespace

std::shared_ptr<PinCoordinator> PinCoordinator::make(runtime::Env& env, Setup setup) {
  auto made = std::make_shared<PinCoordinator>(env, std::move(setup));
  made->observeHiddenSources();
  return made;
}

PinCoordinator::PinCoordinator(runtime::Env& env, Setup setup)
    : env_(env),
      services_(setup.services),
      pinCapabilities_(defaultCapabilities),
      store_(setup.store),
      frozenSnapshots_(setup.frozenSnapshots ? *setup.frozenSnapshots : FrozenSnapshotStore::alongside(setup.store)),
      makeRuntime_(std::move(setup.makeRuntime)),
      log_(setup.log),
      archiveRetries_(env, "pin archive retry", RetryingWriter::archiveDelays()),
      deckStore_(defaultDeckStore(setup)),
      deckRetries_(env, "deck archive retry", RetryingWriter::archiveDelays()),
      hiding_(std::move(setup.hiding)),
      coveredSources_(std::move(setup.coveredSources)) {}

PinCoordinator::~PinCoordinator() {
  cancelLiveRefreshSettlement();
  if (hiddenSourcesReader_) hiddenSourcesReader_->cancel();
  if (hiddenSourcesStream_) hiddenSourcesStream_->close();
  for (auto& [id, pinSession] : sessions_) {
    pinSession.cancelTasks();
    pinSession.detachRuntime();
  }
}

// --- Read accessors ---

std::vector<PinSpec> PinCoordinator::allSpecs() const {
  std::vector<PinSpec> specs;
  specs.reserve(order_.size());
  for (const PinID& id : order_) {
    if (const PinSession* pinSession = session(id)) specs.push_back(pinSession->spec);
  }
  return specs;
}

std::optional<PinSpec> PinCoordinator::spec(const PinID& id) const {
  if (const PinSession* pinSession = session(id)) return pinSession->spec;
  return std::nullopt;
}

bool PinCoordinator::hasCapturePins() const {
  return std::any_of(sessions_.begin(), sessions_.end(), [](const auto& entry) {
    return entry.second.spec.capture() != nullptr && !entry.second.spec.isFrozen();
  });
}

bool PinCoordinator::hasClickThroughPins() const {
  return std::any_of(sessions_.begin(), sessions_.end(),
                     [](const auto& entry) { return entry.second.spec.display.clickThrough; });
}

PinCoordinator::PinSession* PinCoordinator::session(const PinID& id) {
  auto found = sessions_.find(id);
  return found == sessions_.end() ? nullptr : &found->second;
}

const PinCoordinator::PinSession* PinCoordinator::session(const PinID& id) const {
  auto found = sessions_.find(id);
  return found == sessions_.end() ? nullptr : &found->second;
}

Date PinCoordinator::now() const { return Date{env_.wallNow().time_since_epoch().count()}; }

// --- Lifecycle ---

void PinCoordinator::registerSpec(PinSpec spec) {
  if (PinSession* existing = session(spec.id)) {
    existing->spec = std::move(spec);
    return;
  }
  const PinID id = spec.id;
  order_.push_back(id);
  sessions_.emplace(id, PinSession(std::move(spec)));
}

PinSpec PinCoordinator::pin(PickResult pick, Point origin) {
  CaptureSpec capture{SourceIdentity(pick.window), pick.target, false, RefreshMode::periodic, ChangeAlert::off(),
                      false};
  DisplaySpec display(origin, 1.0, newPinDefaults_.opacity, newPinDefaults_.keepOnTop, false);
  PinSpec spec(PinID(Uuid::random()), now(), pick.title, display, PinContent(capture));
  const PinID id = spec.id;

  registerSpec(spec);
  start(id, capture, pick.window, pick.handle);
  bindSource(id, pick.window);
  saveStep();
  if (pick.handle && pick.target.as<TargetSpec::Element>() != nullptr) {
    attachWebLocator(id, *pick.handle, pick.window);
  }
  return spec;
}

void PinCoordinator::update(const PinID& id, const std::function<void(PinSpec&)>& edit) {
  PinSession* pinSession = session(id);
  if (pinSession == nullptr) return;
  PinSpec edited = pinSession->spec;
  edit(edited);
  pinSession->spec = std::move(edited);
  saveStep();
}

void PinCoordinator::close(const PinID& id) {
  std::erase(order_, id);
  auto found = sessions_.find(id);
  if (found == sessions_.end()) {
    if (coveredSources_ != nullptr) coveredSources_->unbind(id);
    saveStep();
    return;
  }
  PinSession removed = std::move(found->second);
  sessions_.erase(found);
  const bool wasFrozen = removed.spec.isFrozen();

  removed.cancelTasks();
  if (removed.spec.deckID) pruneEmptyDecks(std::unordered_set<PinDeckID>{*removed.spec.deckID});
  std::optional<HidingTask> unbinding = unbindSource(id, std::move(removed.hidingBinding));
  std::shared_ptr<PinRuntimeControlling> runtime = removed.detachRuntime();
  if (runtime || unbinding) {
    auto stopRuntime = [runtime, unbinding]() -> runtime::Async<void> {
      if (runtime) co_await runtime->stop();
      if (unbinding) {
        const auto unbound = co_await unbinding->finished.value();
        (void)unbound;
      }
    };
    runtime::spawn(env_, env_.mainActor(), "stop closed pin's runtime", std::move(stopRuntime));
  }
  saveStep();
  // While a write is owed, the archive on disk may still name the pin as frozen: keep its image.
  if (wasFrozen && !archiveWritePending_) frozenSnapshots_.deleteImage(id);
}

void PinCoordinator::relocate(const PinID& id) {
  PinSession* pinSession = session(id);
  if (pinSession == nullptr || pinSession->spec.isFrozen() || pinSession->spec.capture() == nullptr ||
      !pinSession->runtime) {
    return;
  }
  auto oldRuntime = pinSession->detachRuntime();
  std::weak_ptr<PinCoordinator> weak = weak_from_this();
  track(id, [weak, oldRuntime, id]() -> runtime::Async<void> {
    co_await oldRuntime->stop();
    if (co_await runtime::isCancelled()) co_return;
    auto self = weak.lock();
    if (!self) co_return;
    PinSession* current = self->session(id);
    if (current == nullptr || current->runtime || current->spec.capture() == nullptr) co_return;
    self->start(id, *current->spec.capture(), std::nullopt, std::nullopt);
  });
}

void PinCoordinator::bringSourceToFront(const PinID& id, std::optional<Rect> pinFrame,
                                        std::shared_ptr<WindowControl> control) {
  PinSession* pinSession = session(id);
  if (pinSession == nullptr || pinSession->spec.isFrozen() || pinSession->spec.capture() == nullptr) return;
  if (!PinOperations(pinSession->spec.content, pinCapabilities_()).bringSourceToFront.isAllowed()) return;
  if (pinFrame) {
    expandSourceInPlace(id, *pinFrame, std::move(control));
    return;
  }
  if (!pinSession->runtime || control == nullptr) return;
  auto runtime = pinSession->runtime->runtime;
  track(id, [runtime, control]() -> runtime::Async<void> {
    std::optional<AppWindow> window = co_await runtime->sourceWindow();
    if (window) co_await control->bringToFront(*window);
  });
}

runtime::Async<void> PinCoordinator::shutdown() {
  archiveRetries_.stop();
  if (archiveWritePending_) {
    prepareArchiveForWrite();
    writeArchive(allSpecs());
  }
  deckRetries_.stop();
  if (decksWritePending_) writeDecks();
  cancelLiveRefreshSettlement();

  std::vector<std::shared_ptr<PinRuntimeControlling>> detached;
  for (auto& [id, pinSession] : sessions_) pinSession.cancelTasks();
  for (auto& [id, pinSession] : sessions_) {
    if (auto runtime = pinSession.detachRuntime()) detached.push_back(std::move(runtime));
  }
  if (coveredSources_ != nullptr) coveredSources_->restoreAll();
  if (hiding_ != nullptr) {
    std::shared_ptr<SourceHidingPort> hiding = hiding_;
    co_await hiding->restoreAllAndStop();
  }

  std::vector<runtime::UniqueFunction<runtime::Async<bool>()>> stops;
  for (auto& runtime : detached) {
    stops.emplace_back([runtime]() -> runtime::Async<bool> {
      co_await runtime->stop();
      co_return true;
    });
  }
  std::string label = "stop pin runtimes";
  co_await runtime::whenAll<bool>(env_, std::move(label), std::move(stops));
}

}  // namespace zelvora
