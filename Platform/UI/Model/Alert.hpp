// What an alert and a save panel show, and what they answer. Plain values, main actor only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zelvora::ui {

enum class AlertStyle { warning, informational, critical };

// The first button answers 1000, the second 1001, and so on.
inline constexpr int alertFirstButtonReturn = 1000;

struct TextFieldAccessory {
  std::string initialText;
  std::string placeholder;
};
// A key combination recorded in an accessory: key code and modifier bits as events carry them.
struct RecordedKey {
  std::uint16_t keyCode = 0;
  std::uint32_t modifierFlags = 0;
  friend bool operator==(const RecordedKey&, const RecordedKey&) = default;
};
// Records combinations while the alert runs. Each one (none when cleared) goes to onChange at
// once: none takes it, a text refuses it and shows under the recorder, which keeps what it showed.
struct HotkeyRecorderAccessory {
  std::string initialText;  // the combination in force, as shown; empty for none
  std::function<std::optional<std::string>(const std::optional<RecordedKey>&)> onChange;
};
using AlertAccessory = std::variant<std::monostate, TextFieldAccessory, HotkeyRecorderAccessory>;

struct AlertSpec {
  AlertStyle style = AlertStyle::warning;
  std::string message;
  std::string informative;
  std::vector<std::string> buttons;
  AlertAccessory accessory;
};

struct AlertResult {
  int response = alertFirstButtonReturn;
  std::string text;                // the text field accessory's text
  std::optional<RecordedKey> key;  // the hotkey recorder's combination
};

struct SavePanelSpec {
  std::string title;
  std::string message;
  std::string suggestedName;
  std::vector<std::string> allowedExtensions;
  std::optional<std::filesystem::path> directory;
};

}  // namespace zelvora::ui
