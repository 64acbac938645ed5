// ModalSessions: counts the modal sessions open now (they nest) and keeps the work that waits for
// the last one to end (default-mode timer ticks). Main actor only.
#pragma once

#include <functional>
#include <vector>

#include "Platform/UI/Model/MainQueue.hpp"

namespace zelvora::ui {

class ModalSessions {
 public:
  explicit ModalSessions(MainQueue& queue) : queue_(queue) {}

  // Open while it lives: construct one for the length of a session.
  class Scope {
   public:
    explicit Scope(ModalSessions& sessions) : sessions_(sessions) { ++sessions_.depth_; }
    ~Scope() { sessions_.leave(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    ModalSessions& sessions_;
  };

  int depth() const { return depth_; }
  // Runs `work` on the turn after the last open session ends (on the next turn when none is open).
  void afterSessions(std::function<void()> work);

 private:
  void leave();

  MainQueue& queue_;
  int depth_ = 0;
  std::vector<std::function<void()>> waiting_;
};

}  // namespace zelvora::ui
