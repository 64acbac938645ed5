// QtDeclarativeView: the widget that shows a declarative body in one of our windows. It paints the
// laid-out tree (DeclarativePainter) and places a native widget at the node's frame for what takes
// text or needs the input methods and assistive tools of the desktop: a QLineEdit for a text field
// (secure ones echo dots), a QComboBox for a picker, a drawn switch for a toggle and the hotkey
// recorder's field. After each render it applies the host's diff: widgets of nodes that stay are
// kept (a text field keeps its focus, selection and input-method state), those of nodes that went
// are dropped. Clicks on painted nodes tap them, open their menus or select list rows, and the
// pointer's moves and presses reach their hover and press handlers, and drags of text or files
// from anywhere reach the drop targets below them; a press that moves away from a drag source drags
// its items over the drop targets of the same body and drops them on release; Tab moves
// keyboard focus through the body's focusable nodes in order, painted ones included. Keys it does
// not use go on to the window (and the model's event router). The painted nodes are given to the
// accessibility tree with their labels beside the native widgets.
// Shown as an embed of the window's view (showDeclarativeBody); GUI thread (the main actor) only.
#pragma once

#include <QAccessible>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>
#include <unordered_map>

#include "Platform/UI/Model/DeclarativeHost.hpp"
#include "Platform/UI/Model/UiContext.hpp"

namespace zelvora::ui::qt {

class QtBackend;

// Whether a node kind is shown by a native widget of its own.
bool hasNativeControl(NodeKind kind);
// Whether the node is: every node of such a kind, and a text the user can select.
bool hasNativeControl(const ViewNode& node);

class QtDeclarativeView final : public QWidget {
 public:
  // Shows `host`, which outlives the widget; the body is offered the widget's size.
  QtDeclarativeView(UiContext& context, DeclarativeHost& host, QWidget* parent = nullptr);
  ~QtDeclarativeView() override;

  DeclarativeHost& host() const { return host_; }
  // The native widget of a node (by id or title); null for painted nodes.
  QWidget* controlFor(const std::string& idOrTitle) const;
  // The identity of the node that has keyboard focus, native or painted; empty when none does.
  std::string focusedIdentity() const;

  // For assistive tools: the body's accessible children in order, each a native control's widget
  // or a painted node's identity; and the accessible object of a painted node, made once and
  // dropped when its node goes.
  struct AccessibleChild {
    QWidget* widget = nullptr;
    std::string identity;
  };
  std::vector<AccessibleChild> accessibleChildren() const;
  QAccessibleInterface* paintedAccessible(const std::string& identity);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  struct Control {
    NodeKind kind;
    QWidget* widget;
  };
  // What a click acts on: a node that taps or opens its menu, or a row of a list (which selects it).
  struct ClickTarget {
    std::string identity;
    std::string list;
    std::string row;
    friend bool operator==(const ClickTarget&, const ClickTarget&) = default;
  };

  // Where a press lands once the local monitors have seen it; none when one swallowed it.
  std::optional<QPointF> throughMonitors(QMouseEvent* event);
  void reconcile(const RenderDiff& diff);
  // Where a control may show: inside the clips above it, faded by the opacities above it.
  struct Placement {
    QRectF clip;
    double opacity = 1;
  };
  void syncControls(const LaidOutNode& laid, Placement placement, std::unordered_map<std::string, bool>& present);
  Control makeControl(const LaidOutNode& laid);
  void syncControl(Control& control, const LaidOutNode& laid, const Placement& placement);
  void dropControl(const std::string& identity);
  // What a click at a point reaches and acts on: the nearest node that taps, opens a menu or is
  // a list's row; none when nothing there acts.
  // The nodes from the root down to the one drawn at a point; empty when none is.
  std::vector<const LaidOutNode*> pathAt(QPointF point) const;
  std::optional<ClickTarget> targetAt(QPointF point, int clickCount) const;
  // The nodes with a hover handler under the pointer are told it is over them, those it left that it left.
  void hoverAt(std::optional<QPointF> point);
  // The innermost enabled node at a point that takes some of the items; empty when none does.
  std::string dropTargetAt(QPointF point, const std::vector<PasteboardItem>& items) const;
  // The node a drag is over now (told when it leaves).
  void targetDrag(const std::string& identity);
  // A press held on a drag source moved: far enough, it becomes a drag of the source's items over
  // the drop targets of this body.
  void followDrag(QPointF point);
  // The release of a drag of ours: its items go to the drop target below, if any takes them.
  void endDrag(QPointF point);
  void perform(const ClickTarget& target);
  void focusNode(const LaidOutNode& laid, Qt::FocusReason reason);
  void submit(const std::string& identity);

  UiContext& context_;
  DeclarativeHost& host_;
  std::unordered_map<std::string, Control> controls_;
  // The painted node with keyboard focus while the widget itself has it.
  std::string paintedFocus_;
  // The node a press went down on; acted on when the release comes over it.
  std::optional<ClickTarget> pressed_;
  // The node whose press gesture went down, told when the button comes up.
  std::string pressGesture_;
  // Where the last press went down, and the drag source under it (empty when none).
  QPointF pressPoint_;
  std::string dragSource_;
  // The items of a drag of ours that has started (from dragSource_), until the release drops them.
  std::optional<std::vector<PasteboardItem>> dragging_;
  std::vector<std::string> hovered_;
  std::string dragTarget_;
  QTimer animationTick_;
  std::unordered_map<std::string, QAccessible::Id> paintedAccessibles_;
};

// Shows `host` in `view` of `window` (an embed of the window's host widget, at the view's frame),
// with pull-down menus popping up from that view. The returned widget belongs to the window.
QtDeclarativeView* showDeclarativeBody(QtBackend& backend, const Window& window, const std::shared_ptr<View>& view,
                                       DeclarativeHost& host);

}  // namespace zelvora::ui::qt
