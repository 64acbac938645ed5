#include "Platform/UI/Qt/QtDeclarativeView.hpp"

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QMimeData>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "Platform/UI/Qt/DeclarativeAccessibility.hpp"
#include "Platform/UI/Qt/DeclarativeControls.hpp"
#include "Platform/UI/Qt/DeclarativePainter.hpp"
#include "Platform/UI/Qt/QtBackend.hpp"
#include "Platform/UI/Qt/QtKeyMap.hpp"
#include "Platform/UI/Qt/QtPaintConversions.hpp"
#include "Platform/UI/Qt/QtWindowHost.hpp"
#include "Platform/UI/Qt/WidgetFade.hpp"

namespace zelvora::ui::qt {

namespace {

constexpr std::chrono::milliseconds kAnimationFrame{16};

QRectF toQRectF(const Rect& rect) { return {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height}; }

// The nodes from the root down to the one with `identity`, both included; empty when it is not there.
PasteboardItem itemOf(PasteboardType type, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return {type, std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
}

// What a drag carries, as the model's items: its URLs as file URLs, its text as a string.
std::vector<PasteboardItem> itemsOf(const QMimeData* data) {
  std::vector<PasteboardItem> items;
  if (!data) return items;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) items.push_back(itemOf(PasteboardType::fileURL, url.toString(QUrl::FullyEncoded)));
  }
  // Plain text only: Qt's hasText() also counts a list of URLs.
  if (data->hasFormat(QStringLiteral("text/plain"))) items.push_back(itemOf(PasteboardType::string, data->text()));
  return items;
}

// Tells its owner each time keyboard focus comes to or leaves the widget it watches.
class FocusWatcher final : public QObject {
 public:
  FocusWatcher(QObject* parent, std::function<void(bool)> report) : QObject(parent), report_(std::move(report)) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) report_(event->type() == QEvent::FocusIn);
    return false;
  }

 private:
  std::function<void(bool)> report_;
};

// A combo box line we made a separator of.
constexpr int kSeparatorRole = Qt::UserRole + 1;

// Shows a pop-up picker's lines: rebuilt only when the titles or the separators' places changed,
// so the lines stay the same objects while only their enabled flags and tooltips change.
void showPickerItems(QComboBox& box, const std::vector<PickerItem>& items) {
  bool same = box.count() == int(items.size());
  for (int index = 0; same && index < box.count(); ++index) {
    const auto& item = items[std::size_t(index)];
    const bool separator = box.itemData(index, kSeparatorRole).toBool();
    same = separator == item.isSeparator && (separator || box.itemText(index) == QString::fromStdString(item.title));
  }
  if (!same) {
    box.clear();
    for (const auto& item : items) {
      if (item.isSeparator) {
        box.insertSeparator(box.count());
        box.setItemData(box.count() - 1, true, kSeparatorRole);
      } else {
        box.addItem(QString::fromStdString(item.title));
      }
    }
  }
  auto* lines = qobject_cast<QStandardItemModel*>(box.model());
  for (int index = 0; index < box.count(); ++index) {
    const auto& item = items[std::size_t(index)];
    if (item.isSeparator) continue;
    if (lines && lines->item(index)) lines->item(index)->setEnabled(item.isEnabled);
    box.setItemData(index, item.toolTip.empty() ? QVariant() : QVariant(QString::fromStdString(item.toolTip)), Qt::ToolTipRole);
  }
}

bool pathTo(const LaidOutNode& laid, const std::string& identity, std::vector<const LaidOutNode*>& path) {
  path.push_back(&laid);
  if (laid.identity == identity) return true;
  for (const auto* group : {&laid.children, &laid.overlays}) {
    for (const auto& child : *group) {
      if (pathTo(child, identity, path)) return true;
    }
  }
  path.pop_back();
  return false;
}

}  // namespace

bool hasNativeControl(NodeKind kind) {
  return kind == NodeKind::textField || kind == NodeKind::picker || kind == NodeKind::toggle ||
         kind == NodeKind::hotkeyRecorder;
}

bool hasNativeControl(const ViewNode& node) {
  return hasNativeControl(node.kind) || (node.kind == NodeKind::text && node.textSelectable);
}

QtDeclarativeView::QtDeclarativeView(UiContext& context, DeclarativeHost& host, QWidget* parent)
    : QWidget(parent), context_(context), host_(host) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(true);
  setAcceptDrops(true);
  animationTick_.setSingleShot(true);
  animationTick_.setInterval(kAnimationFrame);
  QObject::connect(&animationTick_, &QTimer::timeout, this, [this] { update(); });
  installDeclarativeAccessibility();
  host_.setOnRender([this](const ViewNode&, const RenderDiff& diff) { reconcile(diff); });
}

QtDeclarativeView::~QtDeclarativeView() {
  host_.setOnRender(nullptr);
  for (const auto& [identity, id] : paintedAccessibles_) QAccessible::deleteAccessibleInterface(id);
  // The controls go with the widget; none of their signals may reach a host being torn down.
  for (auto& [identity, control] : controls_) control.widget->blockSignals(true);
}

QWidget* QtDeclarativeView::controlFor(const std::string& idOrTitle) const {
  const auto* laid = host_.layout().find(idOrTitle);
  if (!laid) return nullptr;
  const auto found = controls_.find(laid->identity);
  return found == controls_.end() ? nullptr : found->second.widget;
}

std::string QtDeclarativeView::focusedIdentity() const {
  // The window's focus, kept while it is not the active window.
  const QWidget* focus = window()->focusWidget();
  if (!focus) return {};
  if (focus == this) return paintedFocus_;
  for (const auto& [identity, control] : controls_) {
    if (control.widget == focus || control.widget->isAncestorOf(focus)) return identity;
  }
  return {};
}

std::vector<QtDeclarativeView::AccessibleChild> QtDeclarativeView::accessibleChildren() const {
  std::vector<AccessibleChild> children;
  const auto walk = [&](const auto& self, const LaidOutNode& laid) -> void {
    if (const auto control = controls_.find(laid.identity); control != controls_.end()) {
      children.push_back({control->second.widget, {}});
    } else if (isAccessiblePaintedNode(laid)) {
      children.push_back({nullptr, laid.identity});
    }
    for (const auto& child : laid.children) self(self, child);
    for (const auto& overlay : laid.overlays) self(self, overlay);
  };
  if (host_.layout().node) walk(walk, host_.layout());
  return children;
}

QAccessibleInterface* QtDeclarativeView::paintedAccessible(const std::string& identity) {
  if (const auto found = paintedAccessibles_.find(identity); found != paintedAccessibles_.end()) {
    return QAccessible::accessibleInterface(found->second);
  }
  auto* made = new PaintedNodeAccessible(*this, identity);
  paintedAccessibles_[identity] = QAccessible::registerAccessibleInterface(made);
  return made;
}

void QtDeclarativeView::reconcile(const RenderDiff& diff) {
  for (const auto& identity : diff.disappeared) {
    dropControl(identity);
    if (const auto found = paintedAccessibles_.find(identity); found != paintedAccessibles_.end()) {
      QAccessible::deleteAccessibleInterface(found->second);
      paintedAccessibles_.erase(found);
    }
  }
  std::unordered_map<std::string, bool> present;
  if (host_.layout().node) syncControls(host_.layout(), Placement{QRectF(rect()), 1}, present);
  // A node can keep its identity and stop being a control (an explicit id moved to another kind).
  std::vector<std::string> stale;
  for (const auto& [identity, control] : controls_) {
    if (!present.contains(identity)) stale.push_back(identity);
  }
  for (const auto& identity : stale) dropControl(identity);
  if (!paintedFocus_.empty() && !host_.enabledNode(paintedFocus_)) paintedFocus_.clear();
  // A field that appeared asking for focus takes it, its text selected, as a field does when
  // the user tabs into it.
  if (const auto request = host_.takeFocusRequest()) {
    if (const auto found = controls_.find(*request); found != controls_.end()) {
      found->second.widget->setFocus(Qt::OtherFocusReason);
      if (auto* field = qobject_cast<QLineEdit*>(found->second.widget)) field->selectAll();
    }
  }
  // A body with nowhere for focus to stop is passed over by Tab.
  setFocusPolicy(host_.focusOrder().empty() ? Qt::NoFocus : Qt::StrongFocus);
  if (QAccessible::isActive()) {
    QAccessibleEvent changed(this, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&changed);
  }
  update();
}

void QtDeclarativeView::syncControls(const LaidOutNode& laid, Placement placement,
                                     std::unordered_map<std::string, bool>& present) {
  placement.opacity *= std::clamp(laid.node->opacity, 0.0, 1.0);
  if (hasNativeControl(*laid.node)) {
    auto found = controls_.find(laid.identity);
    if (found != controls_.end() && found->second.kind != laid.kind()) {
      dropControl(laid.identity);
      found = controls_.end();
    }
    if (found == controls_.end()) found = controls_.emplace(laid.identity, makeControl(laid)).first;
    syncControl(found->second, laid, placement);
    present[laid.identity] = true;
  }
  const Placement outer = placement;
  if (laid.clipsChildren()) placement.clip = placement.clip.intersected(toQRectF(laid.frame));
  for (const auto& child : laid.children) syncControls(child, placement, present);
  for (const auto& overlay : laid.overlays) syncControls(overlay, outer, present);
}

QtDeclarativeView::Control QtDeclarativeView::makeControl(const LaidOutNode& laid) {
  const std::string identity = laid.identity;
  QWidget* widget = nullptr;
  switch (laid.kind()) {
    case NodeKind::textField: {
      auto* field = new QLineEdit(this);
      field->setText(QString::fromStdString(host_.draftOf(identity).value_or(laid.node->text)));
      QObject::connect(field, &QLineEdit::textEdited, this,
                       [this, identity](const QString& text) { host_.setDraft(identity, text.toStdString()); });
      QObject::connect(field, &QLineEdit::returnPressed, this, [this, identity] { submit(identity); });
      field->installEventFilter(new FocusWatcher(field, [this, identity](bool focused) { host_.setFocused(identity, focused); }));
      widget = field;
      break;
    }
    case NodeKind::picker: {
      auto* box = new QComboBox(this);
      QObject::connect(box, &QComboBox::activated, this, [this, identity](int index) {
        const auto* node = host_.enabledNode(identity);
        if (!node || index < 0) return;
        if (!node->node->pickerItems.empty()) {
          host_.chooseLine(identity, std::size_t(index));
          return;
        }
        if (!node->node->onSelect || std::size_t(index) >= node->node->options.size()) return;
        auto report = node->node->onSelect;
        report(node->node->options[std::size_t(index)]);
      });
      widget = box;
      break;
    }
    case NodeKind::toggle: {
      auto* toggle = new SwitchBox(this);
      QObject::connect(toggle, &QCheckBox::clicked, this, [this, identity, toggle] {
        const auto* node = host_.enabledNode(identity);
        // The switch shows the model's value until the owner changes it.
        if (node && node->node->isOn) toggle->setChecked(*node->node->isOn);
        if (!node || !node->node->onToggle || !node->node->isOn) return;
        auto report = node->node->onToggle;
        report(!*node->node->isOn);
      });
      widget = toggle;
      break;
    }
    case NodeKind::text: {
      // A selectable text: drawn by a label the pointer can select in, on the body's background.
      auto* label = new QLabel(this);
      label->setTextFormat(Qt::PlainText);
      label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
      label->setContentsMargins(0, 0, 0, 0);
      label->setAttribute(Qt::WA_TranslucentBackground);
      widget = label;
      break;
    }
    default: {
      auto* field = new RecorderField(this);
      QObject::connect(field, &QAbstractButton::clicked, this, [this, identity] { host_.activate(identity); });
      widget = field;
      break;
    }
  }
  widget->show();
  return {laid.kind(), widget};
}

void QtDeclarativeView::syncControl(Control& control, const LaidOutNode& laid, const Placement& placement) {
  const ViewNode& node = *laid.node;
  QWidget& widget = *control.widget;
  const ColorContext colours = context_.colorContext();
  // The recorder's field and a pop-up picker fill their frames (a pop-up's height is its frame's).
  const bool fillsFrame = node.kind == NodeKind::hotkeyRecorder || (node.kind == NodeKind::picker && !node.pickerItems.empty());
  const QRectF area = toQRectF(fillsFrame ? laid.frame : laid.contentFrame);
  const QRect placed = area.toRect();
  if (widget.geometry() != placed) widget.setGeometry(placed);
  const QRectF shown = placement.clip.intersected(area);
  if (shown.isEmpty() || placement.opacity <= 0) {
    widget.hide();
  } else {
    // What the node lays over itself (the recorder's clear button) is painted by the body beneath
    // and takes its own clicks: the widget leaves those places out.
    QRegion visible(shown.translated(-placed.topLeft()).toAlignedRect());
    for (const auto& overlay : laid.overlays) visible -= toQRectF(overlay.frame).translated(-placed.topLeft()).toAlignedRect();
    if (shown == area && laid.overlays.empty()) {
      widget.clearMask();
    } else {
      widget.setMask(visible);
    }
    widget.show();
  }
  if (placement.opacity > 0) setWidgetOpacity(widget, placement.opacity);
  widget.setEnabled(host_.enabledNode(laid.identity) != nullptr);
  widget.setFont(declarativeFont(laid));
  widget.setAccessibleName(accessibleNameOf(node));
  widget.setAccessibleDescription(QString::fromStdString(node.accessibilityHint));
  if (!node.help.empty()) widget.setToolTip(QString::fromStdString(node.help));
  const QSignalBlocker quiet(widget);
  switch (control.kind) {
    case NodeKind::textField: {
      auto& field = static_cast<QLineEdit&>(widget);
      // The text stays as the user edits it; only the placeholder and the echo follow the node.
      field.setPlaceholderText(QString::fromStdString(node.title));
      field.setEchoMode(node.isSecure ? QLineEdit::Password : QLineEdit::Normal);
      break;
    }
    case NodeKind::picker: {
      auto& box = static_cast<QComboBox&>(widget);
      // On Linux a combo box's accessible name is its current choice; its label goes in the description.
      box.setAccessibleDescription(accessibleNameOf(node));
      if (!node.pickerItems.empty()) {
        showPickerItems(box, node.pickerItems);
        const auto chosen = node.selectedIndex.value_or(node.pickerItems.size());
        box.setCurrentIndex(chosen < node.pickerItems.size() ? int(chosen) : -1);
        break;
      }
      QStringList options;
      for (const auto& option : node.options) options.push_back(QString::fromStdString(option));
      QStringList current;
      for (int index = 0; index < box.count(); ++index) current.push_back(box.itemText(index));
      if (current != options) {
        box.clear();
        box.addItems(options);
      }
      const auto chosen = std::find(node.options.begin(), node.options.end(), node.selection);
      box.setCurrentIndex(chosen == node.options.end() ? -1 : int(chosen - node.options.begin()));
      break;
    }
    case NodeKind::toggle: {
      auto& toggle = static_cast<SwitchBox&>(widget);
      toggle.setText(QString::fromStdString(laid.displayText));
      toggle.setChecked(node.isOn.value_or(false));
      toggle.setParts(toQRectF(laid.labelFrame).translated(-placed.topLeft()),
                      toQRectF(laid.controlFrame).translated(-placed.topLeft()));
      toggle.setColours(toQColor(UiColor::system(SystemColor::controlAccent).resolved(colours)),
                        toQColor(node.foreground.value_or(UiColor::system(SystemColor::label)).resolved(colours)));
      break;
    }
    case NodeKind::text: {
      auto& label = static_cast<QLabel&>(widget);
      label.setText(QString::fromStdString(laid.displayText));
      label.setWordWrap(laid.lineCount > 1);
      QPalette palette = label.palette();
      palette.setColor(QPalette::WindowText,
                       toQColor(node.foreground.value_or(UiColor::system(SystemColor::label)).resolved(colours)));
      label.setPalette(palette);
      break;
    }
        default: {
      auto& field = static_cast<RecorderField&>(widget);
      field.setText(QString::fromStdString(laid.displayText));
      const bool recording = node.isOn.value_or(false);
      const auto colourOf = [&](const std::optional<UiColor>& given, const UiColor& fallback) {
        return toQColor(given.value_or(fallback).resolved(colours));
      };
      // The node's own look; a plain field when it gives none.
      const UiColor plainBorder = recording ? UiColor::system(SystemColor::controlAccent)
                                            : UiColor::system(SystemColor::label).withAlpha(0.25);
      field.setLook({
          .fill = colourOf(node.background, UiColor::system(SystemColor::controlBackground)),
          .border = colourOf(node.border, plainBorder),
          .borderWidth = node.border ? node.borderWidth : (recording ? 1.5 : 1),
          .radius = node.cornerRadius > 0 ? node.cornerRadius : 5,
          .text = colourOf(node.foreground, UiColor::system(SystemColor::label)),
      });
      break;
    }
  }
}

void QtDeclarativeView::dropControl(const std::string& identity) {
  const auto found = controls_.find(identity);
  if (found == controls_.end()) return;
  QWidget* widget = found->second.widget;
  controls_.erase(found);
  // Later: the widget may be the one whose signal led to this render.
  widget->blockSignals(true);
  widget->hide();
  widget->deleteLater();
}

void QtDeclarativeView::submit(const std::string& identity) {
  const auto* node = host_.enabledNode(identity);
  if (!node || !node->node->onSubmit) return;
  auto report = node->node->onSubmit;
  report(host_.draftOf(identity).value_or(node->node->text));
}

void QtDeclarativeView::paintEvent(QPaintEvent*) {
  const auto& root = host_.layout();
  if (!root.node) return;
  const runtime::Instant now = context_.env().now();
  DeclarativePaintContext paint{
      .colors = context_.colorContext(),
      .symbols = &context_.symbols(),
      .presentationOf = {},
      .isNative = [this](const LaidOutNode& laid) { return controls_.contains(laid.identity); },
      .focused = window()->focusWidget() == this ? paintedFocus_ : std::string(),
  };
  paint.presentationOf = [this, now, &paint](const std::string& identity) {
    return host_.presentationOf(identity, now, paint.colors).value_or(NodePresentation{});
  };
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  paintDeclarativeBody(painter, root, paint);
  // Declarative animations move on the project clock: paint again while any runs.
  if (host_.isAnimating(now) && !animationTick_.isActive()) animationTick_.start();
}

void QtDeclarativeView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  host_.setSize({double(width()), double(height())});
  host_.renderIfNeeded();
}

std::vector<const LaidOutNode*> QtDeclarativeView::pathAt(QPointF point) const {
  std::vector<const LaidOutNode*> path;
  const auto& root = host_.layout();
  if (!root.node) return path;
  const auto* hit = root.hitTest({point.x(), point.y()});
  if (!hit || !pathTo(root, hit->identity, path)) path.clear();
  return path;
}

std::optional<QtDeclarativeView::ClickTarget> QtDeclarativeView::targetAt(QPointF point, int clickCount) const {
  const auto path = pathAt(point);
  // The innermost node that acts wins.
  for (std::size_t index = path.size(); index-- > 0;) {
    const LaidOutNode& laid = *path[index];
    const ViewNode& node = *laid.node;
    if (hasNativeControl(node)) return std::nullopt;
    const bool taps = node.onTap ? node.tapCount == clickCount : clickCount == 1 && (node.action || node.kind == NodeKind::menu);
    if (taps) return ClickTarget{laid.identity, {}, {}};
    if (node.id.empty() || index == 0) continue;
    // A row: a child of a list, or of a section of one.
    const LaidOutNode* list = path[index - 1];
    if (list->kind() == NodeKind::section && index >= 2) list = path[index - 2];
    if (list->kind() == NodeKind::list && list->node->onSelect && clickCount == 1) {
      return ClickTarget{laid.identity, list->identity, node.id};
    }
  }
  return std::nullopt;
}

void QtDeclarativeView::perform(const ClickTarget& target) {
  if (target.list.empty()) {
    host_.activate(target.identity);
    return;
  }
  const auto* list = host_.enabledNode(target.list);
  if (!list || !host_.enabledNode(target.identity) || !list->node->onSelect) return;
  auto report = list->node->onSelect;
  report(target.row);
}

void QtDeclarativeView::hoverAt(std::optional<QPointF> point) {
  std::vector<std::string> now;
  if (point) {
    for (const auto* laid : pathAt(*point)) {
      if (laid->node->onHover) now.push_back(laid->identity);
    }
  }
  // Identities, not nodes: a handler may render the body again.
  const auto before = std::exchange(hovered_, now);
  for (const auto& identity : before) {
    if (std::find(now.begin(), now.end(), identity) == now.end()) host_.setHovered(identity, false);
  }
  for (const auto& identity : now) {
    if (std::find(before.begin(), before.end(), identity) == before.end()) host_.setHovered(identity, true);
  }
}

std::string QtDeclarativeView::dropTargetAt(QPointF point, const std::vector<PasteboardItem>& items) const {
  const bool urls = std::any_of(items.begin(), items.end(), [](const auto& item) { return item.type == PasteboardType::fileURL; });
  const bool text = std::any_of(items.begin(), items.end(), [](const auto& item) { return item.type == PasteboardType::string; });
  const auto path = pathAt(point);
  for (auto at = path.rbegin(); at != path.rend(); ++at) {
    const ViewNode& node = *(*at)->node;
    if ((urls && node.onDropFileURLs) || (text && node.onDropText)) {
      return host_.enabledNode((*at)->identity) ? (*at)->identity : std::string();
    }
  }
  return {};
}

void QtDeclarativeView::targetDrag(const std::string& identity) {
  if (identity == dragTarget_) return;
  const auto left = std::exchange(dragTarget_, identity);
  if (!left.empty()) host_.setTargeted(left, false);
  if (!identity.empty()) host_.setTargeted(identity, true);
}

void QtDeclarativeView::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void QtDeclarativeView::dragMoveEvent(QDragMoveEvent* event) {
  targetDrag(dropTargetAt(event->position(), itemsOf(event->mimeData())));
  if (dragTarget_.empty()) {
    event->ignore();
  } else {
    event->acceptProposedAction();
  }
}

void QtDeclarativeView::dragLeaveEvent(QDragLeaveEvent* event) {
  targetDrag({});
  event->accept();
}

void QtDeclarativeView::dropEvent(QDropEvent* event) {
  const auto items = itemsOf(event->mimeData());
  const std::string target = dropTargetAt(event->position(), items);
  targetDrag(target);
  // The drop tells the node the drag has left it.
  dragTarget_.clear();
  if (!target.empty() && host_.dropOn(target, items)) {
    event->acceptProposedAction();
  } else {
    if (!target.empty()) host_.setTargeted(target, false);
    event->ignore();
  }
}

void QtDeclarativeView::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) {
    if (!pressGesture_.empty()) {
      const QPointF moved = event->position() - pressPoint_;
      host_.setPressDragged(pressGesture_, {moved.x(), moved.y()});
    }
    if (!dragSource_.empty()) followDrag(event->position());
  }
  if (!dragging_) hoverAt(event->position());
  event->accept();
}

void QtDeclarativeView::followDrag(QPointF point) {
  if (!dragging_) {
    if ((point - pressPoint_).manhattanLength() < QApplication::startDragDistance()) return;
    const auto* source = host_.enabledNode(dragSource_);
    if (!source || !source->node->dragItems) {
      dragSource_.clear();
      return;
    }
    auto items = source->node->dragItems;
    dragging_ = items();
    // The press became a drag: it no longer clicks what it went down on.
    pressed_.reset();
    if (const auto gesture = std::exchange(pressGesture_, std::string()); !gesture.empty()) host_.setPressed(gesture, false);
    hoverAt(std::nullopt);
  }
  targetDrag(dropTargetAt(point, *dragging_));
}

void QtDeclarativeView::endDrag(QPointF point) {
  const auto items = std::move(*dragging_);
  dragging_.reset();
  dragSource_.clear();
  const std::string target = dropTargetAt(point, items);
  targetDrag(target);
  // The drop tells the node the drag has left it.
  dragTarget_.clear();
  if (!target.empty() && !host_.dropOn(target, items)) host_.setTargeted(target, false);
  hoverAt(point);
}

void QtDeclarativeView::leaveEvent(QEvent* event) {
  hoverAt(std::nullopt);
  QWidget::leaveEvent(event);
}

std::optional<QPointF> QtDeclarativeView::throughMonitors(QMouseEvent* event) {
  // The application's local monitors see this press as they see every other one: they may move it
  // or keep it from the body.
  const QScreen* primary = QGuiApplication::primaryScreen();
  const QtCoordinateMapper mapper(primary ? primary->geometry() : QRect());
  auto press = makeMouseEvent(EventType::leftMouseDown, mapper.fromQt(event->globalPosition()),
                              event->type() == QEvent::MouseButtonDblClick ? 2 : 1,
                              modifierFlagsForQt(static_cast<unsigned>(event->modifiers())));
  if (!press) return event->position();
  const auto filtered = context_.events().monitored(*press);
  if (!filtered) return std::nullopt;
  if (filtered->locationInScreen == press->locationInScreen) return event->position();
  const auto global = mapper.toQt(filtered->locationInScreen);
  if (!global) return event->position();
  return QPointF(mapFromGlobal(*global));
}

void QtDeclarativeView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  const auto position = throughMonitors(event);
  event->accept();
  if (!position) return;
  pressed_ = targetAt(*position, 1);
  pressPoint_ = *position;
  const auto path = pathAt(*position);
  const auto source = std::find_if(path.rbegin(), path.rend(), [](const LaidOutNode* laid) { return bool(laid->node->dragItems); });
  dragSource_ = source != path.rend() ? (*source)->identity : std::string();
  const auto gesture = std::find_if(path.rbegin(), path.rend(), [](const LaidOutNode* laid) {
    return laid->node->onPress || laid->node->onPressDrag;
  });
  if (gesture != path.rend()) {
    pressGesture_ = (*gesture)->identity;
    host_.setPressed(pressGesture_, true);
  }
  event->accept();
}

void QtDeclarativeView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  if (dragging_) {
    endDrag(event->position());
    event->accept();
    return;
  }
  dragSource_.clear();
  auto pressed = std::exchange(pressed_, std::nullopt);
  if (const auto gesture = std::exchange(pressGesture_, std::string()); !gesture.empty()) host_.setPressed(gesture, false);
  if (pressed && targetAt(event->position(), 1) == pressed) perform(*pressed);
  event->accept();
}

void QtDeclarativeView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  // The second press, which the monitors see as well: a node that waits for two taps takes it
  // now, the others as a new click.
  const auto position = throughMonitors(event);
  event->accept();
  if (!position) return;
  if (auto target = targetAt(*position, 2)) {
    perform(*target);
    pressed_.reset();
  } else {
    pressed_ = targetAt(*position, 1);
  }
}

void QtDeclarativeView::keyPressEvent(QKeyEvent* event) {
  const bool activates = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (activates && window()->focusWidget() == this && !paintedFocus_.empty() && event->modifiers() == Qt::NoModifier) {
    host_.activate(paintedFocus_);
    event->accept();
    return;
  }
  event->ignore();
}

void QtDeclarativeView::focusNode(const LaidOutNode& laid, Qt::FocusReason reason) {
  const auto found = controls_.find(laid.identity);
  if (found != controls_.end()) {
    paintedFocus_.clear();
    found->second.widget->setFocus(reason);
  } else {
    paintedFocus_ = laid.identity;
    setFocus(reason);
    if (QAccessible::isActive()) {
      QAccessibleEvent focused(paintedAccessible(laid.identity), QAccessible::Focus);
      QAccessible::updateAccessibility(&focused);
    }
  }
  update();
}

bool QtDeclarativeView::focusNextPrevChild(bool next) {
  const auto order = host_.focusOrder();
  if (order.empty()) return QWidget::focusNextPrevChild(next);
  const std::string current = focusedIdentity();
  const auto at = std::find_if(order.begin(), order.end(), [&](const LaidOutNode* laid) { return laid->identity == current; });
  const auto count = std::ptrdiff_t(order.size());
  std::ptrdiff_t index = next ? 0 : count - 1;
  if (at != order.end()) index = ((at - order.begin()) + (next ? 1 : -1) + count) % count;
  focusNode(*order[std::size_t(index)], next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

void QtDeclarativeView::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // Tabbed into from outside the body: the first (or last) stop takes it.
  const bool tabbed = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
  if (tabbed && paintedFocus_.empty()) {
    const auto order = host_.focusOrder();
    if (!order.empty()) focusNode(event->reason() == Qt::TabFocusReason ? *order.front() : *order.back(), event->reason());
  }
  update();
}

void QtDeclarativeView::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

QtDeclarativeView* showDeclarativeBody(QtBackend& backend, const Window& window, const std::shared_ptr<View>& view,
                                       DeclarativeHost& host) {
  host.setMenuPresenter(backend.context().menus(), view);
  auto* widget = new QtDeclarativeView(backend.context(), host);
  backend.embed(window, view, widget);
  return widget;
}

}  // namespace zelvora::ui::qt
