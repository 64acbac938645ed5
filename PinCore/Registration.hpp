// Registration: one live hotkey registration or event interception, as the hotkey registry and
// the interceptors return it. cancel() ends it at once: from then on no press or event reaches
// its handler (the registrar checks isActive() before delivering). Letting go of the last holder
// cancels it too. Either way the release work (unregistering with the system) runs exactly once:
// posted to the registrar's executor, whichever thread cancelled, or, for a registrar whose caller
// may claim the same thing again right after cancelling (a hot key), at once on the cancelling
// thread before cancel() returns. Any thread.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "Platform/Runtime/Env.hpp"
#include "Platform/Runtime/Executor.hpp"
#include "Platform/Runtime/UniqueFunction.hpp"

namespace zelvora {

class Registration {
 public:
  // `release` runs once on `executor` after the registration ends; `label` names that work in
  // the runtime's reports. The environment must outlive the registration.
  static std::shared_ptr<Registration> make(runtime::Env& env, runtime::Executor executor, std::string label,
                                            runtime::UniqueFunction<void()> release);
  // `release` runs once, inside the cancel() that ends the registration (or inside the last
  // holder's letting go), on that thread: what it frees is free when cancel() returns. It must
  // accept any thread and must not take a lock that a caller of cancel() may hold.
  static std::shared_ptr<Registration> makeReleasingInPlace(runtime::UniqueFunction<void()> release);

  Registration(const Registration&) = delete;
  Registration& operator=(const Registration&) = delete;
  ~Registration();

  // Ends the registration; cancelling again does nothing.
  void cancel();
  // False once cancelled: a registrar delivers nothing to an inactive registration.
  bool isActive() const { return !cancelled_.load(std::memory_order_acquire); }

 private:
  Registration(runtime::Env& env, runtime::Executor executor, std::string label,
               runtime::UniqueFunction<void()> release);
  explicit Registration(runtime::UniqueFunction<void()> release);

  runtime::Env* env_;  // null when the release runs in place
  runtime::Executor executor_;
  std::string label_;
  runtime::UniqueFunction<void()> release_;
  std::atomic<bool> cancelled_{false};
};

using RegistrationRef = std::shared_ptr<Registration>;

}  // namespace zelvora
