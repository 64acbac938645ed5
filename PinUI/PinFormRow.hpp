// The standard row of a settings section: an optional leading symbol or profile avatar, the title
// with an optional status line and detail text under it, and a trailing control. A disabled row
// dims its title and leading mark only; disabling the control is its owner's task. Also the
// profile avatar, a coloured initial. Node builders; main actor only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "PinUI/PinFormEntry.hpp"
#include "PinUI/PinStatusViews.hpp"

namespace zelvora {

// What stands at the leading edge of a row: a symbol, or a profile avatar.
struct PinFormLeading {
  struct Symbol {
    std::string name;
    friend bool operator==(const Symbol&, const Symbol&) = default;
  };
  struct Avatar {
    std::string initial;
    std::optional<std::uint32_t> argbColor;
    friend bool operator==(const Avatar&, const Avatar&) = default;
  };

  static PinFormLeading symbol(std::string name) { return {Symbol{std::move(name)}}; }
  static PinFormLeading avatar(std::string initial, std::optional<std::uint32_t> argbColor) {
    return {Avatar{std::move(initial), argbColor}};
  }

  std::variant<Symbol, Avatar> value;
  friend bool operator==(const PinFormLeading&, const PinFormLeading&) = default;
};

// A browser profile's mark: its initial in white on a 20 pt circle of the profile's colour (system
// gray without one); hidden from assistive tools.
struct PinProfileAvatar {
  std::string initial;
  std::optional<std::uint32_t> argbColor;

  ui::ViewNode body(const ui::DeclarativeEnvironment& environment) const;
};

// What a row is built from, besides its leading mark and its trailing control, in the order the
// row takes them.
struct PinFormRowContent {
  std::string title = {};
  std::optional<PinFormStatus> status = std::nullopt;
  std::optional<std::string> detail = std::nullopt;
  bool isEnabled = true;
  std::optional<std::string> toolTip = std::nullopt;
  // The row's identity in its section; its title when none is given.
  std::optional<PinFormID> id = std::nullopt;
};

struct PinFormRow {
  std::optional<PinFormLeading> leading;
  std::string title;
  std::optional<PinFormStatus> status;
  std::optional<std::string> detail;
  bool isEnabled = true;
  std::optional<std::string> toolTip;
  PinFormID rowIdentity;
  // None: the row has no trailing slot at all.
  std::optional<ui::ViewNode> trailing;

  // A row led by the symbol `icon`, or by nothing when it is none.
  static PinFormRow withIcon(std::optional<std::string> icon, PinFormRowContent content,
                             std::optional<ui::ViewNode> trailing = std::nullopt);
  static PinFormRow withLeading(std::optional<PinFormLeading> leading, PinFormRowContent content,
                                std::optional<ui::ViewNode> trailing = std::nullopt);

  bool hasIcon() const { return leading.has_value(); }
  // "PinFormRow<...>" with the trailing control's key, so rows of different controls differ.
  std::string typeKey() const;
  ui::ViewNode body(const ui::DeclarativeEnvironment& environment) const;

 private:
  ui::ViewNode leadingMark(const PinFormLeading& mark, const ui::DeclarativeEnvironment& environment) const;
};

}  // namespace zelvora
