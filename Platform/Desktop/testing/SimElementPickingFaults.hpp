// SimElementPickingFaults: the testing side of the simulated desktop for element picking. It
// prepares the answers of an application's hit test, keeps attribute writes from taking effect,
// runs a test's hook at the n-th Accessibility read (to cancel or interleave work at an exact
// point of a search), and reads back the Accessibility reads and the values written. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Desktop/sim/Sim.hpp"

namespace zelvora::desktop {

class SimElementPickingFaults {
 public:
  explicit SimElementPickingFaults(Sim& sim) : sim_(sim) {}

  // The application's hit test answers this element (or this error) wherever it is asked.
  void answerHitTest(std::int32_t pid, ElementRef element);
  void failHitTest(std::int32_t pid, AXError error);
  // Writes of the attribute to the element are recorded and answered with `answer`, but leave
  // the value as it was.
  void makeWritesIneffective(ElementRef element, const std::string& attribute, AXError answer = AXError::success);
  // Runs `hook` when the read with this number (counted from the desktop's start, 1 for the first)
  // is asked, before it is answered; outside the desktop's lock, on the thread that reads.
  void onRead(std::size_t readNumber, std::function<void()> hook);

  // Attribute reads, single and batched, and application hit tests asked so far.
  std::size_t accessibilityReads() const;
  // Every value written to the attribute of the element, in order, effective or not.
  std::vector<AXValue> writtenValues(ElementRef element, const std::string& attribute) const;

 private:
  template <class Work>
  auto withState(Work work) const;

  Sim& sim_;
};

}  // namespace zelvora::desktop
