#include "Platform/UI/Qt/DeclarativeAccessibility.hpp"

#include <QAccessibleWidget>
#include <QWidget>

#include "Platform/UI/Qt/QtDeclarativeView.hpp"

namespace zelvora::ui::qt {

namespace {

// The pane of a widget showing a body: its children come from the body, not from child widgets.
class DeclarativePaneAccessible final : public QAccessibleWidget {
 public:
  explicit DeclarativePaneAccessible(QtDeclarativeView* view) : QAccessibleWidget(view, QAccessible::Pane) {}

  int childCount() const override { return int(view().accessibleChildren().size()); }

  QAccessibleInterface* child(int index) const override {
    const auto children = view().accessibleChildren();
    if (index < 0 || std::size_t(index) >= children.size()) return nullptr;
    return interfaceOf(children[std::size_t(index)]);
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    const auto children = view().accessibleChildren();
    for (std::size_t index = 0; index < children.size(); ++index) {
      if (interfaceOf(children[index]) == child) return int(index);
    }
    return -1;
  }

  QAccessibleInterface* childAt(int x, int y) const override {
    for (const auto& entry : view().accessibleChildren()) {
      auto* child = interfaceOf(entry);
      if (child && child->rect().contains(x, y)) return child;
    }
    return nullptr;
  }

 private:
  QtDeclarativeView& view() const { return *static_cast<QtDeclarativeView*>(widget()); }

  QAccessibleInterface* interfaceOf(const QtDeclarativeView::AccessibleChild& entry) const {
    if (entry.widget) return QAccessible::queryAccessibleInterface(entry.widget);
    return view().paintedAccessible(entry.identity);
  }
};

QAccessibleInterface* declarativeFactory(const QString&, QObject* object) {
  if (auto* view = dynamic_cast<QtDeclarativeView*>(object)) return new DeclarativePaneAccessible(view);
  return nullptr;
}

}  // namespace

bool isAccessiblePaintedNode(const LaidOutNode& laid) {
  if (laid.node->accessibilitySelected || laid.node->accessibilityAction) return true;
  switch (laid.kind()) {
    case NodeKind::text:
    case NodeKind::section:
      return !laid.displayText.empty();
    case NodeKind::button:
    case NodeKind::menu:
    case NodeKind::keyCaps:
      return true;
    case NodeKind::image:
      return !laid.node->accessibilityLabel.empty();
    default:
      return false;
  }
}

QString accessibleNameOf(const ViewNode& node) {
  return QString::fromStdString(node.accessibilityLabel.empty() ? node.title : node.accessibilityLabel);
}

void installDeclarativeAccessibility() { QAccessible::installFactory(declarativeFactory); }

PaintedNodeAccessible::PaintedNodeAccessible(QtDeclarativeView& view, std::string identity)
    : view_(&view), identity_(std::move(identity)) {}

const LaidOutNode* PaintedNodeAccessible::node() const {
  if (!view_ || !view_->host().layout().node) return nullptr;
  return view_->host().layout().withIdentity(identity_);
}

bool PaintedNodeAccessible::isValid() const { return node() != nullptr; }

QWindow* PaintedNodeAccessible::window() const {
  return view_ ? view_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* PaintedNodeAccessible::parent() const {
  return view_ ? QAccessible::queryAccessibleInterface(view_.data()) : nullptr;
}

QString PaintedNodeAccessible::text(QAccessible::Text kind) const {
  const auto* laid = node();
  if (!laid) return {};
  switch (kind) {
    case QAccessible::Name: return accessibleNameOf(*laid->node);
    case QAccessible::Help: return QString::fromStdString(laid->node->help);
    case QAccessible::Description: return QString::fromStdString(laid->node->accessibilityHint);
    default: return {};
  }
}

QRect PaintedNodeAccessible::rect() const {
  const auto* laid = node();
  if (!laid || !view_) return {};
  const QRect local = QRectF(laid->frame.origin.x, laid->frame.origin.y, laid->frame.size.width, laid->frame.size.height).toRect();
  return QRect(view_->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::Role PaintedNodeAccessible::role() const {
  const auto* laid = node();
  if (!laid) return QAccessible::NoRole;
  if (laid->node->accessibilitySelected) return QAccessible::ListItem;
  switch (laid->kind()) {
    case NodeKind::button: return QAccessible::Button;
    case NodeKind::menu: return QAccessible::ButtonMenu;
    case NodeKind::image: return QAccessible::Graphic;
    default: return QAccessible::StaticText;
  }
}

QAccessible::State PaintedNodeAccessible::state() const {
  QAccessible::State state;
  const auto* laid = node();
  if (!laid) {
    state.invalid = true;
    return state;
  }
  state.disabled = !view_->host().enabledNode(identity_);
  state.selectable = laid->node->accessibilitySelected.has_value();
  state.selected = laid->node->accessibilitySelected.value_or(false);
  state.focusable = isFocusable(*laid->node);
  state.focused = state.focusable && view_->focusedIdentity() == identity_;
  return state;
}

void* PaintedNodeAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
  return nullptr;
}

QStringList PaintedNodeAccessible::actionNames() const {
  const auto* laid = node();
  if (!laid || (!isFocusable(*laid->node) && !laid->node->accessibilityAction)) return {};
  return {QAccessibleActionInterface::pressAction()};
}

void PaintedNodeAccessible::doAction(const QString& actionName) {
  if (view_ && actionName == QAccessibleActionInterface::pressAction()) view_->host().performAccessibilityAction(identity_);
}

}  // namespace zelvora::ui::qt
