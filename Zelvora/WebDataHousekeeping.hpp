// WebDataHousekeeping: decides when the web data janitor may delete the stores no web pin uses. It
// hands the janitor the coordinator's set of stores to keep whenever that set changes (never while
// the coordinator does not know every pin), lifts the lost-pins caution once every existing store
// belongs to a current web pin, and runs the user's command to clear all web data. Made by the pin
// windows' parts; main actor only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "PinUI/WebDataStoreJanitor.hpp"
#include "Platform/Base/Uuid.hpp"

namespace zelvora {

class WebDataHousekeeping {
 public:
  static constexpr const char* resumedLine = "lost pins: all web data stores accounted for, resuming cleanup";

  // What it reads of the pin coordinator, asked at each use.
  struct Coordinator {
    // The stores the pins use; none while not every pin is known.
    std::function<std::optional<std::set<Uuid>>()> webDataStoresToKeep;
    // The archive is restored, nothing was preserved undecoded, and the lost-pins marker exists.
    std::function<bool()> mayHaveLostWebData;
    std::function<bool()> knowsAllPins;
    // Removes the lost-pins marker.
    std::function<void()> markLostWebDataAccountedFor;
  };

  struct Services {
    WebDataStoreJanitor& janitor;
    Coordinator coordinator;
    // A line for the log file.
    std::function<void(const std::string&)> log;
    // Asks the user whether to clear all web data; true when confirmed.
    std::function<bool()> confirmClearWebData;
  };

  explicit WebDataHousekeeping(Services services);
  WebDataHousekeeping(const WebDataHousekeeping&) = delete;
  WebDataHousekeeping& operator=(const WebDataHousekeeping&) = delete;

  // At the end of every synchronisation with the pins: `liveWebStores` are the stores of the current
  // web pins (none before the first list of pins).
  void updateWebDataCleanup(std::optional<std::set<Uuid>> liveWebStores);
  // The user's command: asks first, then wipes the data of the live web pins' stores and runs
  // `reloadAll` once that is done. Nothing happens when the user declines.
  void clearWebData(std::function<void()> reloadAll);

  // The set last handed to the janitor; none before the first hand-over.
  const std::optional<std::set<Uuid>>& storesKeptByJanitor() const { return storesKeptByJanitor_; }

 private:
  void handOverKeepSet();
  void resumeWebDataCleanupIfNothingIsOrphaned(std::set<Uuid> live);

  Services services_;
  std::optional<std::set<Uuid>> liveWebStores_;
  std::optional<std::set<Uuid>> storesKeptByJanitor_;
  // What the janitor's answers hold: this object while it lives.
  std::shared_ptr<WebDataHousekeeping*> self_;
};

}  // namespace zelvora
