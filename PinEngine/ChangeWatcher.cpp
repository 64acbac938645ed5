#include "PinEngine/ChangeWatcher.hpp"

namespace zelvora {

std::optional<PinActivity> ChangeWatcher::observeChange(runtime::WallTime now) {
  const std::optional<runtime::WallTime> previousChange = lastChange;
  lastChange = now;
  if (now - startedAt < startGrace) {
    return std::nullopt;
  }
  switch (alert.kind()) {
    case ChangeAlert::Kind::off:
      return std::nullopt;
    case ChangeAlert::Kind::onSettle:
      settleArmed = true;
      return std::nullopt;
    case ChangeAlert::Kind::onChange:
      break;
  }
  const bool wasQuiet = !previousChange || now - *previousChange >= quietBeforeAlert;
  const bool spacedOut = !lastChangeAlert || now - *lastChangeAlert >= alertSpacing;
  if (!wasQuiet || !spacedOut) {
    return std::nullopt;
  }
  lastChangeAlert = now;
  return PinActivity::changed();
}

void ChangeWatcher::restart(runtime::WallTime now) {
  startedAt = now;
  lastChange.reset();
  settleArmed = false;
}

}  // namespace zelvora
