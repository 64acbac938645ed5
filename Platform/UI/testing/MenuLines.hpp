// A menu as lines of text, for comparing whole menus in tests: "—" for a separator, "# title" for
// a section header, the title for any other item. Test thread only.
#pragma once

#include <string>
#include <vector>

#include "Platform/UI/Model/Menu.hpp"

namespace zelvora::ui::testing {

inline std::vector<std::string> menuLines(const Menu& menu) {
  std::vector<std::string> lines;
  for (const auto& item : menu.items()) {
    switch (item->kind) {
      case MenuItemKind::separator: lines.emplace_back("—"); break;
      case MenuItemKind::sectionHeader: lines.push_back("# " + item->title); break;
      case MenuItemKind::normal: lines.push_back(item->title); break;
    }
  }
  return lines;
}

}  // namespace zelvora::ui::testing
