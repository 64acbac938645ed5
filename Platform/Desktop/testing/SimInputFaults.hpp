// SimInputFaults: the testing side of the simulated desktop's input. It injects the refusals a
// real desktop gives (event taps refused for want of permission, hot keys held by another program
// or refused outright) and reads back what the code under test put in place. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "Platform/Desktop/sim/Sim.hpp"

namespace zelvora::desktop {

class SimInputFaults {
 public:
  explicit SimInputFaults(Sim& sim) : sim_(sim) {}

  // --- Hot keys ---
  // Another program holds the combination: registering it answers kHotKeyExists, and presses of
  // it go to that program.
  void holdHotKeyElsewhere(std::int32_t pid, std::uint32_t keyCode, std::uint32_t modifiers);
  // Registering the combination answers `status`; kHotKeyNoError answers success without a
  // reference.
  void refuseHotKey(std::uint32_t keyCode, std::uint32_t modifiers, HotKeyStatus status);
  // This program's press callbacks in place now, and how many were ever installed.
  std::size_t pressHandlerCount() const;
  std::size_t pressHandlersInstalled() const;
  // This program's registered hot keys.
  std::vector<SimHotKeyInfo> ownHotKeys() const;
  // Successful unregistrations of this program's hot keys.
  std::size_t hotKeyUnregistrations() const;

  // --- Event taps ---
  // Creating a tap is refused, as for a program that may not filter input.
  void refuseEventTaps(bool refuse);
  // Every tap asked for, created or refused, in order.
  std::vector<SimTapRequest> tapRequests() const;
  // The live taps, in the order events pass them.
  std::vector<SimTapInfo> liveTaps() const;
  std::size_t tapInvalidations() const;

  // --- Workspace ---
  // How often the running applications with this bundle identifier were asked for.
  std::size_t bundleLookups(std::string_view bundleID) const;

 private:
  template <class Work>
  auto withState(Work work) const;

  Sim& sim_;
};

}  // namespace zelvora::desktop
