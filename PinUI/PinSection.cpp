#include "PinUI/PinSection.hpp"

#include <algorithm>
#include <unordered_map>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinFonts.hpp"

namespace zelvora {

using namespace ui;

namespace {

bool isEmptyStack(const ViewNode& node) {
  const bool stack = node.kind == NodeKind::vstack || node.kind == NodeKind::hstack || node.kind == NodeKind::zstack;
  return stack && node.children.empty();
}

// A hairline from `leading` to 12 pt before the trailing edge.
ViewNode divider(double leading) {
  return Rectangle()
      .withFill(PinColor::separator())
      .withPadding(EdgeInsets{0, leading, 0, PinSpacing::sm})
      .withFlexibleFrame(FlexibleFrame{.minHeight = PinMetrics::hairline, .maxHeight = PinMetrics::hairline});
}

// A text above or below the group, inset as the rows' texts are.
ViewNode sectionText(const std::string& text, FontSpec font, UiColor color, EdgeInsets insets) {
  return Text(text).withFont(font).withForeground(std::move(color)).withPadding(insets);
}

}  // namespace

std::vector<PinFormResolvedID> PinSection::resolvedIDs(const std::vector<PinFormEntry>& entries) {
  std::unordered_map<PinFormID, int> seen;
  std::vector<PinFormResolvedID> ids;
  ids.reserve(entries.size());
  for (std::size_t index = 0; index < entries.size(); ++index) {
    const auto& entry = entries[index];
    if (!entry.customID) {
      ids.push_back(PinFormResolvedID::positional(static_cast<int>(index), entry.typeKey));
      continue;
    }
    const int occurrence = seen[*entry.customID]++;
    ids.push_back(PinFormResolvedID::keyed(*entry.customID, occurrence));
  }
  return ids;
}

std::string PinSection::rowNodeId(const PinFormResolvedID& id) { return "formRow." + id.text(); }

std::string PinSection::dividerNodeId(std::size_t index) { return "formDivider." + std::to_string(index); }

double PinSection::dividerLeadingInset() const {
  const bool icons = std::any_of(entries.begin(), entries.end(), [](const PinFormEntry& entry) { return entry.hasIcon; });
  return icons ? PinMetrics::formDividerLeadingWithIcon : PinSpacing::sm;
}

ViewNode PinSection::group(const DeclarativeEnvironment& environment) const {
  const auto ids = resolvedIDs(entries);
  const double inset = dividerLeadingInset();
  std::vector<ViewNode> rows;
  for (std::size_t index = 0; index < entries.size(); ++index) {
    // The row's node carries its resolved identity, so the host keeps its state by it.
    ViewNode row = entries[index].view(environment);
    const std::string id = rowNodeId(ids[index]);
    if (row.id.empty()) {
      row.id = id;
    } else {
      row = VStack({std::move(row)}, 0).withId(id);
    }
    rows.push_back(std::move(row));
    if (index + 1 < entries.size()) rows.push_back(divider(inset).withId(dividerNodeId(index)));
  }
  // The background is a backdrop behind the rows, so nothing of the rows is clipped.
  auto backdrop = ViewNode{}
                      .withBackground(PinColor::bgGroup())
                      .withBorder(PinColor::stroke(), PinMetrics::hairline)
                      .withClip(PinRadius::lg)
                      .withId("formGroup.background");
  return ZStack({std::move(backdrop), VStack(std::move(rows), 0)}).withFixedSize(false, true);
}

ViewNode PinSection::body(const DeclarativeEnvironment& environment) const {
  if (entries.empty()) return VStack({}, 0);
  std::vector<ViewNode> parts;
  if (title && !title->empty()) {
    parts.push_back(sectionText(*title, PinFont::headline(), PinColor::textPrimary(),
                                EdgeInsets{0, PinMetrics::sectionTextInset, 0, 0}));
  }
  parts.push_back(group(environment));
  if (footer && !footer->empty()) {
    parts.push_back(sectionText(*footer, PinFont::caption(), PinColor::textSecondary(),
                                EdgeInsets::symmetric(PinMetrics::sectionTextInset, 0))
                        .withFixedSize(false, true));
  }
  return VStack(std::move(parts), PinMetrics::sectionTitleGap).withAlignment(Alignment::leading());
}

ViewNode PinSettingsPage::body(const DeclarativeEnvironment&) const {
  std::vector<ViewNode> shown;
  for (const auto& each : content) {
    if (!isEmptyStack(each)) shown.push_back(each);
  }
  auto stack = VStack(std::move(shown), PinSpacing::md)
                   .withAlignment(Alignment::leading())
                   .withPadding(PinSpacing::lg)
                   .withFlexibleFrame(FlexibleFrame{.maxWidth = kUnbounded, .alignment = Alignment::leading()});
  return ScrollView({std::move(stack)})
      .withFlexibleFrame(FlexibleFrame{.maxWidth = kUnbounded, .maxHeight = kUnbounded})
      .withBackground(PinColor::bgWindow());
}

}  // namespace zelvora
