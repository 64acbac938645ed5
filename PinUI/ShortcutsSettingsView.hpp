// ShortcutsSettingsView: the Shortcuts settings page: the two global hotkeys, recorded or cleared
// in place where the system lets us record them and shown read-only otherwise, and the fixed keys
// of the picker. It reads the model's settings and reports changes through its actions; each
// recorder keeps its own recording state. Main actor only.
#pragma once

#include <optional>

#include "PinCore/Hotkey.hpp"
#include "PinUI/HotkeyRecorder.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/ManagerModel.hpp"
#include "Platform/UI/Model/DeclarativeHost.hpp"
#include "Platform/UI/Model/UiContext.hpp"
#include "Platform/UI/Model/ViewNode.hpp"

namespace zelvora {

class ShortcutsSettingsView {
 public:
  ShortcutsSettingsView(const ManagerModel& model, const L10n& l10n, ui::UiContext& ui) : model_(model), l10n_(l10n), ui_(ui) {}

  ui::ViewNode body(const ui::DeclarativeEnvironment& environment) const;

 private:
  // A recorder when hotkeys can be recorded; otherwise the hotkey as key caps, or "not set".
  ui::ViewNode hotkeyControl(const std::optional<Hotkey>& hotkey, HotkeyRecorder::OnChange set) const;

  const ManagerModel& model_;
  const L10n& l10n_;
  ui::UiContext& ui_;
};

}  // namespace zelvora
