#include "PinUI/ElementRoleLabel.hpp"

#include <array>
#include <utility>

namespace zelvora {
namespace {

// Roles are matched exactly, case included, as the accessibility tree reports them.
constexpr std::array<std::pair<std::string_view, std::string_view>, 15> kRoleKeys{{
    {"AXGroup", "elementRole.group"},
    {"AXWebArea", "elementRole.webArea"},
    {"AXImage", "elementRole.image"},
    {"AXLink", "elementRole.link"},
    {"AXStaticText", "elementRole.text"},
    {"AXHeading", "elementRole.heading"},
    {"AXTable", "elementRole.table"},
    {"AXRow", "elementRole.row"},
    {"AXCell", "elementRole.cell"},
    {"AXList", "elementRole.list"},
    {"AXButton", "elementRole.button"},
    {"AXTextArea", "elementRole.textField"},
    {"AXTextField", "elementRole.textField"},
    {"AXScrollArea", "elementRole.scrollArea"},
    {"AXWindow", "picker.wholeWindow"},
}};

constexpr std::string_view kRolePrefix = "AX";

}  // namespace

std::string ElementRoleLabel::title(std::string_view role, const L10n& l10n) {
  for (const auto& [knownRole, key] : kRoleKeys) {
    if (role == knownRole) {
      return l10n.string(key);
    }
  }
  if (role.starts_with(kRolePrefix)) {
    role.remove_prefix(kRolePrefix.size());
  }
  return std::string(role);
}

}  // namespace zelvora
