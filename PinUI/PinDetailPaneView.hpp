// PinDetailPaneView: the detail side of the Pins page: the selected pin (else the first) with its
// last frame, its title (renamed in place), one-line status and where it comes from and how large it is, a banner while a
// live pin is in trouble, its action bar and its settings sections; without pins an empty surface.
// It writes nothing but the rename target into the model; every command goes out through the
// model's callbacks. Node builder; main actor only.
#pragma once

#include <optional>
#include <string>

#include "PinUI/AppIconCache.hpp"
#include "PinUI/FrozenTimeFormat.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/ManagerModel.hpp"
#include "PinUI/PinAppIcon.hpp"
#include "PinUI/PinInteraction.hpp"
#include "Platform/UI/Model/UiContext.hpp"
#include "Platform/UI/Model/ViewNode.hpp"

namespace zelvora {

struct PinDetailPaneView {
  // Identities of the parts, for painters and tests.
  static constexpr const char* contentId = "pinDetail.content";
  static constexpr const char* thumbnailId = "pinDetail.thumbnail";
  static constexpr const char* titleId = "pinDetail.title";
  static constexpr const char* statusId = "pinDetail.status";
  static constexpr const char* bannerId = "pinDetail.banner";
  static constexpr const char* metadataId = "pinDetail.metadata";
  static constexpr const char* firstValueId = "pinDetail.metadata.first";
  static constexpr const char* secondValueId = "pinDetail.metadata.second";
  static constexpr const char* actionBarId = "pinDetail.actions";
  static constexpr const char* settingsId = "pinDetail.settings";

  // The pane writes the rename target only.
  ManagerModel& model;
  const L10n& l10n;
  AppIconCache& icons;
  const FrozenTimeFormat& times;
  ui::UiContext& ui;
  const PinInteractionStates& interactions;
  // The pane's width.
  double width = 0;

  // The detail thumbnail's box for the width the content has beside its margins: 224 x 140 from
  // 380 pt on, else 170 pt less than that width but at least 136, in the same proportion (the
  // height rounded, halves away from zero).
  static Size thumbnailSize(double availableWidth);

  ui::ViewNode body(const ui::DeclarativeEnvironment& environment) const;

 private:
  ui::ViewNode content(const PinRow& row, const ui::DeclarativeEnvironment& environment) const;
  ui::ViewNode header(const PinRow& row, double availableWidth, const ui::DeclarativeEnvironment& environment) const;
  ui::ViewNode titleLine(const PinRow& row, const ui::DeclarativeEnvironment& environment) const;
  ui::ViewNode statusLine(const PinRow& row) const;
  ui::ViewNode metadataGrid(const PinRow& row) const;
  ui::ViewNode metadataRow(const std::string& label, const std::string& value, const std::optional<PinAppIconSource>& icon,
                           const char* valueId) const;
};

}  // namespace zelvora
