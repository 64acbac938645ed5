#include "PinCore/Registration.hpp"

#include "Platform/Runtime/Task.hpp"

namespace zelvora {

std::shared_ptr<Registration> Registration::make(runtime::Env& env, runtime::Executor executor, std::string label,
                                                 runtime::UniqueFunction<void()> release) {
  return std::shared_ptr<Registration>(
      new Registration(env, std::move(executor), std::move(label), std::move(release)));
}

std::shared_ptr<Registration> Registration::makeReleasingInPlace(runtime::UniqueFunction<void()> release) {
  return std::shared_ptr<Registration>(new Registration(std::move(release)));
}

Registration::Registration(runtime::UniqueFunction<void()> release) : env_(nullptr), release_(std::move(release)) {}

Registration::Registration(runtime::Env& env, runtime::Executor executor, std::string label,
                           runtime::UniqueFunction<void()> release)
    : env_(&env), executor_(std::move(executor)), label_(std::move(label)), release_(std::move(release)) {}

Registration::~Registration() { cancel(); }

void Registration::cancel() {
  // Only the first caller gets past this, so release_ is moved out exactly once.
  if (cancelled_.exchange(true, std::memory_order_acq_rel)) return;
  if (!release_) return;
  if (env_ == nullptr) {
    std::exchange(release_, nullptr)();
    return;
  }
  runtime::TaskBody body = [release = std::move(release_)]() mutable -> runtime::Async<void> {
    release();
    co_return;
  };
  runtime::spawn(*env_, executor_, label_, std::move(body));
}

}  // namespace zelvora
