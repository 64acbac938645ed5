// HotkeyRecordingSession: the state behind one hotkey recorder: whether it is recording, the
// message shown under its field, and the local key-down monitor that takes every key while it
// records. The monitor runs ahead of the application's other monitors and swallows each key
// down, so none reaches a window, a field or another monitor; it holds the session weakly and lets
// keys through untouched once the session is gone. Keep it in a shared_ptr. Main actor only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "PinCore/Hotkey.hpp"
#include "Platform/UI/Model/Event.hpp"
#include "Platform/UI/Model/EventRouter.hpp"
#include "Platform/UI/Model/Observation.hpp"
#include "Platform/UI/Model/Registration.hpp"

namespace zelvora {

class HotkeyRecordingSession : public std::enable_shared_from_this<HotkeyRecordingSession> {
 public:
  // What one key press means to a recording.
  struct Key {
    enum class Kind { hotkey, cancel, clear };
    Kind kind = Kind::hotkey;
    Hotkey hotkey;  // of `hotkey` only

    static Key of(Hotkey value) { return {Kind::hotkey, value}; }
    static Key cancel() { return {Kind::cancel, {}}; }
    static Key clear() { return {Kind::clear, {}}; }
    friend bool operator==(const Key&, const Key&) = default;
  };
  // Called with every key down while recording; true ends the recording.
  using OnKey = std::function<bool(const Key&)>;

  HotkeyRecordingSession(ui::ObservationCenter& observation, ui::EventRouter& events);
  HotkeyRecordingSession(const HotkeyRecordingSession&) = delete;
  HotkeyRecordingSession& operator=(const HotkeyRecordingSession&) = delete;

  // Both observed: a view that reads them renders again when they change.
  bool isRecording() const { return isRecording_.get(); }
  const std::optional<std::string>& message() const { return message_.get(); }
  void setMessage(std::optional<std::string> message) { message_.set(std::move(message)); }
  bool hasMonitor() const { return monitor_.isActive(); }

  // Removes a monitor left from before, clears the message and installs the monitor.
  void start(OnKey onKey);
  // Removes the monitor (if any) and ends the recording; the message stays.
  void stop();

  // Command, option, control and shift count; Caps Lock, the function key and the keypad do not.
  // Without a modifier, Delete and Forward Delete clear and Escape cancels; any other key, or any
  // key with a modifier held, is a hotkey.
  static Key key(const ui::Event& event);

 private:
  ui::EventRouter& events_;
  ui::Observed<bool> isRecording_;
  ui::Observed<std::optional<std::string>> message_;
  ui::Registration monitor_;
};

}  // namespace zelvora
