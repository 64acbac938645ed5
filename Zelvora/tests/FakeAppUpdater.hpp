// FakeAppUpdater: an updater that counts the checks asked of it and may refuse to turn its automatic
// checks off, as a real one can. Test thread only.
#pragma once

#include "Zelvora/AppUpdater.hpp"

namespace zelvora::testing {

class FakeAppUpdater final : public AppUpdater {
 public:
  bool automaticChecks = true;
  // Keeps automatic checks on whatever is asked.
  bool refusesToStopChecking = false;
  int checks = 0;

  bool automaticallyChecksForUpdates() const override { return automaticChecks; }
  void setAutomaticallyChecksForUpdates(bool enabled) override {
    automaticChecks = enabled || refusesToStopChecking;
  }
  void checkForUpdates() override { ++checks; }
};

}  // namespace zelvora::testing
