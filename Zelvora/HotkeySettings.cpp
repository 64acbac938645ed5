#include "Zelvora/HotkeySettings.hpp"

#include <variant>

#include "Zelvora/DiagnosticLines.hpp"

namespace zelvora {

std::string HotkeySettings::defaultsKey(HotkeyAction action) { return "hotkey." + std::string(rawValue(action)); }

std::shared_ptr<HotkeySettings> HotkeySettings::make(std::shared_ptr<HotkeyRegistry> registry,
                                                     foundation::UserDefaults defaults, const DebugLog& debugLog) {
  return std::shared_ptr<HotkeySettings>(new HotkeySettings(std::move(registry), std::move(defaults), debugLog));
}

std::optional<Hotkey> HotkeySettings::hotkey(HotkeyAction action) const {
  std::optional<std::string> bytes;
  const std::optional<foundation::DefaultsValue> stored = defaults_.object(defaultsKey(action));
  if (stored) {
    if (const auto* data = std::get_if<foundation::DefaultsData>(&*stored)) bytes.emplace(data->begin(), data->end());
  }
  return SavedHotkey::resolve(bytes, action);
}

Result<RegistrationRef, HotkeyError> HotkeySettings::registerHotkey(const Hotkey& hotkey, HotkeyAction action) {
  auto onPress = [weakSelf = weak_from_this(), action] {
    const auto self = weakSelf.lock();
    if (!self) return;
    const auto handler = self->handlers_.find(action);
    if (handler != self->handlers_.end() && handler->second) handler->second();
  };
  return registry_->registerHotkey(hotkey, std::move(onPress));
}

void HotkeySettings::registerAll(std::map<HotkeyAction, std::function<void()>> handlers) {
  handlers_ = std::move(handlers);
  for (const HotkeyAction action : kAllHotkeyActions) {
    const std::optional<Hotkey> stored = hotkey(action);
    if (!stored) continue;
    auto registered = registerHotkey(*stored, action);
    if (!registered) {
      // The settings go on showing the stored hotkey as if it worked: leave a trace of why not.
      debugLog_.log(hotkeyRegisterFailedLine(action, *stored));
      continue;
    }
    registrations_[action] = std::move(*registered);
  }
}

Result<void, HotkeyError> HotkeySettings::set(std::optional<Hotkey> hotkey, HotkeyAction action) {
  if (!hotkey) {
    if (const auto live = registrations_.extract(action)) live.mapped()->cancel();
    save(std::nullopt, action);
    return {};
  }
  if (this->hotkey(action) == hotkey && registrations_.contains(action)) return {};
  if (!hotkey->hasRequiredModifier()) return make_unexpected(HotkeyError{HotkeyError::MissingModifier{*hotkey}});
  for (const HotkeyAction other : kAllHotkeyActions) {
    if (other != action && this->hotkey(other) == hotkey) {
      return make_unexpected(HotkeyError{HotkeyError::UsedByAction{other}});
    }
  }
  auto registered = registerHotkey(*hotkey, action);
  if (!registered) return make_unexpected(registered.error());
  // The old registration ends only once the new one exists.
  if (const auto previous = registrations_.extract(action)) previous.mapped()->cancel();
  registrations_[action] = std::move(*registered);
  save(hotkey, action);
  return {};
}

void HotkeySettings::save(std::optional<Hotkey> hotkey, HotkeyAction action) {
  const std::string encoded = SavedHotkey{hotkey}.encoded();
  // A write that misses the file keeps the value for this run; the next save tries the file again.
  static_cast<void>(defaults_.set(defaultsKey(action), foundation::DefaultsData(encoded.begin(), encoded.end())));
}

}  // namespace zelvora
