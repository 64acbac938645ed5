// The extension install guide's stages and the state machine that decides when its card shows and
// when a run ends. Plain values, no clock of their own: the owner passes the time (seconds of the
// continuous clock) to every step. Main actor.
#pragma once

#include <optional>

namespace zelvora {

enum class ExtensionGuideStage {
  waiting,    // the extension has not connected yet
  connected,  // it has; the card confirms it for a moment
};

struct ExtensionGuideFlow {
  // How long a run waits for a browser window before it gives up, while the card never showed.
  static constexpr double chromeWindowWait = 30;
  // How long the connected card stays on screen.
  static constexpr double connectedLinger = 2;

  ExtensionGuideStage stage = ExtensionGuideStage::waiting;
  // The card showed in this run; stays true while it hides for lack of a window.
  bool isVisible = false;
  // Once true, nothing changes any more.
  bool isFinished = false;
  double startedAt = 0;
  bool hasSeenChromeRunning = false;
  std::optional<double> connectedAt;

  explicit ExtensionGuideFlow(double now) : startedAt(now) {}

  // One poll.
  void update(double now, bool isChromeRunning, bool hasChromeWindow);
  // The extension connected; a second connection does not move the time.
  void markConnected(double now);

  friend bool operator==(const ExtensionGuideFlow&, const ExtensionGuideFlow&) = default;
};

}  // namespace zelvora
