// The simulated desktop's hot keys: registrations of this program and of others, press callbacks,
// and where a press ends.
#include <algorithm>
#include <asio/post.hpp>

#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/sim/SimModel.hpp"

namespace zelvora::desktop {

namespace {

const SimHotKeyInfo* registrationFor(const detail::SimHotKeyState& hotKeys, std::uint32_t keyCode,
                                     std::uint32_t modifiers) {
  for (const auto& [ref, info] : hotKeys.registrations) {
    if (info.keyCode == keyCode && info.modifiers == modifiers) return &info;
  }
  return nullptr;
}

const detail::SimPressHandler* pressHandler(const detail::SimHotKeyState& hotKeys, PressHandlerRef ref) {
  auto found = std::find_if(hotKeys.handlers.begin(), hotKeys.handlers.end(), [&](const auto& h) { return h.ref == ref; });
  return found == hotKeys.handlers.end() ? nullptr : &*found;
}

}  // namespace

std::optional<PressHandlerRef> Sim::installPressHandler(runtime::Executor executor, HotKeyPressCallback callback) {
  Lock lock(mutex_);
  auto& hotKeys = state_->hotKeys;
  const PressHandlerRef ref = hotKeys.nextHandlerRef++;
  hotKeys.handlers.push_back({ref, std::move(executor), std::move(callback)});
  ++hotKeys.handlersInstalled;
  return ref;
}

HotKeyStatus Sim::removePressHandler(PressHandlerRef ref) {
  Lock lock(mutex_);
  auto& handlers = state_->hotKeys.handlers;
  const auto removed = std::erase_if(handlers, [&](const auto& h) { return h.ref == ref; });
  return removed == 0 ? kEventNotHandled : kHotKeyNoError;
}

HotKeyRegistrationAnswer Sim::registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                                             HotKeyIdentifier identifier) {
  Lock lock(mutex_);
  auto& hotKeys = state_->hotKeys;
  if (auto refusal = hotKeys.refusals.find({keyCode, modifiers}); refusal != hotKeys.refusals.end()) {
    return HotKeyRegistrationAnswer{.status = refusal->second, .ref = std::nullopt};
  }
  if (registrationFor(hotKeys, keyCode, modifiers) != nullptr) {
    return HotKeyRegistrationAnswer{.status = kHotKeyExists, .ref = std::nullopt};
  }
  const HotKeyRef ref = hotKeys.nextHotKeyRef++;
  hotKeys.registrations[ref] = SimHotKeyInfo{state_->ownPID, keyCode, modifiers, identifier};
  return HotKeyRegistrationAnswer{.status = kHotKeyNoError, .ref = ref};
}

HotKeyStatus Sim::unregisterHotKey(HotKeyRef ref) {
  Lock lock(mutex_);
  auto& hotKeys = state_->hotKeys;
  auto found = hotKeys.registrations.find(ref);
  if (found == hotKeys.registrations.end() || found->second.owner != state_->ownPID) return kEventNotHandled;
  hotKeys.registrations.erase(found);
  ++hotKeys.unregistrations;
  return kHotKeyNoError;
}

std::uint32_t Sim::takeHotKeyID() {
  Lock lock(mutex_);
  auto& next = state_->hotKeys.nextID;
  const std::uint32_t id = next;
  next = id == UINT32_MAX ? 1 : id + 1;
  return id;
}

void Sim::pressKey(std::uint32_t keyCode, std::uint32_t modifiers) {
  const InputEvent press{.type = InputEventType::keyDown, .location = {}, .integerFields = {}, .keyCode = keyCode,
                         .modifiers = modifiers};
  HotKeyIdentifier identifier;
  std::vector<PressHandlerRef> route;
  {
    Lock lock(mutex_);
    auto& hotKeys = state_->hotKeys;
    const SimHotKeyInfo* hotKey = registrationFor(hotKeys, keyCode, modifiers);
    if (hotKey != nullptr && hotKey->owner != state_->ownPID) {
      state_->eventTaps.outcomes.push_back({press, SimInputFate::takenByHotKey, hotKey->owner});
      return;
    }
    if (hotKey != nullptr) {
      identifier = hotKey->identifier;
      for (auto handler = hotKeys.handlers.rbegin(); handler != hotKeys.handlers.rend(); ++handler) {
        route.push_back(handler->ref);
      }
    }
  }
  if (route.empty()) {
    postInputEvent(press);
    return;
  }
  offerPress(press, identifier, std::move(route), 0);
}

void Sim::offerPress(InputEvent press, HotKeyIdentifier identifier, std::vector<PressHandlerRef> route, std::size_t next) {
  std::optional<runtime::Executor> executor;
  {
    Lock lock(mutex_);
    for (; next < route.size() && !executor; ++next) {
      if (const auto* handler = pressHandler(state_->hotKeys, route[next])) executor = handler->executor;
    }
  }
  if (!executor) {
    postInputEvent(std::move(press));
    return;
  }
  const std::size_t index = next - 1;
  auto offer = [this, press = std::move(press), identifier, route = std::move(route), index]() mutable {
    HotKeyPressCallback callback;
    {
      Lock lock(mutex_);
      if (const auto* handler = pressHandler(state_->hotKeys, route[index])) callback = handler->callback;
    }
    // A callback removed while the press was on its way is skipped.
    if (callback && callback(HotKeyPress{identifier}) == kHotKeyNoError) {
      Lock lock(mutex_);
      state_->eventTaps.outcomes.push_back({press, SimInputFate::handledAsHotKey, state_->ownPID});
      return;
    }
    offerPress(std::move(press), identifier, std::move(route), index + 1);
  };
  asio::post(*executor, std::move(offer));
}

}  // namespace zelvora::desktop
