// CoveredSourceKeeper: keeps covered source windows of capture pins drawing by switching the
// window server's occlusion notifications off for each pinned source, and back on when no pin
// needs the window any more, when the feature is turned off and when the program ends. A window is
// switched off only while it is visible and uncovered, and only after it is listed in the journal
// "occlusion-suppressed.json", which the next launch reads to switch back on whatever a run that
// ended abruptly left off. Made by make() and held by shared pointer (its retry loop holds it
// weakly); every member may be called from any thread and takes one lock for its whole duration.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include "PinCore/PinID.hpp"
#include "PinCore/WindowPorts.hpp"
#include "PinEngine/EngineDataFolder.hpp"
#include "PinEngine/EngineLog.hpp"
#include "Platform/Runtime/Env.hpp"
#include "Platform/Runtime/Task.hpp"

namespace zelvora {

class CoveredSourceKeeper : public std::enable_shared_from_this<CoveredSourceKeeper> {
 public:
  static constexpr const char* logCategory = "occlusion";
  static constexpr const char* journalFileName = "occlusion-suppressed.json";
  // Failed journal reads in a row after which the journal is given up for the run.
  static constexpr int maxJournalReadFailures = 5;

  // "occlusion-suppressed.json" in the data folder.
  static std::filesystem::path defaultStoreURL(const EngineDataFolder& dataFolder);

  // Reads the journal, switches the windows listed there back on (enabled or not), and starts the
  // retry loop when something is left to do. Without a switch (absent on this system) every call
  // does nothing.
  static std::shared_ptr<CoveredSourceKeeper> make(runtime::Env& env,
                                                   std::shared_ptr<OcclusionNotificationSwitch> notifications,
                                                   std::shared_ptr<WindowVisibility> visibility,
                                                   std::filesystem::path storeURL, runtime::Duration retryInterval,
                                                   bool enabled, std::function<bool(std::uint32_t)> isWindowGone,
                                                   EngineLog log);
  CoveredSourceKeeper(runtime::Env& env, std::shared_ptr<OcclusionNotificationSwitch> notifications,
                      std::shared_ptr<WindowVisibility> visibility, std::filesystem::path storeURL,
                      runtime::Duration retryInterval, bool enabled, std::function<bool(std::uint32_t)> isWindowGone,
                      EngineLog log);
  CoveredSourceKeeper(const CoveredSourceKeeper&) = delete;
  CoveredSourceKeeper& operator=(const CoveredSourceKeeper&) = delete;
  ~CoveredSourceKeeper();

  bool isEnabled() const;
  // Turning the feature off switches every window back on and forgets every binding.
  void setEnabled(bool enabled);
  void bind(PinID pin, std::uint32_t windowID);
  void unbind(PinID pin);
  // True exactly while the window's notifications are off for a pin.
  bool keepsDrawing(std::uint32_t windowID) const;
  void restoreAll();
  bool isRetryScheduled() const;

 private:
  // One pass of the retry loop; false when nothing is left to retry (the loop ends).
  bool retryWaiting();
  static runtime::Async<void> retryLoop(std::weak_ptr<CoveredSourceKeeper> weakKeeper, runtime::Env* env,
                                        runtime::Duration interval);

  // --- With the lock held. ---
  bool trySuppressLocked(std::uint32_t windowID);
  void restoreLocked(std::uint32_t windowID);
  void unbindLocked(PinID pin);
  void restoreAllLocked();
  void retryRestoresLocked();
  void loadJournalLocked();
  void scheduleRetryLocked();
  std::set<std::uint32_t> journalledLocked() const;
  bool save(const std::set<std::uint32_t>& windows) const;

  runtime::Env& env_;
  const std::shared_ptr<OcclusionNotificationSwitch> notifications_;
  const std::shared_ptr<WindowVisibility> visibility_;
  const std::filesystem::path storeURL_;
  const std::function<bool(std::uint32_t)> isWindowGone_;
  const runtime::Duration retryInterval_;
  const EngineLog log_;

  mutable std::mutex lock_;
  std::map<std::uint32_t, std::set<PinID>> pinsByWindow_;
  std::map<PinID, std::uint32_t> windowByPin_;
  std::set<std::uint32_t> suppressed_;
  std::set<std::uint32_t> pendingRestore_;
  bool loadedJournal_ = false;
  bool journalUnrecoverable_ = false;
  int journalReadFailures_ = 0;
  std::set<std::uint32_t> waiting_;
  std::optional<runtime::TaskHandle> retryTask_;
  bool enabled_;
};

}  // namespace zelvora
