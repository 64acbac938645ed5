// ManagerPage: the pages of the manager window (the pin list and the six settings pages), with
// their stored names and titles. Plain value; any thread, like L10n.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "PinUI/L10n.hpp"

namespace zelvora {

enum class ManagerPage { pins, general, shortcuts, source, browser, permissions, about };

inline constexpr std::array<ManagerPage, 7> kAllManagerPages{ManagerPage::pins,        ManagerPage::general,
                                                             ManagerPage::shortcuts,   ManagerPage::source,
                                                             ManagerPage::browser,     ManagerPage::permissions,
                                                             ManagerPage::about};
// Every page but the pin list, in sidebar order.
inline constexpr std::array<ManagerPage, 6> kManagerSettingsPages{ManagerPage::general, ManagerPage::shortcuts,
                                                                  ManagerPage::source,  ManagerPage::browser,
                                                                  ManagerPage::permissions, ManagerPage::about};

// "pins", "general", ...: the name by which "PIN_OPEN_MANAGER" asks for a page.
std::string_view rawValue(ManagerPage page);
// Exactly one of the seven names, case-sensitive; nothing for any other text.
std::optional<ManagerPage> managerPageFromRawValue(std::string_view raw);

// The page's localised title.
std::string title(ManagerPage page, const L10n& l10n);

}  // namespace zelvora
