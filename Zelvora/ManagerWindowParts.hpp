// ManagerWindowParts: the running program's manager window over the shell's manager model, with the
// Pins page and the six settings pages in its detail pane, put on screen by the interface's backend.
// The window is made on the first show and kept until the parts go; a closed window opens again on
// the next show. Made by AppShellParts with what it borrows; main actor only.
#pragma once

#include <functional>

#include "PinUI/AppIconCache.hpp"
#include "PinUI/FrozenTimeFormat.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/ManagerModel.hpp"
#include "PinUI/ManagerPage.hpp"
#include "PinUI/ManagerWindowController.hpp"
#include "PinUI/PinListView.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/UI/Model/UiContext.hpp"

namespace zelvora {

class ManagerWindowParts {
 public:
  // Everything here outlives the parts.
  struct Borrowed {
    ui::UiContext& ui;
    ManagerModel& model;
    L10n& l10n;
    foundation::UserDefaults defaults;
    AppIconCache& icons;
    const FrozenTimeFormat& times;
  };

  explicit ManagerWindowParts(Borrowed borrowed);
  ~ManagerWindowParts();
  ManagerWindowParts(const ManagerWindowParts&) = delete;
  ManagerWindowParts& operator=(const ManagerWindowParts&) = delete;

  void show(ManagerPage page) { controller_.show(page); }
  void hideForPicking() { controller_.hideForPicking(); }
  void restoreAfterPicking() { controller_.restoreAfterPicking(); }
  bool isVisible() const { return controller_.isVisible(); }
  ManagerWindowController& controller() { return controller_; }

 private:
  PinListView pins_;
  ManagerWindowController controller_;
};

}  // namespace zelvora
