// The simulated desktop's state of workspace observation: hide subscribers, Accessibility observers,
// global event monitors, the pointer's warps and the preference domains of other applications.
// Internal to the simulated desktop and its testing side; always used under Sim's lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Desktop/AccessibilityObservers.hpp"
#include "Platform/Desktop/EventMonitors.hpp"
#include "Platform/Desktop/Workspace.hpp"
#include "Platform/Foundation/UserDefaults.hpp"

namespace zelvora::desktop::detail {

struct SimHideSubscriber {
  runtime::Executor executor;
  std::function<void(RunningApplication)> handler;
  std::shared_ptr<std::atomic<bool>> active;
};

struct SimAXObserver {
  std::int32_t pid = 0;
  AXObserverCallback callback;
  std::optional<runtime::Executor> executor;
  std::set<std::pair<std::uint64_t, std::string>> notifications;  // (element node, name)
  std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
};

struct SimEventMonitor {
  std::uint64_t eventMask = 0;
  runtime::Executor executor;
  GlobalEventHandler handler;
  std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
};

struct SimWorkspaceEventsState {
  std::uint64_t nextSubscriber = 1;
  std::map<std::uint64_t, SimHideSubscriber> hideSubscribers;

  AXObserverRef nextObserver = 1;
  std::map<AXObserverRef, SimAXObserver> axObservers;
  std::map<std::int32_t, AXError> failingObserverCreation;  // by pid
  std::map<std::int32_t, AXError> forcedNotificationAnswers;  // by pid
  std::size_t observersCreated = 0;

  EventMonitorRef nextMonitor = 1;
  std::map<EventMonitorRef, SimEventMonitor> monitors;
  bool refuseMonitors = false;
  std::vector<std::uint64_t> monitorRequests;  // every mask asked for, refused ones included

  bool pointerUnreadable = false;
  std::vector<Point> warps;
  std::vector<bool> associations;

  std::map<std::string, foundation::UserDefaults, std::less<>> suites;
  bool suitesUnavailable = false;
};

}  // namespace zelvora::desktop::detail
