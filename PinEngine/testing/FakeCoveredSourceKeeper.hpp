// FakeCoveredSourceKeeper: a covered-source keeper for coordinator tests. It keeps the bindings a
// real keeper would (a window keeps drawing while the feature is on and some pin is bound to it)
// and counts what it was asked. Test thread only.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "PinEngine/CoveredSourceKeeping.hpp"

namespace zelvora::testing {

class FakeCoveredSourceKeeper final : public CoveredSourceKeeping {
 public:
  bool isEnabled() const override { return enabled; }
  void setEnabled(bool value) override {
    enabledChanges.push_back(value);
    enabled = value;
    if (!value) bindings.clear();
  }
  void bind(const PinID& pin, std::uint32_t windowID) override {
    bindCalls.emplace_back(pin, windowID);
    bindings[pin] = windowID;
  }
  void unbind(const PinID& pin) override {
    unbound.push_back(pin);
    bindings.erase(pin);
  }
  bool keepsDrawing(std::uint32_t windowID) const override {
    if (!enabled) return false;
    for (const auto& [pin, window] : bindings) {
      if (window == windowID) return true;
    }
    return false;
  }
  void restoreAll() override {
    ++restoreAllCount;
    bindings.clear();
  }

  bool enabled = true;
  std::map<PinID, std::uint32_t> bindings;
  std::vector<std::pair<PinID, std::uint32_t>> bindCalls;
  std::vector<PinID> unbound;
  std::vector<bool> enabledChanges;
  int restoreAllCount = 0;
};

}  // namespace zelvora::testing
