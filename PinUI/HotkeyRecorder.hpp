// HotkeyRecorder: the control that shows the hotkey of one action and records a new one in place:
// a click on its field starts a recording (a click again ends it), the next key press with
// command, option or control goes to `onChange`, Delete clears, Escape cancels; the clear button
// beside a set hotkey clears it. It never changes the hotkey it shows: the owner passes the value in
// force, and a refusal text `onChange` returns shows under the field. Each recorder keeps its own
// session while it stays in the tree and stops it when it leaves. Main actor only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "PinCore/Hotkey.hpp"
#include "PinUI/HotkeyRecordingSession.hpp"
#include "PinUI/L10n.hpp"
#include "Platform/UI/Model/UiContext.hpp"
#include "Platform/UI/Model/ViewNode.hpp"

namespace zelvora {

struct HotkeyRecorder {
  // The owner's answer to a change: none when it took it, else the text to show.
  using OnChange = std::function<std::optional<std::string>(std::optional<Hotkey>)>;

  std::optional<Hotkey> hotkey;  // in force; none: not set
  OnChange onChange;

  // The recorder as a node of a declarative body shown in `ui`, with its texts from `l10n` (both
  // outlive the body). Its session is made the first time it is rendered at its place.
  ui::ViewNode view(ui::UiContext& ui, const L10n& l10n) const;
};

}  // namespace zelvora
