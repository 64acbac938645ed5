#include "PinUI/ManagerPage.hpp"

#include "PinUI/L10nAccessors.hpp"

namespace zelvora {

std::string_view rawValue(ManagerPage page) {
  switch (page) {
    case ManagerPage::pins: return "pins";
    case ManagerPage::general: return "general";
    case ManagerPage::shortcuts: return "shortcuts";
    case ManagerPage::source: return "source";
    case ManagerPage::browser: return "browser";
    case ManagerPage::permissions: return "permissions";
    case ManagerPage::about: return "about";
  }
  return "pins";
}

std::optional<ManagerPage> managerPageFromRawValue(std::string_view raw) {
  for (ManagerPage page : kAllManagerPages) {
    if (rawValue(page) == raw) return page;
  }
  return std::nullopt;
}

std::string title(ManagerPage page, const L10n& l10n) {
  const L10n::Manager texts(l10n);
  switch (page) {
    case ManagerPage::pins: return texts.pagePins();
    case ManagerPage::general: return texts.pageGeneral();
    case ManagerPage::shortcuts: return texts.pageShortcuts();
    case ManagerPage::source: return texts.pageSource();
    case ManagerPage::browser: return texts.pageBrowser();
    case ManagerPage::permissions: return texts.pagePermissions();
    case ManagerPage::about: return texts.pageAbout();
  }
  return {};
}

}  // namespace zelvora
