// QtKeyGate: lets the model's local monitors see a key before a widget inside one of our windows
// does. Qt gives a key to the focused child widget (a text field) first and to the window only when
// the child leaves it; the monitors, which on the model come before everything, would otherwise
// see only what the children pass on, and a swallowing monitor (a hotkey recording) could not keep
// a key from a focused field. The gate runs them as the key reaches the child: a swallowed key goes
// nowhere; one they let through goes on, and if it comes up to the window it is routed as the
// monitors left it, without running them again. GUI thread (the main actor) only.
#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <optional>

#include "Platform/UI/Model/Event.hpp"

namespace zelvora::ui::qt {

class QtBackend;

// The model's key event for a Qt key event: a modifier key alone changes the flags; none for a key
// without a stored code.
std::optional<Event> modelKeyEvent(const QKeyEvent& event, EventType type);

class QtKeyGate final : public QObject {
 public:
  // Watches every key event of the application from now on.
  explicit QtKeyGate(QtBackend& backend);
  ~QtKeyGate() override;
  QtKeyGate(const QtKeyGate&) = delete;
  QtKeyGate& operator=(const QtKeyGate&) = delete;

  // The event the monitors already let through for `event`, when they saw it on its way to a child
  // widget; none when they have not seen it.
  std::optional<Event> takePassed(const QKeyEvent& event);

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override;

 private:
  // Whether `event` is the one the monitors saw last (Qt passes the same event up to the parents).
  bool isSeen(const QKeyEvent& event) const;

  QtBackend& backend_;
  const QKeyEvent* seen_ = nullptr;
  QEvent::Type seenType_ = QEvent::None;
  int seenKey_ = 0;
  Qt::KeyboardModifiers seenModifiers_;
  quint64 seenTime_ = 0;
  std::optional<Event> passed_;
};

}  // namespace zelvora::ui::qt
