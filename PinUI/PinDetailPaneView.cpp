#include "PinUI/PinDetailPaneView.hpp"

#include <algorithm>
#include <cmath>

#include "PinCore/PinOperations.hpp"
#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinDetailActionBar.hpp"
#include "PinUI/PinDetailInfo.hpp"
#include "PinUI/PinDetailSettingsSections.hpp"
#include "PinUI/PinFonts.hpp"
#include "PinUI/PinInlineTitleField.hpp"
#include "PinUI/PinStatusViews.hpp"
#include "PinUI/PinThumbnail.hpp"

namespace zelvora {

using namespace ui;

namespace {

constexpr double kWideThumbnailFrom = 380;
constexpr double kThumbnailAllowance = 170;
constexpr double kSmallestThumbnailWidth = 136;
constexpr double kBannerGap = 14;
constexpr double kSettingsGap = 18;
constexpr double kTextBlockSpacing = 10;
constexpr double kTitleStatusSpacing = 6;
constexpr double kGridRowSpacing = 6;
constexpr double kIconValueSpacing = PinSpacing::xxs + 1;

// Whether a live pin is in trouble: a status and no still image that stands for it.
bool showsTrouble(const PinRow& row) { return !row.spec.frozen && row.status.has_value(); }

}  // namespace

Size PinDetailPaneView::thumbnailSize(double availableWidth) {
  const Size ideal = PinMetrics::detailThumbnailSize;
  const double width =
      availableWidth >= kWideThumbnailFrom ? ideal.width : std::max(availableWidth - kThumbnailAllowance, kSmallestThumbnailWidth);
  return {width, std::round(width * ideal.height / ideal.width)};
}

ViewNode PinDetailPaneView::body(const DeclarativeEnvironment& environment) const {
  const std::optional<PinRow> row = model.selectedRow();
  auto shown = row ? content(*row, environment) : VStack({Spacer()}, 0);
  return std::move(shown)
      .withFlexibleFrame(FlexibleFrame{.maxWidth = kUnbounded, .maxHeight = kUnbounded, .alignment = Alignment::topLeading()})
      .withBackground(PinColor::bgWindow());
}

ViewNode PinDetailPaneView::content(const PinRow& row, const DeclarativeEnvironment& environment) const {
  const double availableWidth = std::max(width - 2 * PinSpacing::lg, 0.0);
  std::vector<ViewNode> column;
  column.push_back(header(row, availableWidth, environment));
  if (showsTrouble(row)) {
    column.push_back(PinBanner(PinBannerTone(row.status->tone()), row.status->text(l10n), row.status->detail(l10n))
                         .withPadding(EdgeInsets{.top = kBannerGap})
                         .withId(bannerId));
  }
  column.push_back(PinDetailActionBar{model, row.spec, l10n, interactions}
                       .body(environment)
                       .withPadding(EdgeInsets{.top = PinSpacing::md})
                       .withId(actionBarId));
  const PinDetailSettingsSections settings{model, row.spec, l10n, ui.measurer()};
  column.push_back(VStack(settings.settingsSections(environment), PinSpacing::md)
                       .withAlignment(Alignment::leading())
                       .withPadding(EdgeInsets{.top = kSettingsGap})
                       .withId(settingsId));
  auto stack = VStack(std::move(column), 0)
                   .withAlignment(Alignment::leading())
                   .withPadding(EdgeInsets{.top = PinSpacing::lg, .leading = PinSpacing::lg, .bottom = PinSpacing::md, .trailing = PinSpacing::lg})
                   .withFlexibleFrame(FlexibleFrame{.maxWidth = kUnbounded, .alignment = Alignment::topLeading()});
  // Each pin gets a content of its own: another selection starts from scratch.
  return ScrollView({std::move(stack)}).withId(std::string(contentId) + "." + row.id().description());
}

ViewNode PinDetailPaneView::header(const PinRow& row, double availableWidth, const DeclarativeEnvironment& environment) const {
  const Size box = thumbnailSize(availableWidth);
  PinThumbnail thumbnail{
      .image = row.thumbnail,
      .style = PinThumbnail::Detail{box.width, box.height},
      .isStale = showsTrouble(row),
      .isFrozen = false,
      .sourceIcon = std::nullopt,
  };
  auto texts = VStack({VStack({titleLine(row, environment), statusLine(row)}, kTitleStatusSpacing).withAlignment(Alignment::leading()),
                       metadataGrid(row)},
                      kTextBlockSpacing)
                   .withAlignment(Alignment::leading())
                   .withPadding(EdgeInsets{.top = 2})
                   .withFlexibleFrame(FlexibleFrame{.maxWidth = kUnbounded, .alignment = Alignment::leading()});
  return HStack({thumbnail.body(icons, l10n).withId(thumbnailId), std::move(texts)}, PinSpacing::md)
      .withAlignment(Alignment::top());
}

ViewNode PinDetailPaneView::titleLine(const PinRow& row, const DeclarativeEnvironment& environment) const {
  ManagerModel* owner = &model;
  const PinID pin = row.id();
  PinInlineTitleField field{
      .title = row.spec.title,
      .isEditing = model.renaming() == pin,
      .readEditing = [owner, pin] { return owner->renaming() == pin; },
      // Ending the edit leaves a rename that another pin has taken over alone.
      .setEditing =
          [owner, pin](bool editing) {
            if (editing) {
              owner->setRenaming(pin);
            } else if (owner->renaming() == pin) {
              owner->setRenaming(std::nullopt);
            }
          },
      .onCommit = [owner, pin](const std::string& title) { owner->actions().rename(pin, title); },
      .events = ui.events(),
      .l10n = l10n,
      .hover = interactions[std::string(titleId) + "." + pin.description()],
  };
  return field.body(environment).withId(titleId);
}

ViewNode PinDetailPaneView::statusLine(const PinRow& row) const {
  if (row.spec.frozen) {
    return PinStatusLineWithSymbol("snowflake", PinDetailInfo::frozenStatusLabel(*row.spec.frozen, l10n, times)).withId(statusId);
  }
  if (row.status) return PinStatusLine(PinStatusTone(row.status->tone()), row.status->text(l10n)).withId(statusId);
  const PinOperations operations(row.spec.content, model.pinCapabilities());
  return PinStatusLine(PinStatusTone::live, PinDetailInfo::liveStatusLabel(row.spec, operations, l10n)).withId(statusId);
}

ViewNode PinDetailPaneView::metadataGrid(const PinRow& row) const {
  const PinSpec& spec = row.spec;
  std::vector<ViewNode> cells;
  const auto add = [&cells](ViewNode pair) {
    for (auto& cell : pair.children) cells.push_back(std::move(cell));
  };
  if (const WebPinSpec* web = spec.content.web()) {
    add(metadataRow(l10n.string("detail.webPage"), PinDetailInfo::webPageLabel(web->url), PinAppIconSource::of(spec), firstValueId));
  } else if (const CaptureSpec* capture = spec.content.capture()) {
    add(metadataRow(l10n.string("detail.sourceWindow"), PinDetailInfo::sourceWindowLabel(*capture, l10n), PinAppIconSource::of(spec),
                    firstValueId));
  }
  add(metadataRow(l10n.string("detail.region"), PinDetailInfo::regionLabel(spec, l10n), std::nullopt, secondValueId));
  auto grid = Grid(std::move(cells)).withFont(PinFont::callout()).withAlignment(Alignment::leading()).withId(metadataId);
  grid.spacing = kGridRowSpacing;
  return grid;
}

ViewNode PinDetailPaneView::metadataRow(const std::string& label, const std::string& value,
                                        const std::optional<PinAppIconSource>& icon, const char* valueId) const {
  // An empty slot as wide as the icon keeps the values of both rows at the same x.
  auto slot = icon ? PinAppIcon{*icon, PinAppIconSize::small, icons}.body(l10n)
                   : Rectangle().withFill(UiColor::fixed(Color::clear())).withFrame({PinMetrics::appIconSmall, PinMetrics::appIconSmall});
  // The grid's gap is the rows' (6 pt); the label's own padding makes the columns' 12 pt.
  auto labelCell = Text(label)
                       .withForeground(PinColor::textSecondary())
                       .withFixedSize(true, false)
                       .withPadding(EdgeInsets{.trailing = PinSpacing::sm - kGridRowSpacing});
  auto valueCell = HStack({std::move(slot), Text(value).withForeground(PinColor::textPrimary()).withLineLimit(1).withId(valueId)},
                          kIconValueSpacing)
                       .withFlexibleFrame(FlexibleFrame{.maxWidth = kUnbounded, .alignment = Alignment::leading()});
  return HStack({std::move(labelCell), std::move(valueCell)});
}

}  // namespace zelvora
