#include "Platform/UI/Model/ViewNode.hpp"

namespace zelvora::ui {

namespace {

ViewNode node(NodeKind kind, std::string title = {}, std::vector<ViewNode> children = {}) {
  ViewNode made;
  made.kind = kind;
  made.title = std::move(title);
  made.children = std::move(children);
  return made;
}

}  // namespace

ViewNode Text(std::string text) { return node(NodeKind::text, std::move(text)); }
ViewNode SymbolImage(std::string symbolName) { return node(NodeKind::image, std::move(symbolName)); }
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

ViewNode TextField(std::string placeholder, std::string text, std::function<void(const std::string&)> onSubmit) {
  auto made = node(NodeKind::textField, std::move(placeholder));
  made.text = std::move(text);
  made.onSubmit = std::move(onSubmit);
  return made;
}

}  // namespace zelvora::ui
