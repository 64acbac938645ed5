// RerunOnce: the state of work that runs one at a time and, when asked again while it runs, runs
// once more after the running pass ends, however often it was asked meanwhile. It holds no lock:
// its owner guards it as it guards the state the work reads. Any thread, under the owner's guard.
#pragma once

namespace zelvora::runtime {

class RerunOnce {
 public:
  // Starts a pass when none runs (true: the caller runs it); while one runs, changes nothing.
  bool start() {
    if (running_) return false;
    running_ = true;
    return true;
  }
  // While a pass runs, owes one more pass after it; when none runs, does nothing.
  void askAgain() {
    if (running_) again_ = true;
  }
  // Starts a pass, or owes one more when one runs: true when the caller runs it now.
  bool startOrAskAgain() {
    if (start()) return true;
    askAgain();
    return false;
  }
  // Ends the running pass. True when another is owed and `mayRunAgain` allows it: that pass has
  // then begun and the caller runs it. Otherwise the work is idle and nothing is owed.
  bool finishPass(bool mayRunAgain = true) {
    const bool again = again_ && mayRunAgain;
    again_ = false;
    running_ = again;
    return again;
  }
  bool isRunning() const { return running_; }

 private:
  bool running_ = false;
  bool again_ = false;
};

}  // namespace zelvora::runtime
