// SimFaults: the testing side of the simulated desktop. It injects the faults that a real desktop
// shows (refused permission, unreadable attributes, failed batches, slow or hung applications,
// window-list entries without some fields, windows that do not go where they are sent) and reads
// back what the code under test asked of the desktop. Any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/sim/SimVirtualDisplayModel.hpp"
#include "Platform/Runtime/Clocks.hpp"

namespace zelvora::runtime {
class TestEnv;
}

namespace zelvora::desktop {

enum class EntryField { ownerPID, layer, alpha, number, bounds, name, ownerName, isOnscreen };

class SimFaults {
 public:
  explicit SimFaults(Sim& sim) : sim_(sim) {}

  // --- Accessibility ---
  void setTrusted(bool trusted);
  // Reads and writes of this attribute fail with `error`; batched reads give its error entry.
  void failAttribute(ElementRef element, const std::string& attribute, AXError error);
  // Batched reads of the element fail as a whole.
  void failBatchedReads(ElementRef element, AXError error);
  // The application answers every request only after `delay`; the time is charged, not waited.
  void makeSlow(std::int32_t pid, runtime::Duration delay);
  // The application answers nothing: each request ends with cannotComplete after the messaging
  // time-out, which is charged, not waited.
  void makeHung(std::int32_t pid);
  void makeResponsive(std::int32_t pid);
  // Every attribute read, single or batched, takes `cost` whatever it answers.
  void setReadCost(runtime::Duration cost);
  // From now on the time answers take (read cost, slow and hung applications) is consumed on
  // env's clock inside the call that asked (TestEnv::consume), so time budgets run out after a
  // known number of reads. Without it the time is only counted. `env` must outlive the Sim.
  void spendTimeOn(runtime::TestEnv& env);
  void setWindowNumberLookupAvailable(bool available);
  // The window-number lookup of this element answers `error` and `number`.
  void answerWindowNumber(ElementRef element, AXError error, std::uint32_t number);

  // --- Window server and displays ---
  void omitField(WindowNumber window, EntryField field);
  // The window list gives this number for the window (one that may not fit 32 bits).
  void listNumber(WindowNumber window, std::int64_t listed);
  // The window list gives the on-screen mark as this number instead of a flag.
  void listOnscreenAsNumber(WindowNumber window, std::int64_t mark);
  void failWindowList(bool fails);
  void failActiveDisplays(bool fails);
  void setScreensAvailable(bool available);
  // A move lands `offset` away from where it was sent; a resize `offset` larger.
  void landMovesOff(WindowNumber window, Point offset);
  void landResizesOff(WindowNumber window, Size offset);
  void ignoreMoves(WindowNumber window);
  void ignoreResizes(WindowNumber window);

  // --- Workspace ---
  // Opening applications completes only when completePendingOpens() is called.
  void holdOpens(bool hold);
  void completePendingOpens();

  // --- Virtual displays ---
  void setVirtualDisplayBehaviour(SimVirtualDisplayBehaviour behaviour);
  // Every descriptor offered, refused ones included, and every settings application, in order.
  std::vector<VirtualDisplayDescriptor> virtualDisplayDescriptors() const;
  std::vector<VirtualDisplaySettings> virtualDisplaySettings() const;
  std::size_t completedDisplayConfigurations() const;

  // --- Browser automation ---
  void allowAutomation(const std::string& bundleID, bool allowed);
  // Every automation check: (application identifier, whether the user could be asked).
  std::vector<std::pair<std::string, bool>> automationChecks() const;

  // --- What was asked ---
  std::size_t singleReads(ElementRef element) const;
  std::size_t batchedReads(ElementRef element) const;
  std::size_t writes(ElementRef element, const std::string& attribute) const;
  std::vector<std::string> actions(ElementRef element) const;
  std::vector<std::pair<std::string, OpenConfiguration>> opens() const;
  std::vector<std::int32_t> activationYields() const;
  // The time answers took in total: read costs and slow and hung applications.
  runtime::Duration timeSpentAnswering() const;

 private:
  template <class Work>
  auto withState(Work work) const;

  Sim& sim_;
};

}  // namespace zelvora::desktop
