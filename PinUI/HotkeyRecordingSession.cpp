#include "PinUI/HotkeyRecordingSession.hpp"

namespace zelvora {

namespace {

constexpr std::uint16_t kDeleteKey = 51;
constexpr std::uint16_t kForwardDeleteKey = 117;
constexpr std::uint16_t kEscapeKey = 53;

}  // namespace

HotkeyRecordingSession::HotkeyRecordingSession(ui::ObservationCenter& observation, ui::EventRouter& events)
    : events_(events), isRecording_(observation, false), message_(observation, std::nullopt) {}

HotkeyRecordingSession::Key HotkeyRecordingSession::key(const ui::Event& event) {
  namespace Flag = ui::ModifierFlag;
  using Modifiers = Hotkey::Modifiers;
  Modifiers modifiers;
  if (event.modifierFlags & Flag::command) modifiers.insert(Modifiers::command);
  if (event.modifierFlags & Flag::option) modifiers.insert(Modifiers::option);
  if (event.modifierFlags & Flag::control) modifiers.insert(Modifiers::control);
  if (event.modifierFlags & Flag::shift) modifiers.insert(Modifiers::shift);
  if (modifiers.isEmpty()) {
    if (event.keyCode == kDeleteKey || event.keyCode == kForwardDeleteKey) return Key::clear();
    if (event.keyCode == kEscapeKey) return Key::cancel();
  }
  return Key::of(Hotkey{event.keyCode, modifiers});
}

void HotkeyRecordingSession::start(OnKey onKey) {
  stop();
  message_.set(std::nullopt);
  isRecording_.set(true);
  std::weak_ptr<HotkeyRecordingSession> weak = weak_from_this();
  monitor_ = events_.addLocalMonitor(
      ui::eventMask(ui::EventType::keyDown),
      [weak, onKey = std::move(onKey)](const ui::Event& event) {
        const auto session = weak.lock();
        if (!session) return ui::MonitorAnswer::deliver();
        // Taken whatever it was and whether it was accepted.
        if (onKey(key(event))) session->stop();
        return ui::MonitorAnswer::swallow();
      },
      ui::EventRouter::MonitorPlace::ahead);
}

void HotkeyRecordingSession::stop() {
  monitor_.cancel();
  isRecording_.set(false);
}

}  // namespace zelvora
