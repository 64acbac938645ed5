// The covered-source keeper: bindings, the switch-offs behind the journal, the switch-ons, and the
// retry loop for windows that are covered now or whose switch-on has not succeeded yet.
#include "PinEngine/CoveredSourceKeeper.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <system_error>
#include <vector>

#include "Platform/Foundation/AtomicFile.hpp"
#include "Platform/Runtime/Sleep.hpp"

// g++ 12 takes asio's recycling allocator of these coroutines' frames for a mismatched delete; the
// frames are allocated and freed by the same awaitable_frame_base operators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace zelvora {

namespace {

// The window numbers of a journal: any JSON array of unsigned 32-bit numbers; nothing otherwise.
std::optional<std::set<std::uint32_t>> decodeJournal(const std::string& bytes) {
  const nlohmann::json json = nlohmann::json::parse(bytes, nullptr, false);
  if (json.is_discarded() || !json.is_array()) return std::nullopt;
  std::set<std::uint32_t> windows;
  for (const nlohmann::json& item : json) {
    if (!item.is_number_unsigned()) return std::nullopt;
    const auto value = item.get<std::uint64_t>();
    if (value > UINT32_MAX) return std::nullopt;
    windows.insert(static_cast<std::uint32_t>(value));
  }
  return windows;
}

}  // namespace

std::filesystem::path CoveredSourceKeeper::defaultStoreURL(const EngineDataFolder& dataFolder) {
  return dataFolder.path / journalFileName;
}

std::shared_ptr<CoveredSourceKeeper> CoveredSourceKeeper::make(
    runtime::Env& env, std::shared_ptr<OcclusionNotificationSwitch> notifications,
    std::shared_ptr<WindowVisibility> visibility, std::filesystem::path storeURL, runtime::Duration retryInterval,
    bool enabled, std::function<bool(std::uint32_t)> isWindowGone, EngineLog log) {
  auto keeper = std::make_shared<CoveredSourceKeeper>(env, std::move(notifications), std::move(visibility),
                                                      std::move(storeURL), retryInterval, enabled,
                                                      std::move(isWindowGone), std::move(log));
  std::lock_guard guard(keeper->lock_);
  keeper->retryRestoresLocked();
  const bool journalOpen = keeper->notifications_ && !keeper->loadedJournal_ && !keeper->journalUnrecoverable_;
  if (journalOpen || !keeper->pendingRestore_.empty()) keeper->scheduleRetryLocked();
  return keeper;
}

CoveredSourceKeeper::CoveredSourceKeeper(runtime::Env& env, std::shared_ptr<OcclusionNotificationSwitch> notifications,
                                         std::shared_ptr<WindowVisibility> visibility, std::filesystem::path storeURL,
                                         runtime::Duration retryInterval, bool enabled,
                                         std::function<bool(std::uint32_t)> isWindowGone, EngineLog log)
    : env_(env),
      notifications_(std::move(notifications)),
      visibility_(std::move(visibility)),
      storeURL_(std::move(storeURL)),
      isWindowGone_(std::move(isWindowGone)),
      retryInterval_(retryInterval),
      log_(std::move(log)),
      enabled_(enabled) {}

CoveredSourceKeeper::~CoveredSourceKeeper() {
  if (retryTask_) retryTask_->cancel();
}

bool CoveredSourceKeeper::isEnabled() const {
  std::lock_guard guard(lock_);
  return enabled_;
}

void CoveredSourceKeeper::setEnabled(bool enabled) {
  std::lock_guard guard(lock_);
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (!enabled) restoreAllLocked();
}

void CoveredSourceKeeper::bind(PinID pin, std::uint32_t windowID) {
  std::lock_guard guard(lock_);
  if (!notifications_ || !enabled_ || journalUnrecoverable_) return;
  const auto bound = windowByPin_.find(pin);
  if (bound != windowByPin_.end() && bound->second == windowID) return;
  unbindLocked(pin);
  windowByPin_[pin] = windowID;
  pinsByWindow_[windowID].insert(pin);
  if (suppressed_.count(windowID) != 0 || waiting_.count(windowID) != 0) return;
  if (trySuppressLocked(windowID)) return;
  waiting_.insert(windowID);
  scheduleRetryLocked();
}

void CoveredSourceKeeper::unbind(PinID pin) {
  std::lock_guard guard(lock_);
  unbindLocked(pin);
}

bool CoveredSourceKeeper::keepsDrawing(std::uint32_t windowID) const {
  std::lock_guard guard(lock_);
  return suppressed_.count(windowID) != 0;
}

void CoveredSourceKeeper::restoreAll() {
  std::lock_guard guard(lock_);
  restoreAllLocked();
}

bool CoveredSourceKeeper::isRetryScheduled() const {
  std::lock_guard guard(lock_);
  return retryTask_.has_value();
}

bool CoveredSourceKeeper::trySuppressLocked(std::uint32_t windowID) {
  if (!loadedJournal_ || pendingRestore_.count(windowID) != 0) return false;
  if (!visibility_->isUnobscured(windowID)) return false;
  std::set<std::uint32_t> listed = journalledLocked();
  listed.insert(windowID);
  // Listed before it is switched off, so that no run leaves a window off unlisted.
  if (!save(listed)) return false;
  if (notifications_->setNotificationsEnabled(false, windowID)) {
    suppressed_.insert(windowID);
    return true;
  }
  (void)save(journalledLocked());
  log_.error(logCategory, "关闭遮挡通知失败：window=" + std::to_string(windowID));
  return true;  // given up: not retried
}

void CoveredSourceKeeper::restoreLocked(std::uint32_t windowID) {
  const bool switchedOn = notifications_->setNotificationsEnabled(true, windowID);
  if (!switchedOn && !isWindowGone_(windowID)) return;
  pendingRestore_.erase(windowID);
  (void)save(journalledLocked());
}

void CoveredSourceKeeper::unbindLocked(PinID pin) {
  const auto bound = windowByPin_.find(pin);
  if (bound == windowByPin_.end()) return;
  const std::uint32_t windowID = bound->second;
  windowByPin_.erase(bound);
  auto pins = pinsByWindow_.find(windowID);
  if (pins != pinsByWindow_.end()) {
    pins->second.erase(pin);
    if (!pins->second.empty()) return;
    pinsByWindow_.erase(pins);
  }
  waiting_.erase(windowID);
  if (suppressed_.erase(windowID) == 0) return;
  pendingRestore_.insert(windowID);
  restoreLocked(windowID);
  if (!pendingRestore_.empty()) scheduleRetryLocked();
}

void CoveredSourceKeeper::restoreAllLocked() {
  if (retryTask_) {
    retryTask_->cancel();
    retryTask_.reset();
  }
  pendingRestore_.insert(suppressed_.begin(), suppressed_.end());
  suppressed_.clear();
  retryRestoresLocked();
  if (!pendingRestore_.empty()) scheduleRetryLocked();
  waiting_.clear();
  pinsByWindow_.clear();
  windowByPin_.clear();
}

void CoveredSourceKeeper::retryRestoresLocked() {
  // Without the switch nothing was ever switched off, in this run or an earlier one.
  if (!notifications_) return;
  if (!loadedJournal_) {
    loadJournalLocked();
    if (!loadedJournal_) return;
  }
  const std::set<std::uint32_t> pending = pendingRestore_;
  for (const std::uint32_t windowID : pending) {
    const bool switchedOn = notifications_->setNotificationsEnabled(true, windowID);
    if (!switchedOn && !isWindowGone_(windowID)) continue;
    pendingRestore_.erase(windowID);
    (void)save(journalledLocked());
  }
}

void CoveredSourceKeeper::loadJournalLocked() {
  if (journalUnrecoverable_) return;
  const auto bytes = foundation::readWholeFile(storeURL_);
  if (!bytes && bytes.error().isNoSuchFile()) {
    pendingRestore_.clear();
    loadedJournal_ = true;
    journalReadFailures_ = 0;
    return;
  }
  if (!bytes) {
    ++journalReadFailures_;
    if (journalReadFailures_ >= maxJournalReadFailures) {
      journalUnrecoverable_ = true;
      log_.error(logCategory, "连续 " + std::to_string(journalReadFailures_) + " 次读取遮挡通知日志失败，停止重试：" +
                                  bytes.error().description());
    }
    return;
  }
  std::optional<std::set<std::uint32_t>> windows = decodeJournal(*bytes);
  if (!windows) {
    journalUnrecoverable_ = true;
    log_.error(logCategory, "遮挡通知恢复日志损坏，保留原文件并停用本次运行的遮挡通知抑制");
    return;
  }
  pendingRestore_ = std::move(*windows);
  loadedJournal_ = true;
  journalReadFailures_ = 0;
}

std::set<std::uint32_t> CoveredSourceKeeper::journalledLocked() const {
  std::set<std::uint32_t> listed = suppressed_;
  listed.insert(pendingRestore_.begin(), pendingRestore_.end());
  return listed;
}

bool CoveredSourceKeeper::save(const std::set<std::uint32_t>& windows) const {
  if (windows.empty()) {
    std::error_code error;
    std::filesystem::remove(storeURL_, error);
    if (!error) return true;
    log_.error(logCategory, "写入遮挡通知恢复记录失败：" + error.message());
    return false;
  }
  // A set iterates in ascending order; dump() writes the compact form.
  const std::string bytes = nlohmann::json(std::vector<std::uint32_t>(windows.begin(), windows.end())).dump();
  const auto written = foundation::writeFileAtomically(storeURL_, bytes);
  if (written) return true;
  log_.error(logCategory, "写入遮挡通知恢复记录失败：" + written.error().description());
  return false;
}

void CoveredSourceKeeper::scheduleRetryLocked() {
  if (retryTask_) return;
  std::weak_ptr<CoveredSourceKeeper> weakKeeper = weak_from_this();
  runtime::Env* env = &env_;
  const runtime::Duration interval = retryInterval_;
  auto loop = [weakKeeper, env, interval]() { return retryLoop(weakKeeper, env, interval); };
  retryTask_ = runtime::spawn(env_, env_.concurrent(), "covered source keeper retry", std::move(loop));
}

runtime::Async<void> CoveredSourceKeeper::retryLoop(std::weak_ptr<CoveredSourceKeeper> weakKeeper, runtime::Env* env,
                                                    runtime::Duration interval) {
  while (true) {
    const runtime::SleepResult slept = co_await runtime::sleep(*env, interval);
    if (slept == runtime::SleepResult::cancelled) co_return;
    std::shared_ptr<CoveredSourceKeeper> keeper = weakKeeper.lock();
    if (!keeper) co_return;
    const bool goOn = keeper->retryWaiting();
    if (!goOn) co_return;
    const bool cancelled = co_await runtime::isCancelled();
    if (cancelled) co_return;
  }
}

bool CoveredSourceKeeper::retryWaiting() {
  std::lock_guard guard(lock_);
  retryRestoresLocked();
  if (journalUnrecoverable_) waiting_.clear();
  const std::set<std::uint32_t> candidates = waiting_;
  for (const std::uint32_t windowID : candidates) {
    if (trySuppressLocked(windowID)) waiting_.erase(windowID);
  }
  const bool journalSettled = loadedJournal_ || journalUnrecoverable_;
  if (journalSettled && waiting_.empty() && pendingRestore_.empty()) {
    retryTask_.reset();
    return false;
  }
  return true;
}

}  // namespace zelvora
