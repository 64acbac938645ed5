// Actor: a serial executor that owns some state. Its work never overlaps and runs in order;
// entering it spawns a task there. Between awaits other work of the actor may run (an actor is
// re-entrant at each suspension), so recheck state after every await. Any thread.
#pragma once

#include <string>
#include <string_view>

#include "Platform/Runtime/Env.hpp"
#include "Platform/Runtime/Task.hpp"

namespace zelvora::runtime {

class Actor {
 public:
  Actor(Env& env, std::string_view label) : env_(&env), executor_(env.makeSerial(label)), label_(label) {}

  const Executor& executor() const { return executor_; }
  const std::string& label() const { return label_; }
  // True while the calling code runs on this actor.
  bool isCurrent() const { return runtime::isCurrent(executor_); }

  // Starts `body` as a task on this actor.
  TaskHandle enter(std::string_view taskLabel, TaskBody body) const {
    return spawn(*env_, executor_, taskLabel, std::move(body));
  }

 private:
  Env* env_;
  Executor executor_;
  std::string label_;
};

}  // namespace zelvora::runtime
