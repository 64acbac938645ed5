// Compositor: the clock and the open transactions of the layer tree. A Transaction is a scope:
// animations added to layers while it is open belong to it, and its completion runs once, after
// every one of them has finished or been removed (on the next turn when none was added). There are
// no implicit animations: setting a layer value changes it at once, inside a transaction or not.
// Main actor only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Platform/UI/Model/MainQueue.hpp"

namespace zelvora::ui {

namespace detail {
struct TransactionState;
}

class Compositor {
 public:
  explicit Compositor(MainQueue& queue) : queue_(queue) {}
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;

  MainQueue& queue() { return queue_; }
  runtime::Instant now() const { return queue_.now(); }

 private:
  friend class Transaction;
  friend class Layer;
  std::vector<std::shared_ptr<detail::TransactionState>> open_;
  MainQueue& queue_;
};

class Transaction {
 public:
  explicit Transaction(Compositor& compositor);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // Recorded for the record: values change at once whatever this says.
  void setDisableActions(bool disable);
  void setAnimationDuration(double seconds);
  void setCompletion(std::function<void()> completion);
  // Closes the scope (the destructor does it when not done before).
  void commit();

 private:
  Compositor& compositor_;
  std::shared_ptr<detail::TransactionState> state_;
};

namespace detail {

struct TransactionState {
  std::function<void()> completion;
  int pendingAnimations = 0;
  bool committed = false;
  bool completed = false;
  bool disableActions = false;
  double animationDuration = 0.25;

  // An animation of this transaction finished or was removed.
  void animationStopped(MainQueue& queue);
  void completeIfDone(MainQueue& queue);
};

}  // namespace detail

}  // namespace zelvora::ui
