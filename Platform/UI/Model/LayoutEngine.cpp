#include "Platform/UI/Model/LayoutEngine.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <tuple>

#include "Platform/Base/Check.hpp"

namespace zelvora::ui {

namespace {

constexpr double kBodyFontSize = 13;
// List rows: inset from the row's edges, and never lower than this.
constexpr EdgeInsets kRowInsets = EdgeInsets::symmetric(8, 4);
constexpr double kMinRowHeight = 24;
constexpr FontSpec kSectionHeaderFont{11, FontWeight::semibold};
constexpr EdgeInsets kSectionHeaderInsets = EdgeInsets::symmetric(8, 4);
// A text field's ideal width, and the least it is squeezed to.
constexpr double kTextFieldIdealWidth = 120;
constexpr double kTextFieldMinWidth = 40;
constexpr double kShapeIdealSide = 10;
constexpr double kToggleLabelGap = 8;
// A pop-up's or pull-down's arrows.
constexpr double kIndicatorWidth = 16;

// What a control of a size looks like.
struct ControlMetrics {
  double fontSize;
  double height;
  double bezelInset;  // left and right of a bordered label
  Size toggleSwitch;
};

ControlMetrics metricsFor(ControlSize size) {
  switch (size) {
    case ControlSize::small: return {11, 19, 7, {26, 15}};
    case ControlSize::mini: return {9, 15, 6, {20, 12}};
    case ControlSize::large: return {13, 28, 12, {38, 22}};
    case ControlSize::regular: break;
  }
  return {13, 22, 8, {32, 18}};
}

double or0(std::optional<double> value) { return value.value_or(0); }

// The proposal less the insets (never below zero); none stays none.
Proposal inset(Proposal proposal, const EdgeInsets& insets) {
  const auto less = [](std::optional<double> length, double by) -> std::optional<double> {
    if (!length) return std::nullopt;
    return std::max(0.0, *length - by);
  };
  return {less(proposal.width, insets.horizontal()), less(proposal.height, insets.vertical())};
}

Rect insetRect(const Rect& rect, const EdgeInsets& insets) {
  return {rect.origin.x + insets.leading, rect.origin.y + insets.top,
          std::max(0.0, rect.size.width - insets.horizontal()), std::max(0.0, rect.size.height - insets.vertical())};
}

// Where a length starts in a space: at the space's start, centred in it, or ending with it.
enum class Placement { start, center, end };

double placedAt(Placement placement, double start, double space, double length) {
  switch (placement) {
    case Placement::start: return start;
    case Placement::end: return start + space - length;
    case Placement::center: break;
  }
  return start + (space - length) / 2;
}

double alignedX(HorizontalAlignment alignment, double left, double space, double width) {
  const auto placement = alignment == HorizontalAlignment::leading    ? Placement::start
                         : alignment == HorizontalAlignment::trailing ? Placement::end
                                                                      : Placement::center;
  return placedAt(placement, left, space, width);
}

double alignedY(VerticalAlignment alignment, double top, double space, double height) {
  const auto placement = alignment == VerticalAlignment::top      ? Placement::start
                         : alignment == VerticalAlignment::bottom ? Placement::end
                                                                  : Placement::center;
  return placedAt(placement, top, space, height);
}

Rect aligned(Alignment alignment, const Rect& area, Size size) {
  return {alignedX(alignment.horizontal, area.origin.x, area.size.width, size.width),
          alignedY(alignment.vertical, area.origin.y, area.size.height, size.height), size.width, size.height};
}

// One axis of a flexible frame: what it proposes to its content, and the length it answers.
std::optional<double> flexibleProposal(std::optional<double> proposed, std::optional<double> minimum,
                                       std::optional<double> ideal, std::optional<double> maximum) {
  if (!proposed) return ideal;
  double length = *proposed;
  if (maximum) length = std::min(length, *maximum);
  if (minimum) length = std::max(length, *minimum);
  return length;
}

double flexibleLength(std::optional<double> proposed, std::optional<double> minimum, std::optional<double> ideal,
                      std::optional<double> maximum, double content) {
  if (!minimum && !maximum) return proposed ? content : ideal.value_or(content);
  const double base = proposed ? *proposed : ideal.value_or(content);
  const double lower = minimum ? *minimum : std::min(content, *maximum);
  const double upper = maximum ? std::max(*maximum, lower) : std::max(content, lower);
  return std::clamp(base, lower, upper);
}

// The first node with the explicit id, in drawing order.
const LaidOutNode* findById(const LaidOutNode& node, const std::string& id) {
  if (node.node->id == id) return &node;
  for (const auto& child : node.children) {
    if (const auto* found = findById(child, id)) return found;
  }
  return nullptr;
}

void moveBy(LaidOutNode& node, double dx, double dy) {
  for (Rect* rect : {&node.frame, &node.slot, &node.contentFrame, &node.labelFrame, &node.controlFrame}) {
    *rect = rect->offsetBy(dx, dy);
  }
  for (auto& child : node.children) moveBy(child, dx, dy);
  for (auto& overlay : node.overlays) moveBy(overlay, dx, dy);
}

double encoded(std::optional<double> length) { return length ? *length : -1; }

// What a picker shows as chosen: the selected line of a pop-up's items, else the selected option.
std::string pickerShown(const ViewNode& node) {
  if (node.pickerItems.empty()) return node.selection;
  if (!node.selectedIndex || *node.selectedIndex >= node.pickerItems.size()) return {};
  const auto& item = node.pickerItems[*node.selectedIndex];
  return item.isSeparator ? std::string() : item.title;
}

}  // namespace

FontSpec textFontOf(const ViewNode& node, ControlSize controlSize) {
  switch (node.kind) {
    case NodeKind::section:
      return kSectionHeaderFont;
    case NodeKind::button:
    case NodeKind::picker:
    case NodeKind::textField:
    case NodeKind::menu:
    case NodeKind::toggle:
      return node.font.value_or(FontSpec{metricsFor(controlSize).fontSize});
    default:
      return node.font.value_or(FontSpec{kBodyFontSize});
  }
}

double popUpTitleWidth(const TextMeasurer& measurer, std::string_view title, const FontSpec& font) {
  return std::ceil(measurer.size(title, font).width);
}

double popUpChromeWidth(const TextMeasurer& measurer, const FontSpec& font, ControlSize controlSize) {
  if (const auto chrome = measurer.popUpChromeWidth(font)) return *chrome;
  return 2 * metricsFor(controlSize).bezelInset + kIndicatorWidth;
}

double popUpIntrinsicWidth(const TextMeasurer& measurer, const std::vector<PickerItem>& items, const FontSpec& font,
                           ControlSize controlSize) {
  double widest = 0;
  for (const auto& item : items) {
    if (!item.isSeparator) widest = std::max(widest, popUpTitleWidth(measurer, item.title, font));
  }
  return widest + popUpChromeWidth(measurer, font, controlSize);
}

// Folds values into a 64-bit fingerprint.
class Fingerprint {
 public:
  void add(std::uint64_t value) { hash_ ^= value + 0x9e3779b97f4a7c15ULL + (hash_ << 6) + (hash_ >> 2); }
  void add(double value) { add(std::bit_cast<std::uint64_t>(value)); }
  void add(int value) { add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(value))); }
  void add(bool value) { add(static_cast<std::uint64_t>(value)); }
  void add(std::string_view value) { add(static_cast<std::uint64_t>(std::hash<std::string_view>{}(value))); }
  void add(const std::optional<double>& value) {
    add(value.has_value());
    if (value) add(*value);
  }
  void add(const Alignment& value) { add(static_cast<int>(value.horizontal) * 3 + static_cast<int>(value.vertical)); }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

std::size_t LayoutCache::KeyHash::operator()(const Key& key) const {
  Fingerprint hash;
  hash.add(key.fingerprint);
  hash.add(key.width);
  hash.add(key.height);
  hash.add(key.axis * 8 + key.controlSize);
  return static_cast<std::size_t>(hash.value());
}

std::optional<Size> LayoutCache::find(const Key& key) {
  const auto found = entries_.find(key);
  if (found == entries_.end()) return std::nullopt;
  found->second.pass = pass_;
  return found->second.size;
}

void LayoutCache::store(const Key& key, Size size) { entries_.insert_or_assign(key, Entry{size, pass_}); }

void LayoutCache::beginPass() {
  ++pass_;
  std::erase_if(entries_, [this](const auto& entry) { return entry.second.pass + 1 < pass_; });
}

// Everything a node's answer depends on: its own content and layout modifiers and its children's
// fingerprints (not its identity, callbacks or colours).
std::uint64_t LayoutEngine::fingerprint(const ViewNode& node) {
  Fingerprint print;
  print.add(static_cast<int>(node.kind));
  print.add(std::string_view(node.id));  // ids shape the identities below
  print.add(std::string_view(node.title));
  print.add(node.font.has_value());
  if (node.font) {
    print.add(node.font->size);
    print.add(node.font->weight ? static_cast<int>(*node.font->weight) : -1);
    print.add(static_cast<int>(node.font->design));
    print.add(node.font->tracking);
  }
  print.add(node.spacing);
  print.add(node.alignment);
  for (double inset : {node.padding.top, node.padding.leading, node.padding.bottom, node.padding.trailing}) print.add(inset);
  print.add(node.frame.has_value());
  if (node.frame) {
    print.add(node.frame->width);
    print.add(node.frame->height);
  }
  print.add(node.flexibleFrame.has_value());
  if (const auto& flexible = node.flexibleFrame) {
    for (const auto* bound : {&flexible->minWidth, &flexible->idealWidth, &flexible->maxWidth, &flexible->minHeight,
                              &flexible->idealHeight, &flexible->maxHeight}) {
      print.add(*bound);
    }
    print.add(flexible->alignment);
  }
  print.add(node.fixedWidth);
  print.add(node.fixedHeight);
  print.add(node.lineLimit.value_or(-1));
  print.add(node.minLength);
  print.add(node.controlSize ? static_cast<int>(*node.controlSize) : -1);
  print.add(static_cast<int>(node.buttonStyle));
  print.add(std::string_view(node.selection));
  for (const auto& item : node.pickerItems) {
    print.add(std::string_view(item.title));
    print.add(item.isSeparator);
  }
  print.add(static_cast<std::uint64_t>(node.pickerItems.size()));
  print.add(node.selectedIndex.has_value());
  if (node.selectedIndex) print.add(static_cast<std::uint64_t>(*node.selectedIndex));
  print.add(static_cast<std::uint64_t>(node.children.size()));
  for (const auto& child : node.children) print.add(fingerprint(child));
  for (const auto& overlay : node.overlays) (void)fingerprint(overlay);
  fingerprints_.emplace(&node, print.value());
  return print.value();
}

// --- Sizes ---

LayoutEngine::Context LayoutEngine::inside(const ViewNode& node, Context context) {
  if (node.controlSize) context.controlSize = *node.controlSize;
  return context;
}

Size LayoutEngine::sizeThatFits(const ViewNode& node, Proposal proposal) {
  fingerprints_.clear();
  (void)fingerprint(node);
  return size(node, proposal, Context{});
}

Size LayoutEngine::size(const ViewNode& node, Proposal proposal, Context context) {
  const auto print = fingerprints_.find(&node);
  ZELVORA_CHECK(print != fingerprints_.end(), "a node is sized only after its tree was fingerprinted");
  const LayoutCache::Key key{print->second, encoded(proposal.width), encoded(proposal.height),
                             static_cast<int>(context.stackAxis), static_cast<int>(context.controlSize)};
  if (const auto found = cache_.find(key)) return *found;
  const Size answer = measure(node, proposal, context);
  cache_.store(key, answer);
  return answer;
}

// The frame is the outermost modifier: a fixed frame answers its own size; a flexible frame limits
// what its padded content answers.
Size LayoutEngine::measure(const ViewNode& node, Proposal proposal, Context context) {
  context = inside(node, context);
  if (node.frame) {
    (void)paddedSize(node, {node.frame->width, node.frame->height}, context);
    return *node.frame;
  }
  if (!node.flexibleFrame) return paddedSize(node, proposal, context);
  const auto& frame = *node.flexibleFrame;
  const Proposal inner{flexibleProposal(proposal.width, frame.minWidth, frame.idealWidth, frame.maxWidth),
                       flexibleProposal(proposal.height, frame.minHeight, frame.idealHeight, frame.maxHeight)};
  const Size content = paddedSize(node, inner, context);
  return {flexibleLength(proposal.width, frame.minWidth, frame.idealWidth, frame.maxWidth, content.width),
          flexibleLength(proposal.height, frame.minHeight, frame.idealHeight, frame.maxHeight, content.height)};
}

Size LayoutEngine::paddedSize(const ViewNode& node, Proposal proposal, Context context) {
  Proposal inner = inset(proposal, node.padding);
  if (node.fixedWidth) inner.width.reset();
  if (node.fixedHeight) inner.height.reset();
  const Size content = contentSize(node, inner, context);
  return {content.width + node.padding.horizontal(), content.height + node.padding.vertical()};
}

Size LayoutEngine::contentSize(const ViewNode& node, Proposal proposal, Context context) {
  switch (node.kind) {
    case NodeKind::text:
    case NodeKind::keyCaps:
    case NodeKind::hotkeyRecorder:
      return textSize(node, proposal, context);
    case NodeKind::image: {
      if (node.picture) return fillingSize(proposal, node.picture->size().width);
      const double side = node.font.value_or(FontSpec{kBodyFontSize}).size;
      return {side, side};
    }
    case NodeKind::button:
    case NodeKind::picker:
    case NodeKind::textField:
    case NodeKind::menu:
      return controlSize(node, proposal, context);
    case NodeKind::toggle:
      return toggleSize(node, proposal, context);
    case NodeKind::spacer:
      return spacerSize(node, proposal, context);
    case NodeKind::divider:
      return dividerSize(proposal, context);
    case NodeKind::shape:
      return fillingSize(proposal, kShapeIdealSide);
    case NodeKind::vstack:
      return planStack(node.children, proposal, node.spacing, Axis::vertical, context).total;
    case NodeKind::hstack:
    case NodeKind::banner:
    case NodeKind::statusLine:
      return planStack(node.children, proposal, node.spacing, Axis::horizontal, context).total;
    case NodeKind::grid:
      return planGrid(node, proposal, context).total;
    case NodeKind::scrollView:
    case NodeKind::list:
      return scrollerSize(node, proposal, context);
    case NodeKind::section:
      return sectionSize(node, proposal.width, context);
    case NodeKind::viewThatFits:
      return viewThatFitsSize(node, proposal, context);
    case NodeKind::zstack:
      return zstackSize(node.children, proposal, context);
    case NodeKind::custom:
      // A plain view without children is a backdrop: it takes what it is offered.
      return node.children.empty() ? fillingSize(proposal, 0) : zstackSize(node.children, proposal, context);
  }
  return {};
}

Size LayoutEngine::textSize(const ViewNode& node, Proposal proposal, Context context) {
  const FontSpec font = node.font.value_or(FontSpec{kBodyFontSize});
  (void)context;
  return text_.box(node.title, font, proposal.width, node.lineLimit).size;
}

// Buttons, pop-ups, pull-downs and text fields: a label in the control's chrome.
Size LayoutEngine::controlSize(const ViewNode& node, Proposal proposal, Context context) {
  const auto metrics = metricsFor(context.controlSize);
  const FontSpec font = node.font.value_or(FontSpec{metrics.fontSize});
  if (node.kind == NodeKind::textField) {
    const double width = std::max(kTextFieldMinWidth, proposal.width.value_or(kTextFieldIdealWidth));
    return {width, std::max(metrics.height, text_.lineHeight(font))};
  }
  if (node.kind == NodeKind::picker && !node.pickerItems.empty()) {
    // Offered less than its widest title needs, a pop-up narrows and cuts the title it shows.
    const double intrinsic = popUpIntrinsicWidth(text_.measurer(), node.pickerItems, font, context.controlSize);
    return {proposal.width ? std::min(*proposal.width, intrinsic) : intrinsic,
            std::max(metrics.height, text_.lineHeight(font))};
  }
  const bool chrome = node.kind != NodeKind::button || node.buttonStyle == ButtonStyle::bordered ||
                      node.buttonStyle == ButtonStyle::borderedProminent;
  double extra = chrome ? 2 * metrics.bezelInset : 0;
  if (node.kind == NodeKind::picker || node.kind == NodeKind::menu) extra += kIndicatorWidth;
  std::optional<double> labelWidth;
  if (proposal.width) labelWidth = std::max(0.0, *proposal.width - extra);
  Size label;
  if (node.kind == NodeKind::button && !node.children.empty()) {
    label = zstackSize(node.children, {labelWidth, proposal.height}, context);
  } else {
    const auto& shown = node.kind == NodeKind::picker ? node.selection : node.title;
    label = text_.box(shown, font, labelWidth, 1).size;
  }
  if (node.kind == NodeKind::button && node.buttonStyle == ButtonStyle::icon) {
    const double side = std::max({metrics.height, label.width, label.height});
    return {side, side};
  }
  return {label.width + extra, chrome ? std::max(metrics.height, label.height) : label.height};
}

Size LayoutEngine::toggleSize(const ViewNode& node, Proposal proposal, Context context) {
  const auto metrics = metricsFor(context.controlSize);
  const Size control = metrics.toggleSwitch;
  if (node.title.empty()) return control;
  const FontSpec font = node.font.value_or(FontSpec{metrics.fontSize});
  std::optional<double> labelWidth;
  if (proposal.width) labelWidth = std::max(0.0, *proposal.width - control.width - kToggleLabelGap);
  const Size label = text_.box(node.title, font, labelWidth, 1).size;
  return {label.width + kToggleLabelGap + control.width, std::max(label.height, control.height)};
}

// A spacer gives way along its stack to what the stack offers, never below its minimum length.
Size LayoutEngine::spacerSize(const ViewNode& node, Proposal proposal, Context context) const {
  const auto along = [&](std::optional<double> length) { return std::max(node.minLength, or0(length)); };
  switch (context.stackAxis) {
    case Axis::horizontal: return {along(proposal.width), 0};
    case Axis::vertical: return {0, along(proposal.height)};
    case Axis::none: break;
  }
  return {along(proposal.width), along(proposal.height)};
}

// A hairline across a vertical stack, or down a horizontal one.
Size LayoutEngine::dividerSize(Proposal proposal, Context context) const {
  if (context.stackAxis == Axis::horizontal) return {1, or0(proposal.height)};
  return {or0(proposal.width), 1};
}

Size LayoutEngine::fillingSize(Proposal proposal, double ideal) const {
  return {proposal.width.value_or(ideal), proposal.height.value_or(ideal)};
}

Size LayoutEngine::zstackSize(const std::vector<ViewNode>& children, Proposal proposal, Context context) {
  Size total;
  Context child = context;
  child.stackAxis = Axis::none;
  for (const auto& node : children) {
    const Size answer = size(node, proposal, child);
    total = {std::max(total.width, answer.width), std::max(total.height, answer.height)};
  }
  return total;
}

// A scroll view or a list takes what it is offered; its content may be taller.
Size LayoutEngine::scrollerSize(const ViewNode& node, Proposal proposal, Context context) {
  Size content;
  if (node.kind == NodeKind::list) {
    content = listContentSize(node, proposal.width, context);
  } else {
    content = planStack(node.children, {proposal.width, std::nullopt}, node.spacing, Axis::vertical, context).total;
  }
  const auto take = [](std::optional<double> length, double ideal) {
    return length && std::isfinite(*length) ? *length : ideal;
  };
  return {take(proposal.width, content.width), take(proposal.height, content.height)};
}

std::size_t LayoutEngine::chosenAlternative(const ViewNode& node, Proposal proposal, Context context) {
  const auto fits = [](std::optional<double> offered, double ideal) { return !offered || ideal <= *offered; };
  for (std::size_t index = 0; index < node.children.size(); ++index) {
    const Size ideal = size(node.children[index], {}, context);
    if (fits(proposal.width, ideal.width) && fits(proposal.height, ideal.height)) return index;
  }
  return node.children.size() - 1;  // none fits: the last
}

Size LayoutEngine::viewThatFitsSize(const ViewNode& node, Proposal proposal, Context context) {
  if (node.children.empty()) return {};
  context.stackAxis = Axis::none;
  return size(node.children[chosenAlternative(node, proposal, context)], proposal, context);
}

// A stack offers its length to the children that give way least first, each an equal share of
// what is left: fixed content keeps its size and the flexible children share the rest.
LayoutEngine::StackPlan LayoutEngine::planStack(const std::vector<ViewNode>& children, Proposal proposal,
                                                double spacing, Axis axis, Context context) {
  const bool horizontal = axis == Axis::horizontal;
  const auto along = [horizontal](Size value) { return horizontal ? value.width : value.height; };
  const auto cross = [horizontal](Size value) { return horizontal ? value.height : value.width; };
  const auto offer = [&](std::optional<double> length) {
    return horizontal ? Proposal{length, proposal.height} : Proposal{proposal.width, length};
  };
  Context child = context;
  child.stackAxis = axis;
  StackPlan plan;
  plan.sizes.resize(children.size());
  if (children.empty()) return plan;
  const double gaps = spacing * double(children.size() - 1);
  const std::optional<double> offered = horizontal ? proposal.width : proposal.height;
  if (!offered || !std::isfinite(*offered)) {
    for (std::size_t index = 0; index < children.size(); ++index) plan.sizes[index] = size(children[index], offer(offered), child);
  } else {
    std::vector<double> flexibility(children.size());
    for (std::size_t index = 0; index < children.size(); ++index) {
      const double least = along(size(children[index], offer(0.0), child));
      const double most = along(size(children[index], offer(std::numeric_limits<double>::infinity()), child));
      flexibility[index] = most - least;
    }
    std::vector<std::size_t> order(children.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t left, std::size_t right) { return flexibility[left] < flexibility[right]; });
    double remaining = std::max(0.0, *offered - gaps);
    std::size_t left = children.size();
    for (const std::size_t index : order) {
      const double share = std::max(0.0, remaining / double(left));
      plan.sizes[index] = size(children[index], offer(share), child);
      remaining -= along(plan.sizes[index]);
      --left;
    }
  }
  double length = gaps;
  double breadth = 0;
  for (const Size& each : plan.sizes) {
    length += along(each);
    breadth = std::max(breadth, cross(each));
  }
  plan.total = horizontal ? Size{length, breadth} : Size{breadth, length};
  return plan;
}

// Two columns: the first as wide as its widest cell wants, the second takes the rest; each row as
// high as its higher cell.
LayoutEngine::GridPlan LayoutEngine::planGrid(const ViewNode& node, Proposal proposal, Context context) {
  context.stackAxis = Axis::none;
  GridPlan plan;
  const auto& cells = node.children;
  plan.cells.resize(cells.size());
  for (std::size_t index = 0; index < cells.size(); index += 2) {
    plan.labelWidth = std::max(plan.labelWidth, size(cells[index], {}, context).width);
  }
  if (proposal.width) plan.labelWidth = std::min(plan.labelWidth, *proposal.width);
  std::optional<double> controlWidth;
  if (proposal.width) controlWidth = std::max(0.0, *proposal.width - plan.labelWidth - node.spacing);
  double widestControl = 0;
  for (std::size_t index = 0; index < cells.size(); ++index) {
    const bool label = index % 2 == 0;
    plan.cells[index] = size(cells[index], {label ? std::optional<double>(plan.labelWidth) : controlWidth, std::nullopt}, context);
    if (!label) widestControl = std::max(widestControl, plan.cells[index].width);
  }
  for (std::size_t index = 0; index < cells.size(); index += 2) {
    const double label = plan.cells[index].height;
    const double control = index + 1 < cells.size() ? plan.cells[index + 1].height : 0;
    plan.rowHeights.push_back(std::max(label, control));
  }
  const double rows = std::accumulate(plan.rowHeights.begin(), plan.rowHeights.end(), 0.0);
  const double gaps = plan.rowHeights.empty() ? 0 : node.spacing * double(plan.rowHeights.size() - 1);
  const double width = cells.size() > 1 ? plan.labelWidth + node.spacing + widestControl : plan.labelWidth;
  plan.total = {width, rows + gaps};
  return plan;
}

Size LayoutEngine::rowSize(const ViewNode& row, std::optional<double> width, Context context) {
  std::optional<double> inner;
  if (width) inner = std::max(0.0, *width - kRowInsets.horizontal());
  const Size content = size(row, {inner, std::nullopt}, context);
  return {content.width + kRowInsets.horizontal(), std::max(kMinRowHeight, content.height + kRowInsets.vertical())};
}

// A section: its header (when it has a title) over its rows.
Size LayoutEngine::sectionSize(const ViewNode& section, std::optional<double> width, Context context) {
  context.stackAxis = Axis::none;
  Size total;
  if (!section.title.empty()) {
    const Size header = text_.box(section.title, kSectionHeaderFont, std::nullopt, 1).size;
    total = {header.width + kSectionHeaderInsets.horizontal(), header.height + kSectionHeaderInsets.vertical()};
  }
  for (const auto& row : section.children) {
    const Size each = rowSize(row, width, context);
    total = {std::max(total.width, each.width), total.height + each.height};
  }
  if (width && std::isfinite(*width)) total.width = *width;
  return total;
}

Size LayoutEngine::listContentSize(const ViewNode& node, std::optional<double> width, Context context) {
  context.stackAxis = Axis::none;
  Size total;
  for (const auto& child : node.children) {
    const Size each = child.kind == NodeKind::section ? sectionSize(child, width, context) : rowSize(child, width, context);
    total = {std::max(total.width, each.width), total.height + each.height};
  }
  if (width && std::isfinite(*width)) total.width = *width;
  return total;
}

// --- Placement ---

LaidOutNode LayoutEngine::layOut(const ViewNode& root, Proposal proposal, LaidOutNode previous) {
  previous_ = std::move(previous);
  previousParent_ = nullptr;
  choices_.clear();
  text_.beginPass();
  cache_.beginPass();
  fingerprints_.clear();
  (void)fingerprint(root);
  // What a window offers is a length or nothing: never below zero, never endless or not a number.
  const auto sane = [](std::optional<double> length) -> std::optional<double> {
    if (!length || !std::isfinite(*length)) return std::nullopt;
    return std::max(0.0, *length);
  };
  proposal = {sane(proposal.width), sane(proposal.height)};
  const Size answer = size(root, proposal, Context{});
  const Rect frame{0, 0, answer.width, answer.height};
  return place(root, frame, frame, std::string(), Context{});
}

// Where the padded content lies in the frame: a frame larger than its content places it by the
// frame's alignment.
Rect LayoutEngine::contentRect(const ViewNode& node, Rect frame, Context context) {
  Rect padded = frame;
  if (node.frame || node.flexibleFrame) {
    const Proposal inner =
        node.frame ? Proposal{frame.size.width, frame.size.height}
                   : Proposal{flexibleProposal(frame.size.width, node.flexibleFrame->minWidth, node.flexibleFrame->idealWidth,
                                               node.flexibleFrame->maxWidth),
                              flexibleProposal(frame.size.height, node.flexibleFrame->minHeight,
                                               node.flexibleFrame->idealHeight, node.flexibleFrame->maxHeight)};
    const Size content = paddedSize(node, inner, context);
    const Alignment alignment = node.flexibleFrame ? node.flexibleFrame->alignment : Alignment{};
    const Size fitted{std::min(content.width, frame.size.width), std::min(content.height, frame.size.height)};
    // Content that fills its frame stays in it; content wider than a fixed frame is centred over it.
    padded = aligned(alignment, frame, content.width > frame.size.width || content.height > frame.size.height ? content : fitted);
  }
  return insetRect(padded, node.padding);
}

LaidOutNode* LayoutEngine::previousFor(const std::string& identity) {
  if (!previousParent_) return previous_.node && previous_.identity == identity ? &previous_ : nullptr;
  for (auto* group : {&previousParent_->children, &previousParent_->overlays}) {
    auto& hint = group == &previousParent_->children ? childHint_ : overlayHint_;
    for (const std::size_t at : {hint, hint + 1, hint - 1}) {
      if (at < group->size() && (*group)[at].identity == identity) {
        hint = at + 1;
        return &(*group)[at];
      }
    }
  }
  return nullptr;
}

bool LayoutEngine::rebind(LaidOutNode& laid, const ViewNode& node) const {
  // A chosen alternative and a scroll position are decided anew.
  if (node.kind == NodeKind::viewThatFits && node.children.size() > 1) return false;
  if (scrollTargets_.contains(laid.identity) || (scrollOffsets_ && scrollOffsets_->contains(laid.identity))) return false;
  if (laid.children.size() != node.children.size() || laid.overlays.size() != node.overlays.size()) return false;
  laid.node = &node;
  for (std::size_t index = 0; index < node.children.size(); ++index) {
    if (!rebind(laid.children[index], node.children[index])) return false;
  }
  for (std::size_t index = 0; index < node.overlays.size(); ++index) {
    if (!rebind(laid.overlays[index], node.overlays[index])) return false;
  }
  return true;
}

LaidOutNode LayoutEngine::place(const ViewNode& node, Rect frame, Rect slot, std::string identity, Context context) {
  context = inside(node, context);
  const std::uint64_t print = fingerprints_.at(&node);
  LaidOutNode* previous = previousFor(identity);
  if (previous && previous->fingerprint == print && previous->frame.size == frame.size &&
      previous->controlSize == context.controlSize) {
    LaidOutNode reused = std::move(*previous);
    previous = nullptr;
    if (rebind(reused, node)) {
      moveBy(reused, frame.origin.x - reused.frame.origin.x, frame.origin.y - reused.frame.origin.y);
      reused.slot = slot;
      return reused;
    }
  }
  LaidOutNode placed;
  placed.node = &node;
  placed.identity = std::move(identity);
  placed.fingerprint = print;
  placed.frame = frame;
  placed.slot = slot;
  placed.controlSize = context.controlSize;
  placed.contentFrame = contentRect(node, frame, context);
  placed.controlFrame = placed.contentFrame;
  placed.labelFrame = {placed.contentFrame.origin, Size{}};
  Context children = context;
  children.stackAxis = Axis::none;
  const auto outer = std::tuple(previousParent_, childHint_, overlayHint_);
  previousParent_ = previous;
  childHint_ = 0;
  overlayHint_ = 0;
  placeContent(placed, context);
  if (!node.overlays.empty()) placeZStack(placed, node.overlays, frame, node.alignment, children, true);
  std::tie(previousParent_, childHint_, overlayHint_) = outer;
  return placed;
}

void LayoutEngine::placeContent(LaidOutNode& placed, Context context) {
  const ViewNode& node = *placed.node;
  switch (node.kind) {
    case NodeKind::text:
    case NodeKind::keyCaps:
      placeText(placed, placed.contentFrame, node.lineLimit, context);
      return;
    case NodeKind::hotkeyRecorder: {
      const FontSpec font = node.font.value_or(FontSpec{kBodyFontSize});
      const TextBox box = text_.box(node.title, font, placed.contentFrame.size.width, 1);
      placed.controlFrame = placed.frame;
      placeText(placed, aligned({}, placed.contentFrame, box.size), 1, context);
      return;
    }
    case NodeKind::button:
    case NodeKind::picker:
    case NodeKind::textField:
    case NodeKind::menu:
    case NodeKind::toggle:
      placeControl(placed, context);
      return;
    case NodeKind::vstack:
      placeStack(placed, placed.contentFrame, node.spacing, Axis::vertical, context);
      return;
    case NodeKind::hstack:
    case NodeKind::banner:
    case NodeKind::statusLine:
      placeStack(placed, placed.contentFrame, node.spacing, Axis::horizontal, context);
      return;
    case NodeKind::grid:
      placeGrid(placed, context);
      return;
    case NodeKind::list:
      placeList(placed, context);
      return;
    case NodeKind::scrollView:
      placeScrollView(placed, context);
      return;
    case NodeKind::section: {
      const Rect area = placed.contentFrame;
      (void)placeSection(placed, area.origin.y, area.origin.x, area.size.width, context);
      return;
    }
    case NodeKind::viewThatFits: {
      if (node.children.empty()) return;
      Context child = context;
      child.stackAxis = Axis::none;
      const Rect area = placed.contentFrame;
      const std::size_t chosen = chosenAlternative(node, {area.size.width, area.size.height}, child);
      choices_[&node] = chosen;
      const auto& alternative = node.children[chosen];
      const Size answer = size(alternative, {area.size.width, area.size.height}, child);
      const Rect frame = aligned(node.alignment, area, answer);
      placed.children.push_back(place(alternative, frame, frame, childIdentity(placed.identity, alternative, chosen), child));
      return;
    }
    case NodeKind::zstack:
    case NodeKind::custom: {
      Context child = context;
      child.stackAxis = Axis::none;
      placeZStack(placed, node.children, placed.contentFrame, node.alignment, child, false);
      return;
    }
    case NodeKind::image:
      placed.labelFrame = placed.contentFrame;
      return;
    case NodeKind::spacer:
    case NodeKind::divider:
    case NodeKind::shape:
      return;
  }
}

void LayoutEngine::placeText(LaidOutNode& placed, Rect box, std::optional<int> lineLimit, Context context) {
  (void)context;
  const ViewNode& node = *placed.node;
  const FontSpec font = node.font.value_or(FontSpec{kBodyFontSize});
  const TextBox measured = text_.box(node.title, font, box.size.width, lineLimit);
  placed.labelFrame = {box.origin, measured.size};
  placed.lineCount = measured.lineCount;
  placed.displayText = measured.truncated ? text_.shown(node.title, font, box.size.width, lineLimit) : node.title;
}

void LayoutEngine::placeControl(LaidOutNode& placed, Context context) {
  const ViewNode& node = *placed.node;
  const auto metrics = metricsFor(context.controlSize);
  const FontSpec font = node.font.value_or(FontSpec{metrics.fontSize});
  const Rect area = placed.contentFrame;
  const auto label = [&](const std::string& shown, Rect space) {
    const TextBox box = text_.box(shown, font, space.size.width, 1);
    placed.labelFrame = {{space.origin.x, alignedY(VerticalAlignment::center, space.origin.y, space.size.height, box.size.height)},
                         box.size};
    placed.lineCount = 1;
    placed.displayText = box.truncated ? text_.shown(shown, font, space.size.width, 1) : shown;
  };
  switch (node.kind) {
    case NodeKind::toggle: {
      const Size control = metrics.toggleSwitch;
      placed.controlFrame = {{area.maxX() - control.width, alignedY(VerticalAlignment::center, area.origin.y, area.size.height, control.height)},
                             control};
      if (!node.title.empty()) {
        label(node.title, {area.origin.x, area.origin.y, std::max(0.0, area.size.width - control.width - kToggleLabelGap),
                           area.size.height});
      }
      return;
    }
    case NodeKind::textField: {
      const double inset = 4;
      label(node.text, insetRect(area, EdgeInsets::symmetric(inset, 0)));
      return;
    }
    case NodeKind::picker:
    case NodeKind::menu: {
      const Rect space = insetRect(area, EdgeInsets{0, metrics.bezelInset, 0, metrics.bezelInset + kIndicatorWidth});
      label(node.kind == NodeKind::picker ? pickerShown(node) : node.title, space);
      return;
    }
    default:
      break;
  }
  // Buttons: a custom label fills the bezel; a title is centred in it.
  const bool chrome = node.buttonStyle == ButtonStyle::bordered || node.buttonStyle == ButtonStyle::borderedProminent;
  const Rect space = chrome ? insetRect(area, EdgeInsets::symmetric(metrics.bezelInset, 0)) : area;
  if (!node.children.empty()) {
    Context child = context;
    child.stackAxis = Axis::none;
    placeZStack(placed, node.children, space, Alignment{}, child, false);
    return;
  }
  label(node.title, space);
  placed.labelFrame.origin.x = alignedX(HorizontalAlignment::center, space.origin.x, space.size.width, placed.labelFrame.size.width);
}

void LayoutEngine::placeStack(LaidOutNode& placed, Rect area, double spacing, Axis axis, Context context) {
  const ViewNode& node = *placed.node;
  const bool horizontal = axis == Axis::horizontal;
  const StackPlan plan = planStack(node.children, {area.size.width, area.size.height}, spacing, axis, context);
  Context child = context;
  child.stackAxis = axis;
  double cursor = horizontal ? area.origin.x : area.origin.y;
  placed.children.reserve(node.children.size());
  for (std::size_t index = 0; index < node.children.size(); ++index) {
    const Size each = plan.sizes[index];
    Rect frame;
    if (horizontal) {
      frame = {cursor, alignedY(node.alignment.vertical, area.origin.y, area.size.height, each.height), each.width, each.height};
      cursor += each.width + spacing;
    } else {
      frame = {alignedX(node.alignment.horizontal, area.origin.x, area.size.width, each.width), cursor, each.width, each.height};
      cursor += each.height + spacing;
    }
    placed.children.push_back(place(node.children[index], frame, frame, childIdentity(placed.identity, node.children[index], index), child));
  }
}

void LayoutEngine::placeZStack(LaidOutNode& placed, const std::vector<ViewNode>& children, Rect area,
                               Alignment alignment, Context context, bool overlays) {
  auto& into = overlays ? placed.overlays : placed.children;
  into.reserve(children.size());
  for (std::size_t index = 0; index < children.size(); ++index) {
    const auto& child = children[index];
    const Size answer = size(child, {area.size.width, area.size.height}, context);
    const Alignment placedBy = overlays && index < placed.node->overlayAlignments.size() ? placed.node->overlayAlignments[index] : alignment;
    const Rect frame = aligned(placedBy, area, answer);
    const auto identity = overlays ? overlayIdentity(placed.identity, child, index) : childIdentity(placed.identity, child, index);
    into.push_back(place(child, frame, frame, identity, context));
  }
}

void LayoutEngine::placeGrid(LaidOutNode& placed, Context context) {
  const ViewNode& node = *placed.node;
  const Rect area = placed.contentFrame;
  const GridPlan plan = planGrid(node, {area.size.width, area.size.height}, context);
  context.stackAxis = Axis::none;
  double top = area.origin.y;
  const double controlLeft = area.origin.x + plan.labelWidth + node.spacing;
  for (std::size_t index = 0; index < node.children.size(); ++index) {
    const std::size_t row = index / 2;
    const bool label = index % 2 == 0;
    const Rect slot = label ? Rect{area.origin.x, top, plan.labelWidth, plan.rowHeights[row]}
                            : Rect{controlLeft, top, std::max(0.0, area.maxX() - controlLeft), plan.rowHeights[row]};
    const HorizontalAlignment horizontal = label ? node.alignment.horizontal : HorizontalAlignment::leading;
    const Size each = plan.cells[index];
    const Rect frame{alignedX(horizontal, slot.origin.x, slot.size.width, each.width),
                     alignedY(VerticalAlignment::center, slot.origin.y, slot.size.height, each.height), each.width, each.height};
    placed.children.push_back(place(node.children[index], frame, slot, childIdentity(placed.identity, node.children[index], index), context));
    if (!label || index + 1 == node.children.size()) top += plan.rowHeights[row] + node.spacing;
  }
}

// Rows are placed at their own size, leading and centred in their row; the row is their slot.
double LayoutEngine::placeSection(LaidOutNode& section, double top, double left, double width, Context context) {
  const ViewNode& node = *section.node;
  context.stackAxis = Axis::none;
  if (!node.title.empty()) {
    const TextBox header = text_.box(node.title, kSectionHeaderFont, std::max(0.0, width - kSectionHeaderInsets.horizontal()), 1);
    section.labelFrame = {left + kSectionHeaderInsets.leading, top + kSectionHeaderInsets.top, header.size.width, header.size.height};
    section.lineCount = 1;
    section.displayText = header.truncated ? text_.shown(node.title, kSectionHeaderFont, section.labelFrame.size.width, 1) : node.title;
    top += header.size.height + kSectionHeaderInsets.vertical();
  }
  for (std::size_t index = 0; index < node.children.size(); ++index) {
    const auto& row = node.children[index];
    const Size cell = rowSize(row, width, context);
    const Rect slot{left, top, width, cell.height};
    const Size content = size(row, {std::max(0.0, width - kRowInsets.horizontal()), std::nullopt}, context);
    const Rect frame{left + kRowInsets.leading, alignedY(VerticalAlignment::center, top, cell.height, content.height), content.width,
                     content.height};
    section.children.push_back(place(row, frame, slot, childIdentity(section.identity, row, index), context));
    top += cell.height;
  }
  return top;
}

void LayoutEngine::placeList(LaidOutNode& placed, Context context) {
  const ViewNode& node = *placed.node;
  const Rect area = placed.contentFrame;
  context.stackAxis = Axis::none;
  double top = area.origin.y;
  for (std::size_t index = 0; index < node.children.size(); ++index) {
    const auto& child = node.children[index];
    const auto identity = childIdentity(placed.identity, child, index);
    if (child.kind == NodeKind::section) {
      LaidOutNode section;
      section.node = &child;
      section.identity = identity;
      section.fingerprint = fingerprints_.at(&child);
      section.controlSize = inside(child, context).controlSize;
      const auto outer = std::tuple(previousParent_, childHint_, overlayHint_);
      previousParent_ = previousFor(identity);
      childHint_ = 0;
      overlayHint_ = 0;
      const double bottom = placeSection(section, top, area.origin.x, area.size.width, inside(child, context));
      std::tie(previousParent_, childHint_, overlayHint_) = outer;
      section.frame = section.slot = section.contentFrame = section.controlFrame = {area.origin.x, top, area.size.width, bottom - top};
      if (child.title.empty()) section.labelFrame = {section.frame.origin, Size{}};
      placed.children.push_back(std::move(section));
      top = bottom;
    } else {
      const Size cell = rowSize(child, area.size.width, context);
      const Rect slot{area.origin.x, top, area.size.width, cell.height};
      const Size content = size(child, {std::max(0.0, area.size.width - kRowInsets.horizontal()), std::nullopt}, context);
      const Rect frame{area.origin.x + kRowInsets.leading, alignedY(VerticalAlignment::center, top, cell.height, content.height),
                       content.width, content.height};
      placed.children.push_back(place(child, frame, slot, identity, context));
      top += cell.height;
    }
  }
  placed.contentSize = {area.size.width, top - area.origin.y};
  scrollToTarget(placed, area.origin.y, area.size.height, placed.contentSize.height);
}

void LayoutEngine::placeScrollView(LaidOutNode& placed, Context context) {
  const ViewNode& node = *placed.node;
  const Rect area = placed.contentFrame;
  const StackPlan plan = planStack(node.children, {area.size.width, std::nullopt}, node.spacing, Axis::vertical, context);
  placed.contentSize = {std::max(area.size.width, plan.total.width), plan.total.height};
  placeStack(placed, {area.origin.x, area.origin.y, area.size.width, plan.total.height}, node.spacing, Axis::vertical, context);
  scrollToTarget(placed, area.origin.y, area.size.height, plan.total.height);
}

// Brings the target's top to the top of the viewport, as far as the content reaches.
void LayoutEngine::scrollToTarget(LaidOutNode& placed, double viewportTop, double viewportHeight, double contentHeight) {
  const auto target = scrollTargets_.find(placed.identity);
  if (target == scrollTargets_.end()) {
    // A scroller held at an offset keeps it, as far as its content reaches.
    const auto held = scrollOffsets_ ? scrollOffsets_->find(placed.identity) : std::map<std::string, double>::const_iterator();
    if (!scrollOffsets_ || held == scrollOffsets_->end()) return;
    const double offset = std::clamp(held->second, 0.0, std::max(0.0, contentHeight - viewportHeight));
    placed.contentOffset = {0, offset};
    for (auto& child : placed.children) moveBy(child, 0, -offset);
    return;
  }
  const LaidOutNode* found = nullptr;
  for (const auto& child : placed.children) {
    if ((found = findById(child, target->second))) break;
  }
  if (!found) return;
  const double offset = std::clamp(found->slot.origin.y - viewportTop, 0.0, std::max(0.0, contentHeight - viewportHeight));
  placed.contentOffset = {0, offset};
  for (auto& child : placed.children) moveBy(child, 0, -offset);
}

}  // namespace zelvora::ui
