// The stage audit: while something is hidden, a periodic pass moves foreign windows off the stage
// and strayed or overlapping hidden windows to fresh slots. Nothing tells the manager when another
// window lands on a stage display or a parked window drifts, so it looks every few seconds.
#include <algorithm>
#include <string>

#include "PinEngine/HidingLogText.hpp"
#include "PinEngine/SourceExpansionGeometry.hpp"
#include "PinEngine/SourceHidingManager.hpp"
#include "Platform/Runtime/Sleep.hpp"

// g++ 12 takes asio's recycling allocator of these coroutines' frames for a mismatched delete; the
// frames are allocated and freed by the same awaitable_frame_base operators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace zelvora {

namespace {

// Where foreign windows go on the first real display, from its top-left corner.
constexpr double evictedInsetX = 40;
constexpr double evictedInsetY = 60;

// Holds the manager weakly, so that the audit never keeps it alive.
runtime::Async<void> auditPeriodically(std::weak_ptr<SourceHidingManager> weakManager, runtime::Env* env,
                                       runtime::Duration interval) {
  while (true) {
    const runtime::SleepResult slept = co_await runtime::sleep(*env, interval);
    if (slept == runtime::SleepResult::cancelled) co_return;
    const bool cancelled = co_await runtime::isCancelled();
    if (cancelled) co_return;
    std::shared_ptr<SourceHidingManager> manager = weakManager.lock();
    if (!manager) co_return;
    co_await manager->auditStage();
  }
}

Date dateOf(runtime::WallTime time) { return Date{time.time_since_epoch().count()}; }

}  // namespace

bool SourceHidingManager::wantsStageAudit() const {
  if (isStopped_ || timing_.stageAuditInterval <= runtime::Duration::zero()) return false;
  return std::any_of(managed_.begin(), managed_.end(),
                     [](const auto& item) { return item.second.isHidden(); });
}

void SourceHidingManager::scheduleStageAuditIfNeeded() {
  if (!wantsStageAudit()) {
    if (stageAuditTask_) {
      stageAuditTask_->cancel();
      stageAuditTask_.reset();
    }
    return;
  }
  if (stageAuditTask_) return;
  std::weak_ptr<SourceHidingManager> weakManager = weak_from_this();
  runtime::Env* env = &env_;
  const runtime::Duration interval = timing_.stageAuditInterval;
  auto loop = [weakManager, env, interval]() { return auditPeriodically(weakManager, env, interval); };
  stageAuditTask_ = spawn(env_, executor(), "source hiding stage audit", std::move(loop));
}

runtime::Async<void> SourceHidingManager::auditStage() {
  if (isStopped_ || isAuditingStage_ || !manipulator_->hasAccessibilityPermission()) co_return;
  isAuditingStage_ = true;
  const std::vector<Rect> areas = co_await stage_->area();
  if (!areas.empty()) {
    const std::vector<AppWindow> list = co_await windows_->windows();
    // Stopping meanwhile put every hidden window back: the list no longer tells what stands where,
    // and a window it shows on the stage is one that has just left it.
    if (!isStopped_) co_await evictForeignWindows(list, areas);
    if (!isStopped_) co_await repairStrayHiddenWindows(list);
  }
  isAuditingStage_ = false;
}

runtime::Async<void> SourceHidingManager::evictForeignWindows(std::vector<AppWindow> list, std::vector<Rect> areas) {
  std::vector<AppWindow> foreign;
  for (const AppWindow& window : list) {
    if (managed_.count(window.id) != 0 || !window.isOnScreen || window.isDesktopWidget) continue;
    const bool onStage =
        std::any_of(areas.begin(), areas.end(), [&](const Rect& area) { return area.intersects(window.frame); });
    if (onStage) foreign.push_back(window);
  }
  if (foreign.empty()) co_return;
  const std::vector<Rect> realDisplays = co_await manipulator_->realDisplayBounds(std::move(areas));
  if (realDisplays.empty() || isStopped_) co_return;
  const Rect target = realDisplays.front();
  const Point preferred{target.minX() + evictedInsetX, target.minY() + evictedInsetY};
  for (const AppWindow& window : foreign) {
    const Point origin = SourceExpansionGeometry::clampedRecoveryOrigin(preferred, window.frame.size, {target});
    const std::optional<Rect> moved = co_await manipulator_->move(window, origin);
    const std::string id = std::to_string(window.id);
    if (!moved) {
      log_.error(logCategory, "外来窗口 " + id + " 闯入舞台，挪不动");
      continue;
    }
    log_.log(foundation::LogLevel::notice, logCategory,
             "外来窗口 " + id + "（" + window.bundleID.value_or("?") + "）闯入舞台，已挪回真实屏 (" +
                 hidinglog::decimal(origin.x) + ", " + hidinglog::decimal(origin.y) + ")");
  }
}

runtime::Async<void> SourceHidingManager::repairStrayHiddenWindows(std::vector<AppWindow> list) {
  std::map<std::uint32_t, Rect> frames;
  for (const AppWindow& window : list) frames.emplace(window.id, window.frame);
  std::map<std::uint32_t, StageSlot> leases;
  const std::vector<StageSlot> slots = co_await stage_->slots();
  for (const StageSlot& slot : slots) leases.emplace(slot.id, slot);
  const runtime::Instant now = env_.now();

  struct Candidate {
    std::uint32_t id;
    StageSlot slot;
    bool strayed;
  };
  std::vector<Candidate> candidates;
  for (const auto& [windowID, window] : managed_) {
    const auto* hidden = window.placement.hidden();
    if (window.isBusy() || now < window.settlingUntil || hidden == nullptr) continue;
    const auto frame = frames.find(windowID);
    if (frame == frames.end()) continue;
    const auto lease = leases.find(hidden->slot.id);
    const StageSlot slot = lease != leases.end() ? lease->second : hidden->slot;
    const bool strayed = !slot.frame.insetBy(-slotTolerance, -slotTolerance).contains(frame->second);
    candidates.push_back(Candidate{windowID, slot, strayed});
  }
  std::stable_partition(candidates.begin(), candidates.end(), [](const Candidate& c) { return c.strayed; });
  std::set<std::uint32_t> candidateIDs;
  for (const Candidate& candidate : candidates) candidateIDs.insert(candidate.id);

  for (const Candidate& candidate : candidates) {
    const auto found = frames.find(candidate.id);
    if (found == frames.end()) continue;
    const Rect frame = found->second;
    const Rect core = frame.insetBy(slotTolerance, slotTolerance);
    bool liesOver = false;
    for (const std::uint32_t other : candidateIDs) {
      const auto otherFrame = frames.find(other);
      if (other != candidate.id && otherFrame != frames.end() && otherFrame->second.intersects(core)) liesOver = true;
    }
    if (!candidate.strayed && !liesOver) continue;
    log_.log(foundation::LogLevel::notice, logCategory,
             "窗口 " + std::to_string(candidate.id) + " 不在自己的格子里（偏出=" + hidinglog::boolean(candidate.strayed) +
                 " 压住别人=" + hidinglog::boolean(liesOver) + "）：实际 " + hidinglog::describe(frame) + "，格子 " +
                 hidinglog::describe(candidate.slot.frame));
    const SlotRepair repair = co_await moveToFreshSlot(candidate.id, frame);
    if (const auto* moved = std::get_if<SlotRepair::Moved>(&repair.value)) {
      frames[candidate.id] = moved->frame;
    } else if (std::holds_alternative<SlotRepair::Failed>(repair.value)) {
      log_.error(logCategory, "隐藏失败：窗口 " + std::to_string(candidate.id) + " 偏出舞台格子且换不了新格子，放回原位");
      const ManagedWindow* window = entry(candidate.id);
      const bool keepAutoHideWatch = window != nullptr && window->hasAutoHidePin();
      (void)co_await revealToOriginalOrigin(candidate.id, keepAutoHideWatch);
      const std::optional<AppWindow> current = co_await windows_->window(candidate.id);
      if (current) {
        frames[candidate.id] = current->frame;
      } else {
        frames.erase(candidate.id);
      }
    } else {
      frames.erase(candidate.id);
    }
  }
}

runtime::Async<SourceHidingManager::SlotRepair> SourceHidingManager::moveToFreshSlot(std::uint32_t windowID,
                                                                                   Rect frame) {
  if (isStopped_) co_return SlotRepair{SlotRepair::Skipped{}};
  const ManagedWindow* window = entry(windowID);
  if (window == nullptr || window->isBusy() || window->pins.empty() || window->placement.hidden() == nullptr) {
    co_return SlotRepair{SlotRepair::Skipped{}};
  }
  const Placement::Hidden old = *window->placement.hidden();
  const auto generation = beginOperation(windowID);
  if (!generation) co_return SlotRepair{SlotRepair::Skipped{}};
  ManagedWindow* moving = entry(windowID);
  moving->moving = true;
  moving->settlingUntil = env_.now() + timing_.ownChangeGrace;
  managedDidChange();

  std::optional<StageSlot> reserved;
  std::optional<StagePosition> reached;
  AppWindow prepared = moving->window;
  prepared.frame = frame;
  const Result<StageSlot, StageError> lease = co_await stage_->reserve(frame.size);
  if (lease) {
    reserved = *lease;
    if (isCurrentOperation(*generation, windowID)) {
      reached = co_await moveOntoStage(prepared, *reserved);
      if (reached && !isCurrentOperation(*generation, windowID)) reached.reset();
    }
  }
  if (reached) {
    const ManagedWindow* current = entry(windowID);
    const std::optional<Size> originalSize = current != nullptr ? current->hiddenOriginalSize : std::nullopt;
    const HiddenWindowRecord record{windowID,           prepared.pid,          prepared.bundleID,
                                    old.originalOrigin, originalSize,          reached->slot.frame,
                                    reached->slot.frame.origin, dateOf(env_.wallNow())};
    (void)store_.upsert(record);
    if (ManagedWindow* placed = entry(windowID)) {
      placed->window = prepared;
      placed->window.frame = reached->frame;
      placed->placement = Placement{Placement::Hidden{reached->slot, old.originalOrigin, old.takenOver}};
      managedDidChange();
    }
    co_await giveSlotBack(old.slot);
    log_.log(foundation::LogLevel::notice, logCategory,
             "窗口 " + std::to_string(windowID) + " 偏出舞台格子，已换到新格子 " + std::to_string(reached->slot.id));
    endOperation(*generation, windowID);
    co_return SlotRepair{SlotRepair::Moved{reached->frame}};
  }
  if (reserved) co_await giveSlotBack(*reserved);
  const bool stillCurrent = isCurrentOperation(*generation, windowID);
  endOperation(*generation, windowID);
  if (stillCurrent) co_return SlotRepair{SlotRepair::Failed{}};
  co_return SlotRepair{SlotRepair::Skipped{}};
}

}  // namespace zelvora
