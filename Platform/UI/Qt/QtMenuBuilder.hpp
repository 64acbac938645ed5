// Builds a QMenu from a model menu at each opening: items become QActions (enabled by the menu's
// rule, checked by their state, with tooltips made visible and key equivalents displayed),
// separators and section headers stay in place, submenus nest. Subtitles, which Qt menus cannot
// show, become the tooltip when the item has none. GUI thread (the main actor) only.
#pragma once

#include <QMenu>
#include <map>
#include <memory>

#include "Platform/UI/Model/Menu.hpp"
#include "Platform/UI/Model/Symbols.hpp"

namespace zelvora::ui::qt {

struct BuiltMenu {
  std::unique_ptr<QMenu> menu;
  // Which model item each action stands for.
  std::map<const QAction*, std::shared_ptr<MenuItem>> items;
};

BuiltMenu buildQMenu(const Menu& menu, const SymbolCatalog* symbols);

}  // namespace zelvora::ui::qt
