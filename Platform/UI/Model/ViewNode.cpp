#include "Platform/UI/Model/ViewNode.hpp"

#include <algorithm>

namespace zelvora::ui {

namespace {

ViewNode node(NodeKind kind, std::string title = {}, std::vector<ViewNode> children = {}) {
  ViewNode made;
  made.kind = kind;
  made.title = std::move(title);
  made.children = std::move(children);
  return made;
}

ViewNode shape(ShapeKind kind) {
  auto made = node(NodeKind::shape);
  made.shapeKind = kind;
  return made;
}

// The system's caption and headline faces.
constexpr FontSpec kCaption{10};
constexpr FontSpec kHeadline{13, FontWeight::semibold};
constexpr double kBannerSymbolSize = 15;
constexpr double kStatusDot = 8;

std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
  std::string text;
  for (const auto& part : parts) {
    if (!text.empty()) text += separator;
    text += part;
  }
  return text;
}

}  // namespace

ViewNode Text(std::string text) { return node(NodeKind::text, std::move(text)); }
ViewNode SymbolImage(std::string symbolName) { return node(NodeKind::image, std::move(symbolName)); }
ViewNode PictureImage(ImageRef picture, ImageContentMode mode) {
  auto made = node(NodeKind::image, {});
  made.picture = std::move(picture);
  made.contentMode = mode;
  return made;
}
ViewNode VStack(std::vector<ViewNode> children, double spacing) {
  auto made = node(NodeKind::vstack, {}, std::move(children));
  made.spacing = spacing;
  return made;
}
ViewNode HStack(std::vector<ViewNode> children, double spacing) {
  auto made = node(NodeKind::hstack, {}, std::move(children));
  made.spacing = spacing;
  return made;
}
ViewNode ZStack(std::vector<ViewNode> children) { return node(NodeKind::zstack, {}, std::move(children)); }
ViewNode Spacer() { return node(NodeKind::spacer); }
ViewNode Divider() { return node(NodeKind::divider); }
ViewNode ScrollView(std::vector<ViewNode> children) { return node(NodeKind::scrollView, {}, std::move(children)); }
ViewNode List(std::vector<ViewNode> sections, std::string selection, std::function<void(const std::string&)> onSelect) {
  auto made = node(NodeKind::list, {}, std::move(sections));
  made.selection = std::move(selection);
  made.onSelect = std::move(onSelect);
  return made;
}
ViewNode Section(std::string title, std::vector<ViewNode> rows) { return node(NodeKind::section, std::move(title), std::move(rows)); }
ViewNode Grid(std::vector<ViewNode> cells) { return node(NodeKind::grid, {}, std::move(cells)); }
ViewNode ViewThatFits(std::vector<ViewNode> alternatives) { return node(NodeKind::viewThatFits, {}, std::move(alternatives)); }

ViewNode Button(std::string title, std::function<void()> action, ButtonStyle style) {
  auto made = node(NodeKind::button, std::move(title));
  made.action = std::move(action);
  made.buttonStyle = style;
  return made;
}

ViewNode Toggle(std::string title, bool isOn, std::function<void(bool)> onToggle) {
  auto made = node(NodeKind::toggle, std::move(title));
  made.isOn = isOn;
  made.onToggle = std::move(onToggle);
  return made;
}

ViewNode Picker(std::string title, std::vector<std::string> options, std::string selection,
                std::function<void(const std::string&)> onSelect) {
  auto made = node(NodeKind::picker, std::move(title));
  made.options = std::move(options);
  made.selection = std::move(selection);
  made.onSelect = std::move(onSelect);
  return made;
}

ViewNode PopUpPicker(std::vector<PickerItem> items, std::optional<std::size_t> selectedIndex,
                     std::function<void(std::size_t)> onChoose) {
  auto made = node(NodeKind::picker);
  made.pickerItems = std::move(items);
  made.selectedIndex = selectedIndex;
  made.onChoose = std::move(onChoose);
  return made;
}

ViewNode Scoped(std::function<ViewNode(NodeScope&)> content) {
  auto made = node(NodeKind::custom);
  made.scopedContent = std::move(content);
  return made;
}

ViewNode TextField(std::string placeholder, std::string text, std::function<void(const std::string&)> onSubmit) {
  auto made = node(NodeKind::textField, std::move(placeholder));
  made.text = std::move(text);
  made.onSubmit = std::move(onSubmit);
  return made;
}

ViewNode SecureField(std::string placeholder, std::string text, std::function<void(const std::string&)> onSubmit) {
  auto made = TextField(std::move(placeholder), std::move(text), std::move(onSubmit));
  made.isSecure = true;
  return made;
}


ViewNode PullDownMenu(std::string title, std::shared_ptr<Menu> menu) {
  auto made = node(NodeKind::menu, std::move(title));
  made.menu = std::move(menu);
  made.buttonStyle = ButtonStyle::bordered;
  return made;
}

ViewNode Rectangle() { return shape(ShapeKind::rectangle); }
ViewNode RoundedRectangle(double cornerRadius) {
  auto made = shape(ShapeKind::roundedRectangle);
  made.shapeCornerRadius = cornerRadius;
  return made;
}
ViewNode Capsule() { return shape(ShapeKind::capsule); }
ViewNode Circle() { return shape(ShapeKind::circle); }
ViewNode PathShape(Path outline) {
  auto made = shape(ShapeKind::path);
  made.path = std::move(outline);
  return made;
}

ViewNode KeyCaps(std::vector<std::string> keys, std::string separator) {
  std::erase(keys, std::string());
  auto made = node(NodeKind::keyCaps, joined(keys, separator));
  made.accessibilityLabel = joined(keys, " ");
  made.keys = std::move(keys);
  made.fixedWidth = true;
  made.fixedHeight = true;
  made.lineLimit = 1;
  return made;
}

ViewNode HotkeyRecorder(std::string shown, bool recording, std::function<void()> onClick) {
  auto made = node(NodeKind::hotkeyRecorder, std::move(shown));
  made.isOn = recording;
  made.action = std::move(onClick);
  made.lineLimit = 1;
  made.padding = EdgeInsets::symmetric(20, 0);
  made.frame = Size{132, 24};
  return made;
}

ViewNode Banner(const BannerStyle& style, std::string title, std::string detail, std::optional<ViewNode> action) {
  std::vector<ViewNode> parts;
  parts.push_back(SymbolImage(style.symbol)
                      .withFont(FontSpec{kBannerSymbolSize})
                      .withForeground(style.symbolColor)
                      .withFlexibleFrame(FlexibleFrame{.minWidth = 20, .maxWidth = 20})
                      .withPadding(EdgeInsets{1, 0, 0, 0}));
  auto texts = VStack({Text(title).withFont(kHeadline).withForeground(style.titleColor),
                       Text(detail).withFont(kCaption).withForeground(style.detailColor)},
                      2)
                   .withAlignment(Alignment::leading());
  parts.push_back(std::move(texts));
  parts.push_back(Spacer());
  if (action) parts.push_back(std::move(*action).withFlexibleFrame(FlexibleFrame{.maxHeight = kUnbounded}));
  auto made = node(NodeKind::banner, std::move(title), std::move(parts));
  made.detail = std::move(detail);
  made.spacing = 12;
  made.alignment = Alignment::top();
  made.padding = EdgeInsets::symmetric(12, 10);
  made.background = style.fill;
  made.border = style.border;
  made.borderWidth = 0.5;
  made.cornerRadius = 10;
  return made;
}

ViewNode StatusLine(StatusLeading leading, std::string text, std::optional<ViewNode> action, UiColor textColor) {
  std::vector<ViewNode> parts;
  if (leading.dot) {
    parts.push_back(Circle().withFill(*leading.dot).withFrame(Size{kStatusDot, kStatusDot}));
  } else if (!leading.symbol.empty()) {
    parts.push_back(SymbolImage(leading.symbol).withFont(kCaption).withForeground(textColor));
  }
  parts.push_back(Text(text).withFont(kCaption).withForeground(textColor).withFixedSize(false, true));
  if (action) parts.push_back(std::move(*action));
  auto made = node(NodeKind::statusLine, std::move(text), std::move(parts));
  made.spacing = 6;
  return made;
}

const char* nodeKindName(NodeKind kind) {
  switch (kind) {
    case NodeKind::text: return "Text";
    case NodeKind::image: return "Image";
    case NodeKind::vstack: return "VStack";
    case NodeKind::hstack: return "HStack";
    case NodeKind::zstack: return "ZStack";
    case NodeKind::spacer: return "Spacer";
    case NodeKind::divider: return "Divider";
    case NodeKind::scrollView: return "ScrollView";
    case NodeKind::list: return "List";
    case NodeKind::section: return "Section";
    case NodeKind::grid: return "Grid";
    case NodeKind::viewThatFits: return "ViewThatFits";
    case NodeKind::button: return "Button";
    case NodeKind::toggle: return "Toggle";
    case NodeKind::picker: return "Picker";
    case NodeKind::textField: return "TextField";
    case NodeKind::menu: return "Menu";
    case NodeKind::shape: return "Shape";
    case NodeKind::keyCaps: return "KeyCaps";
    case NodeKind::hotkeyRecorder: return "HotkeyRecorder";
    case NodeKind::banner: return "Banner";
    case NodeKind::statusLine: return "StatusLine";
    case NodeKind::custom: return "View";
  }
  return "View";
}

std::string childIdentity(const std::string& parent, const ViewNode& child, std::size_t index) {
  return parent + "/" + (child.id.empty() ? std::string(nodeKindName(child.kind)) + std::to_string(index) : "#" + child.id);
}

std::string overlayIdentity(const std::string& parent, const ViewNode& overlay, std::size_t index) {
  return parent + "/" + (overlay.id.empty() ? "Overlay" + std::to_string(index) : "#" + overlay.id);
}

bool isFocusable(const ViewNode& node) {
  switch (node.kind) {
    case NodeKind::button:
    case NodeKind::toggle:
    case NodeKind::picker:
    case NodeKind::textField:
    case NodeKind::menu:
      return !node.disabled;
    default:
      return false;
  }
}

}  // namespace zelvora::ui
