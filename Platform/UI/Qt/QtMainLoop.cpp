#include "Platform/UI/Qt/QtMainLoop.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

namespace zelvora::ui::qt {

namespace {

// One piece of main-actor work travelling through Qt's event queue.
class WorkEvent final : public QEvent {
 public:
  static QEvent::Type type() {
    static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
    return registered;
  }
  explicit WorkEvent(runtime::UniqueFunction<void()> work) : QEvent(type()), work_(std::move(work)) {}
  void run() { work_(); }

 private:
  runtime::UniqueFunction<void()> work_;
};

// Asks the loop to return; travels the same queue so that work posted before it still runs.
class LeaveEvent final : public QEvent {
 public:
  static QEvent::Type type() {
    static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
    return registered;
  }
  LeaveEvent() : QEvent(type()) {}
};

class Receiver final : public QObject {
 public:
  bool event(QEvent* event) override {
    if (event->type() == WorkEvent::type()) {
      static_cast<WorkEvent*>(event)->run();
      return true;
    }
    if (event->type() == LeaveEvent::type()) {
      QCoreApplication::exit(0);
      return true;
    }
    return QObject::event(event);
  }
};

}  // namespace

QtMainLoop::QtMainLoop() : receiver_(std::make_unique<Receiver>()) {}

// Qt deletes the events still queued for the receiver with it: their work goes unrun.
QtMainLoop::~QtMainLoop() = default;

void QtMainLoop::post(runtime::UniqueFunction<void()> work) {
  // postEvent is thread-safe and keeps events of one priority in order; it takes ownership.
  QCoreApplication::postEvent(receiver_.get(), new WorkEvent(std::move(work)));
}

bool QtMainLoop::isLoopThread() const { return QThread::currentThread() == receiver_->thread(); }

void QtMainLoop::run() { QCoreApplication::exec(); }

void QtMainLoop::leave() { QCoreApplication::postEvent(receiver_.get(), new LeaveEvent()); }

}  // namespace zelvora::ui::qt
