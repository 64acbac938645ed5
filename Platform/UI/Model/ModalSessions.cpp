#include "Platform/UI/Model/ModalSessions.hpp"

#include <utility>

namespace zelvora::ui {

void ModalSessions::afterSessions(std::function<void()> work) {
  if (depth_ == 0) {
    queue_.post(std::move(work));
    return;
  }
  waiting_.push_back(std::move(work));
}

void ModalSessions::leave() {
  if (--depth_ > 0) return;
  for (auto& work : std::exchange(waiting_, {})) queue_.post(std::move(work));
}

}  // namespace zelvora::ui
