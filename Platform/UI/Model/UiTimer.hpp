// UiTimer: a main-actor timer on the project clock, in one of two run-loop modes. A common-mode
// timer fires inside modal sessions too; a default-mode tick that falls due while a session is
// open waits, and fires once after the session ends (several missed ticks fire once). Repeating
// timers keep to their schedule. invalidate() or dropping the timer stops it for good.
// Main actor only.
#pragma once

#include <functional>
#include <memory>

#include "Platform/UI/Model/MainQueue.hpp"
#include "Platform/UI/Model/ModalSessions.hpp"

namespace zelvora::ui {

enum class RunLoopMode { defaultMode, common };

class UiTimer : public std::enable_shared_from_this<UiTimer> {
 public:
  struct Options {
    runtime::Duration interval{};
    runtime::Duration tolerance{};
    bool repeats = false;
    RunLoopMode mode = RunLoopMode::defaultMode;
  };

  // Starts at once: the first tick comes one interval from now.
  static std::shared_ptr<UiTimer> scheduled(MainQueue& queue, ModalSessions& sessions, Options options,
                                            std::function<void(UiTimer&)> tick);
  ~UiTimer();
  UiTimer(const UiTimer&) = delete;
  UiTimer& operator=(const UiTimer&) = delete;

  // Ticks now, outside the schedule (a one-shot timer is then done).
  void fire();
  void invalidate();
  bool isValid() const { return valid_; }
  const Options& options() const { return options_; }

 private:
  UiTimer(MainQueue& queue, ModalSessions& sessions, Options options, std::function<void(UiTimer&)> tick);
  void scheduleNext();
  void due();

  MainQueue& queue_;
  ModalSessions& sessions_;
  Options options_;
  std::function<void(UiTimer&)> tick_;
  runtime::Instant nextDeadline_;
  ScheduledWork pending_;
  bool valid_ = true;
  bool heldForSession_ = false;
};

}  // namespace zelvora::ui
