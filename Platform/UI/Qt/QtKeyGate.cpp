#include "Platform/UI/Qt/QtKeyGate.hpp"

#include <QApplication>
#include <QWidget>

#include "Platform/UI/Qt/QtBackend.hpp"
#include "Platform/UI/Qt/QtKeyMap.hpp"
#include "Platform/UI/Qt/QtWindowHost.hpp"

namespace zelvora::ui::qt {

std::optional<Event> modelKeyEvent(const QKeyEvent& event, EventType type) {
  const auto code = keyCodeForQtKey(event.key());
  if (!code) return std::nullopt;
  // A modifier key on its own changes the flags; it is no key press of its own.
  const bool modifierKey = event.key() == Qt::Key_Shift || event.key() == Qt::Key_Control ||
                           event.key() == Qt::Key_Alt || event.key() == Qt::Key_Meta ||
                           event.key() == Qt::Key_CapsLock;
  return makeKeyEvent(modifierKey ? EventType::flagsChanged : type, *code,
                      modifierFlagsForQt(static_cast<unsigned>(event.modifiers())));
}

QtKeyGate::QtKeyGate(QtBackend& backend) : backend_(backend) { qApp->installEventFilter(this); }

QtKeyGate::~QtKeyGate() {
  if (qApp) qApp->removeEventFilter(this);
}

bool QtKeyGate::isSeen(const QKeyEvent& event) const {
  return &event == seen_ && event.type() == seenType_ && event.key() == seenKey_ &&
         event.modifiers() == seenModifiers_ && event.timestamp() == seenTime_;
}

std::optional<Event> QtKeyGate::takePassed(const QKeyEvent& event) {
  if (!isSeen(event)) return std::nullopt;
  seen_ = nullptr;
  return std::exchange(passed_, std::nullopt);
}

bool QtKeyGate::eventFilter(QObject* receiver, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  auto* widget = qobject_cast<QWidget*>(receiver);
  if (!widget) return false;
  const auto& key = *static_cast<QKeyEvent*>(event);
  // On its way up from a child: the monitors have had it.
  if (isSeen(key)) return false;
  // A new key: what the monitors left of an earlier one is of no use any more.
  seen_ = nullptr;
  passed_.reset();
  // The window itself runs the monitors as it routes the key.
  auto* host = dynamic_cast<QtWindowHost*>(widget->window());
  if (!host || host == widget || !backend_.isHost(host)) return false;
  const auto model = modelKeyEvent(key, event->type() == QEvent::KeyPress ? EventType::keyDown : EventType::keyUp);
  if (!model) return false;
  seen_ = &key;
  seenType_ = key.type();
  seenKey_ = key.key();
  seenModifiers_ = key.modifiers();
  seenTime_ = key.timestamp();
  passed_ = backend_.context().events().monitored(*model);
  if (passed_) return false;
  event->accept();
  return true;
}

}  // namespace zelvora::ui::qt
