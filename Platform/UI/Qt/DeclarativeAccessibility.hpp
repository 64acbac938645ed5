// What assistive tools see of a declarative body: the widget showing it is a pane whose children,
// in the body's order, are the native controls (their own accessible interfaces, named by the
// node's accessibility label) and the painted texts, buttons, pull-downs, key caps, labelled
// images and items with an accessibility action or selection (list items, selected or not), each
// an accessible object of its own with its label, role, state, place on the screen and, for
// buttons and items with an action, a press action. The Qt accessibility factory that gives them is installed with
// the first widget. GUI thread only.
#pragma once

#include <QAccessible>
#include <QPointer>
#include <string>

#include "Platform/UI/Model/LaidOutNode.hpp"

namespace zelvora::ui::qt {

class QtDeclarativeView;

// Whether a painted node is shown to assistive tools.
bool isAccessiblePaintedNode(const LaidOutNode& laid);

// The accessible name of a node: its accessibility label, else its title.
QString accessibleNameOf(const ViewNode& node);

// Installs (once) the factory that makes the pane of a QtDeclarativeView.
void installDeclarativeAccessibility();

// One painted node, by identity, while its widget shows it.
class PaintedNodeAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  PaintedNodeAccessible(QtDeclarativeView& view, std::string identity);

  bool isValid() const override;
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text kind) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override;
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  QStringList actionNames() const override;
  void doAction(const QString& actionName) override;
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  const LaidOutNode* node() const;

  QPointer<QtDeclarativeView> view_;
  std::string identity_;
};

}  // namespace zelvora::ui::qt
