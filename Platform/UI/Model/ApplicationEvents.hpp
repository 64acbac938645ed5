// ApplicationEvents: what happens to the application as a whole that the program follows: the
// system's locale changed, the application became active. The backend reports them; observers hear
// each report, in the order they registered, until their registration ends. Main actor only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "Platform/UI/Model/Registration.hpp"

namespace zelvora::ui {

class ApplicationEvents {
 public:
  enum class Kind { localeChange, activation };

  [[nodiscard]] Registration observe(Kind kind, std::function<void()> handler) {
    const auto key = nextObserver_++;
    observers_.emplace(key, Observer{kind, std::move(handler)});
    return Registration([this, key] { observers_.erase(key); });
  }

  // Called by the backend (and by tests).
  void report(Kind kind) {
    // An observer may end its own registration (or another's) while told: walk a copy of the keys.
    std::vector<std::uint64_t> keys;
    for (const auto& [key, observer] : observers_) {
      if (observer.kind == kind) keys.push_back(key);
    }
    for (auto key : keys) {
      const auto found = observers_.find(key);
      if (found == observers_.end()) continue;
      auto handler = found->second.handler;
      handler();
    }
  }

 private:
  struct Observer {
    Kind kind;
    std::function<void()> handler;
  };
  std::map<std::uint64_t, Observer> observers_;
  std::uint64_t nextObserver_ = 1;
};

}  // namespace zelvora::ui
